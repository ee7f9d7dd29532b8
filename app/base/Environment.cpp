#include "base/Environment.h"

#include <QRandomGenerator>

#include <utility>

namespace kelvora {
namespace {
Clock* g_clock = nullptr;
RandomSource* g_random = nullptr;
} // namespace

int RandomSource::between(int lowest, int highest)
{
    return QRandomGenerator::global()->bounded(lowest, highest + 1);
}

double RandomSource::unit()
{
    return QRandomGenerator::global()->generateDouble();
}

Clock& clock()
{
    static Clock real;
    return g_clock ? *g_clock : real;
}

ScopedClock::ScopedClock(Clock& replacement)
    : m_previous(std::exchange(g_clock, &replacement)), m_own(&replacement)
{
}

ScopedClock::~ScopedClock()
{
    Q_ASSERT(g_clock == m_own);
    g_clock = m_previous;
}

RandomSource& randomSource()
{
    static RandomSource real;
    return g_random ? *g_random : real;
}

ScopedRandomSource::ScopedRandomSource(RandomSource& replacement)
    : m_previous(std::exchange(g_random, &replacement)), m_own(&replacement)
{
}

ScopedRandomSource::~ScopedRandomSource()
{
    Q_ASSERT(g_random == m_own);
    g_random = m_previous;
}

} // namespace kelvora
