#pragma once

// Header only: tests that use it link kv_capture.

#include "capture/CaptureDevice.h"

#include <QElapsedTimer>
#include <QList>
#include <QTimer>

#include <functional>

namespace kelvora::test {

// A camera that shows a list of pictures over time, each for its time, and
// then keeps the last, sending a picture of its own every frame as a camera
// does. Sends from the interface thread's timer, so a wait that runs the
// event loop sees the pictures come. Put it behind the live picture with
// ScopedCameraFactory.
class SequenceCamera final : public CaptureDevice
{
public:
    struct Shot
    {
        QImage picture;
        int ms = 0; // how long it is shown; the last one stays
    };

    // Shows `shots` from now on, in every camera of this kind.
    static void play(const QList<Shot>& shots)
    {
        s_shots = shots;
        s_since.start();
    }
    // After a grab the camera stops once it sent this many pictures more;
    // -1 never.
    static inline int stopsAfterGrab = -1;

    SequenceCamera()
    {
        m_timer.setInterval(kFrameMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { send(); });
    }

    void start() override
    {
        if (m_stopped)
            throw DeviceMissing(QStringLiteral("The sequence ended"));
        if (!m_timer.isActive()) {
            m_timer.start();
            send();
        }
    }
    void stop() override
    {
        m_timer.stop();
        m_current = QImage();
        m_stopped = false;
    }
    bool running() const override { return m_timer.isActive(); }
    QImage grabFrame() override
    {
        start();
        m_left = stopsAfterGrab;
        const QImage grabbed = m_current;
        if (m_left == 0)
            send(); // stops at once
        return grabbed;
    }
    QImage latestFrame() const override { return m_current; }
    void setFrameListener(std::function<void()> listener) override
    {
        m_listener = std::move(listener);
    }

private:
    static constexpr int kFrameMs = 33;
    static inline QList<Shot> s_shots;
    static inline QElapsedTimer s_since;

    static QImage shown()
    {
        qint64 at = s_since.isValid() ? s_since.elapsed() : 0;
        for (const Shot& shot : s_shots) {
            if (at < shot.ms || &shot == &s_shots.last())
                return shot.picture;
            at -= shot.ms;
        }
        return QImage();
    }

    void send()
    {
        if (m_left == 0) {
            m_stopped = true;
            m_timer.stop();
            m_current = QImage();
        } else {
            if (m_left > 0)
                --m_left;
            // A picture of its own, as every frame of a camera is.
            m_current = shown().copy();
        }
        if (m_listener)
            m_listener();
    }

    QTimer m_timer;
    QImage m_current;
    int m_left = -1;
    bool m_stopped = false;
    std::function<void()> m_listener;
};

} // namespace kelvora::test
