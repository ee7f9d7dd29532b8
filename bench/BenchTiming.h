/*
 * Benchmark timing helpers: the wall-clock milliseconds of one run of some work, and the median of
 * several timings.
 */
#pragma once

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <functional>

// Milliseconds one run of `work` takes.
inline double msOf(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    // With an even count this takes the upper middle value: four sorted timings give index 2.
    return v[v.size() / 2];
}
