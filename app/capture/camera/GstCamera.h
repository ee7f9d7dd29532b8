#pragma once

// The GStreamer cameras of the camera module, also linked by the tests that
// look at them directly. Faults are thrown as CameraFault.

#include "capture/CaptureDevice.h"

#include <exception>
#include <functional>
#include <memory>

typedef struct _GstCaps GstCaps;

namespace kelvora {

// A device for any choice but none. What escapes its streaming threads goes
// to `failed`, on those threads.
std::unique_ptr<CaptureDevice> openGstCamera(const CameraChoice& choice,
                                             std::function<void(std::exception_ptr)> failed);
// The cameras present now (V4L2 on Linux), in device order.
QList<CameraChoice> gstCameras();
// A camera's formats; none when it is not there.
QList<CameraFormat> gstDeviceFormats(const QString& path);

// The sizes and rates in a camera's capabilities, largest first. Ranges are
// offered as the common sizes and rates that lie inside them.
QList<CameraFormat> formatsFromCaps(const GstCaps* caps);

// The format to ask for when the operator chose none: 640 × 480 at the
// highest rate up to 30 when offered, otherwise the first offered.
CameraFormat preferredFormat(const QList<CameraFormat>& offered);

} // namespace kelvora
