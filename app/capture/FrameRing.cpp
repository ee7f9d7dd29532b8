/*
 * Keeps the live video's recent pictures under a lock, spaced so that as many as the byte budget
 * holds cover the whole span.
 */
#include "capture/FrameRing.h"

namespace kelvora {

FrameRing::FrameRing(std::chrono::milliseconds span, qint64 budget) : m_span(span), m_budget(budget)
{
}

void FrameRing::add(const QImage& picture, Clock::time_point at)
{
    if (picture.isNull())
        return;
    const qint64 size = picture.sizeInBytes();
    const qint64 fitting = m_budget / size;
    // With a 32 MiB budget and 8 MiB pictures, fitting is 4 and the gap is 600 / 3 = 200 ms. A
    // picture larger than the whole budget is never kept.
    if (fitting < 1)
        return;
    // `fitting` pictures spread evenly over the span, both ends included.
    const std::chrono::milliseconds gap =
        fitting > 1 ? std::chrono::milliseconds(m_span.count() / (fitting - 1)) : m_span;
    std::lock_guard lock(m_mutex);
    // A picture that comes sooner than the gap after the last kept one is dropped.
    if (!m_frames.empty() && at - m_frames.back().at < gap)
        return;
    m_frames.push_back({picture, at});
    m_bytes += size;
    // The oldest pictures go first, until both the budget and the span hold again.
    while (!m_frames.empty() && (m_bytes > m_budget || at - m_frames.front().at > m_span)) {
        m_bytes -= m_frames.front().picture.sizeInBytes();
        m_frames.pop_front();
    }
}

QList<KeptFrame> FrameRing::after(Clock::time_point after) const
{
    std::lock_guard lock(m_mutex);
    QList<KeptFrame> found;
    for (const KeptFrame& f : m_frames) {
        if (f.at > after)
            found << f;
    }
    return found;
}

void FrameRing::clear()
{
    std::lock_guard lock(m_mutex);
    m_frames.clear();
    m_bytes = 0;
}

qint64 FrameRing::bytes() const
{
    std::lock_guard lock(m_mutex);
    return m_bytes;
}

} // namespace kelvora
