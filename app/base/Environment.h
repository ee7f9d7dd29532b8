#pragma once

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
// before comes back at its end. Guards end in the reverse order of their start.
class ScopedClock
{
public:
    explicit ScopedClock(Clock& replacement);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_previous;
    Clock* m_own;
};

// While it lives, randomSource() answers with `replacement`.
class ScopedRandomSource
{
public:
    explicit ScopedRandomSource(RandomSource& replacement);
    ~ScopedRandomSource();
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

private:
    RandomSource* m_previous;
    RandomSource* m_own;
};

} // namespace kelvora
