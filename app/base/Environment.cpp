/*
 * Gives the process one clock and one random source: a static real instance, unless a scoped
 * replacement has set this file's global pointer, which is checked on each call.
 */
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
    // bounded excludes its upper end, so highest + 1 makes highest reachable; between(1, 6) asks
    // bounded(1, 7).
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

ScopedClock::ScopedClock(Clock& replacement) : ScopedReplacement(g_clock, replacement) {}

RandomSource& randomSource()
{
    static RandomSource real;
    return g_random ? *g_random : real;
}

ScopedRandomSource::ScopedRandomSource(RandomSource& replacement)
    : ScopedReplacement(g_random, replacement)
{
}

} // namespace kelvora
