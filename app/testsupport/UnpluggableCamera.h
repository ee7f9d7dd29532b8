#pragma once

// Header only: tests that use it link kv_capture.

#include "capture/CaptureDevice.h"

#include <atomic>
#include <memory>

namespace kelvora::test {

// A camera that works until it is told to stop answering, like one that is
// unplugged while the video is on. Put it behind the live picture with
// ScopedCameraFactory.
class UnpluggableCamera final : public CaptureDevice
{
public:
    explicit UnpluggableCamera(const CameraChoice& choice) : m_inner(openSystemCamera(choice)) {}
    static inline bool unplugged = false;

    void start() override
    {
        check();
        m_inner->start();
    }
    void stop() override { m_inner->stop(); }
    bool running() const override { return !unplugged && m_inner->running(); }
    QImage grabFrame() override
    {
        check();
        return m_inner->grabFrame();
    }
    QImage latestFrame() const override { return unplugged ? QImage() : m_inner->latestFrame(); }
    // Unplugged, it sends one last notice, as a real camera's stream does
    // when it ends, and then nothing.
    void setFrameListener(std::function<void()> listener) override
    {
        m_inner->setFrameListener([this, listener = std::move(listener)] {
            if (unplugged && m_lastNoticeSent.exchange(true))
                return;
            if (!unplugged)
                m_lastNoticeSent = false;
            listener();
        });
    }

private:
    static void check()
    {
        if (unplugged)
            throw DeviceMissing(QStringLiteral("unplugged"));
    }
    std::unique_ptr<CaptureDevice> m_inner;
    std::atomic<bool> m_lastNoticeSent{false};
};

} // namespace kelvora::test
