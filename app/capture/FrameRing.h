#pragma once

#include <QImage>
#include <QList>

#include <chrono>
#include <deque>
#include <mutex>

namespace kelvora {

// A picture of the live video and when it came.
struct KeptFrame
{
    QImage picture;
    std::chrono::steady_clock::time_point at;
};

// A picture of the moment of a press and when it came against the press:
// 0 for the picture pressed on, negative before it.
struct PressFrame
{
    QImage picture;
    int offsetMs = 0;
};

// The pictures read before the press and after it.
inline constexpr int kBeforePressMs = 400;
inline constexpr int kAfterPressMs = 200;

// The live video's last pictures, for choosing the best one around a press.
// Filled from the streaming thread, read from the interface thread. Bounded
// twice: pictures older than the span go, and the pictures held never take
// more than the budget. Pictures too large for the budget at the camera's
// rate are kept further apart, evenly, so that the whole span stays covered.
class FrameRing
{
public:
    using Clock = std::chrono::steady_clock;
    // What the choice reads at its end: 0.4 s before the press and 0.2 s after.
    static constexpr std::chrono::milliseconds kSpan{600};
    static constexpr qint64 kBudget = 32LL * 1024 * 1024;

    explicit FrameRing(std::chrono::milliseconds span = kSpan, qint64 budget = kBudget);

    void add(const QImage& picture, Clock::time_point at);
    // The pictures that came after `after`, oldest first.
    QList<KeptFrame> after(Clock::time_point after) const;
    void clear();
    // The bytes of the pictures held.
    qint64 bytes() const;

private:
    const std::chrono::milliseconds m_span;
    const qint64 m_budget;
    mutable std::mutex m_mutex;
    std::deque<KeptFrame> m_frames;
    qint64 m_bytes = 0;
};

} // namespace kelvora
