#pragma once

#include "base/ScopedReplacement.h"

#include <QDateTime>

namespace kelvora {

// The clock and the random source, replaceable by tests.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
};

class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // A number from lowest to highest, both included.
    virtual int between(int lowest, int highest);
    // A number in [0, 1).
    virtual double unit();
};

Clock& clock();
RandomSource& randomSource();

// While it lives, clock() answers with `replacement`; the clock in force
// before comes back at its end.
class ScopedClock : public ScopedReplacement<Clock>
{
public:
    explicit ScopedClock(Clock& replacement);
};

// While it lives, randomSource() answers with `replacement`.
class ScopedRandomSource : public ScopedReplacement<RandomSource>
{
public:
    explicit ScopedRandomSource(RandomSource& replacement);
};

} // namespace kelvora
