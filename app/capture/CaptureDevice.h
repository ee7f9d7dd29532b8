#pragma once

#include "base/Failure.h"
#include "capture/CameraChoice.h"

#include <QImage>
#include <QList>

#include <functional>
#include <memory>

namespace kelvora {

// No camera, a camera that cannot be opened, or one that stopped delivering
// pictures (unplugged, end of a video file).
class DeviceMissing : public Failure
{
public:
    explicit DeviceMissing(const QString& reason) : Failure(reason) {}
};

// A source of live pictures. Used from the user-interface thread only; the
// frame listener is called from a streaming thread and must only post work.
class CaptureDevice
{
public:
    virtual ~CaptureDevice() = default;

    // Starts delivering pictures (nothing happens when it already does).
    // Throws DeviceMissing when the camera cannot be opened or has stopped.
    virtual void start() = 0;
    // Stops and releases the camera; the next start opens it again.
    virtual void stop() = 0;
    virtual bool running() const = 0;

    // The current picture, waiting for the first one after a start. Throws
    // DeviceMissing when there is no camera or it stopped; the camera is
    // then released, and a later call tries to open it again.
    virtual QImage grabFrame() = 0;
    // The newest picture without waiting; null when there is none.
    virtual QImage latestFrame() const = 0;

    // Called after every new picture and when the camera stops.
    virtual void setFrameListener(std::function<void()> listener) = 0;
};

// The device for a choice; never null (a choice of none gives a device that
// always throws DeviceMissing). Opens through the factory in force.
std::unique_ptr<CaptureDevice> openCamera(const CameraChoice& choice);
// The station's own devices: GStreamer sources (from the camera module), or
// none.
std::unique_ptr<CaptureDevice> openSystemCamera(const CameraChoice& choice);

// While it lives, openCamera hands out what `factory` makes (tests put
// devices that fail on demand behind the live picture).
class ScopedCameraFactory
{
public:
    using Factory = std::function<std::unique_ptr<CaptureDevice>(const CameraChoice&)>;
    explicit ScopedCameraFactory(Factory factory);
    ~ScopedCameraFactory();
    ScopedCameraFactory(const ScopedCameraFactory&) = delete;
    ScopedCameraFactory& operator=(const ScopedCameraFactory&) = delete;

private:
    Factory m_previous;
};

// The cameras present now (V4L2 on Linux), in device order.
QList<CameraChoice> findCameras();

// The formats a source offers: a camera's from its capabilities, the
// synthetic camera's fixed list, none for a file.
QList<CameraFormat> offeredFormats(const CameraChoice& choice);

} // namespace kelvora
