#pragma once

// Processor time and waiting for the live-picture benchmarks.

#include <QEventLoop>
#include <QTimer>

#include <ctime>

inline double processSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

// Runs the event loop for that long: the live picture keeps coming.
inline void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}
