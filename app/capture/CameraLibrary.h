#pragma once

// The GStreamer cameras behind openSystemCamera, findCameras and
// offeredFormats, in a module of their own (kelvora_camera, built from
// capture/camera) that is loaded the first time a camera is used.

#include "capture/CaptureDevice.h"

#include <exception>
#include <functional>
#include <memory>

namespace kelvora {

// What the module throws, its own code knowing no Failure: the caller turns
// it into DeviceMissing or, when the camera is not the cause, Failure.
struct CameraFault
{
    QString reason;
    bool missing = false;
};

class CameraLibrary
{
public:
    virtual ~CameraLibrary() = default;
    // A device for any choice but none; its calls throw CameraFault. What
    // escapes its streaming threads goes to `failed`, on those threads.
    virtual std::unique_ptr<CaptureDevice> open(const CameraChoice& choice,
                                                std::function<void(std::exception_ptr)> failed) = 0;
    virtual QList<CameraChoice> cameras() = 0;
    // A camera's formats; none when it is not there.
    virtual QList<CameraFormat> deviceFormats(const QString& path) = 0;
};

// The module's entry point.
inline constexpr char kCameraEntry[] = "kelvoraCameraLibrary";

// The module, loaded on first use from any thread. Throws Failure when it
// cannot be loaded.
CameraLibrary& cameraLibrary();

} // namespace kelvora
