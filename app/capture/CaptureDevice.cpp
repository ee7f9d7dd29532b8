/*
 * Supplies the station's capture devices. openCamera uses the scoped factory in force, if any, and
 * otherwise openSystemCamera, which gives a device that always throws DeviceMissing for a choice
 * of none. For any other choice it wraps the camera module's device, so that CameraFault becomes
 * DeviceMissing or Failure. Failures on the module's streaming threads are shown through
 * showStreamingFailure.
 */
#include "capture/CaptureDevice.h"

#include "base/FeatureModule.h"
#include "capture/CameraLibrary.h"

#include <utility>

namespace kelvora {
namespace {

const QString kNoDevice = QStringLiteral("No video capture device");

class NoCaptureDevice final : public CaptureDevice
{
public:
    void start() override { throw DeviceMissing(kNoDevice); }
    void stop() override {}
    bool running() const override { return false; }
    QImage grabFrame() override { throw DeviceMissing(kNoDevice); }
    QImage latestFrame() const override { return {}; }
    void setFrameListener(std::function<void()>) override {}
};

// What the camera module threw, as the station's own failure.
template <typename Call> auto translated(Call&& call)
{
    try {
        return call();
    } catch (const CameraFault& fault) {
        if (fault.missing)
            throw DeviceMissing(fault.reason);
        throw Failure(fault.reason);
    }
}

// A device of the camera module, its faults turned into the station's.
class ModuleCaptureDevice final : public CaptureDevice
{
public:
    explicit ModuleCaptureDevice(std::unique_ptr<CaptureDevice> device)
        : m_device(std::move(device))
    {
    }

    void start() override
    {
        translated([&] { m_device->start(); });
    }
    // Only start and grabFrame go through translated.
    void stop() override { m_device->stop(); }
    bool running() const override { return m_device->running(); }
    QImage grabFrame() override
    {
        return translated([&] { return m_device->grabFrame(); });
    }
    QImage latestFrame() const override { return m_device->latestFrame(); }
    void setFrameListener(std::function<void()> listener) override
    {
        m_device->setFrameListener(std::move(listener));
    }

private:
    std::unique_ptr<CaptureDevice> m_device;
};

// Shown as any failure of the interface thread's own.
void showStreamingFailure(std::exception_ptr failure)
{
    try {
        // Rethrowing makes the failure the current exception, which showCurrentFailure reports.
        std::rethrow_exception(std::move(failure));
    } catch (...) {
        showCurrentFailure();
    }
}

ScopedCameraFactory::Factory& cameraFactory()
{
    // One factory for the whole process, empty until a ScopedCameraFactory fills it.
    static ScopedCameraFactory::Factory f;
    return f;
}

} // namespace

ScopedCameraFactory::ScopedCameraFactory(Factory factory)
    : m_previous(std::exchange(cameraFactory(), std::move(factory)))
{
}

ScopedCameraFactory::~ScopedCameraFactory()
{
    cameraFactory() = std::move(m_previous);
}

std::unique_ptr<CaptureDevice> openCamera(const CameraChoice& choice)
{
    // An empty std::function tests false, so without a scope the system camera is used.
    if (cameraFactory())
        return cameraFactory()(choice);
    return openSystemCamera(choice);
}

CameraLibrary& cameraLibrary()
{
    return featureLibrary<CameraLibrary>("kelvora_camera", kCameraEntry);
}

std::unique_ptr<CaptureDevice> openSystemCamera(const CameraChoice& choice)
{
    // A choice of none never loads the camera module.
    if (choice.kind == CameraChoice::Kind::None)
        return std::make_unique<NoCaptureDevice>();
    return std::make_unique<ModuleCaptureDevice>(
        translated([&] { return cameraLibrary().open(choice, showStreamingFailure); }));
}

QList<CameraChoice> findCameras()
{
    return translated([] { return cameraLibrary().cameras(); });
}

QList<CameraFormat> offeredFormats(const CameraChoice& choice)
{
    switch (choice.kind) {
    case CameraChoice::Kind::Synthetic:
        return syntheticFormats();
    case CameraChoice::Kind::Device:
        // Only a device asks the module; for none and a file the result is an empty list.
        return translated([&] { return cameraLibrary().deviceFormats(choice.path); });
    case CameraChoice::Kind::None:
    case CameraChoice::Kind::File:
        break;
    }
    return {};
}

} // namespace kelvora
