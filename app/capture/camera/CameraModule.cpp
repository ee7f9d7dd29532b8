/*
 * Exports the GStreamer camera back end as a CameraLibrary. Each of its methods hands on directly
 * to the functions in GstCamera.cpp.
 */
#include "capture/CameraLibrary.h"
#include "capture/camera/GstCamera.h"

namespace kelvora {
namespace {

class GstCameras final : public CameraLibrary
{
public:
    std::unique_ptr<CaptureDevice> open(const CameraChoice& choice,
                                        std::function<void(std::exception_ptr)> failed) override
    {
        return openGstCamera(choice, std::move(failed));
    }
    QList<CameraChoice> cameras() override { return gstCameras(); }
    QList<CameraFormat> deviceFormats(const QString& path) override
    {
        return gstDeviceFormats(path);
    }
};

} // namespace
} // namespace kelvora

// This is the C entry point that the loader looks up. The function-local static gives one instance
// per process, created on the first call.
extern "C" Q_DECL_EXPORT kelvora::CameraLibrary* kelvoraCameraLibrary()
{
    static kelvora::GstCameras cameras;
    return &cameras;
}
