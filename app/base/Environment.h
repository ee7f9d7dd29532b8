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
void setClock(Clock* replacement);
RandomSource& randomSource();
void setRandomSource(RandomSource* replacement);

} // namespace kelvora
