#pragma once

// The capture layer's computer-vision work, in a module of its own
// (kelvora_vision, built from capture/vision) that is loaded the first time a
// feature needs it. Only Qt types cross the boundary.

#include "capture/Backdrop.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <memory>

namespace kelvora {

class VisionLibrary
{
public:
    // A face model read from its file.
    class FaceModel
    {
    public:
        virtual ~FaceModel() = default;
        // Frontal faces in picture coordinates, largest first.
        virtual QList<QRect> faces(const QImage& picture) const = 0;
    };

    // The grey levels of part of a picture.
    struct Exposure
    {
        double mean = 0.0;
        qint64 clipped = 0; // pixels at black or white
    };

    virtual ~VisionLibrary() = default;
    // None when the file cannot be read.
    virtual std::unique_ptr<FaceModel> faceModel(const QString& path) = 0;
    virtual Exposure exposure(const QImage& grey, const QRect& part) = 0;
    // The variance of the Laplacian over part of a grey picture.
    virtual double sharpness(const QImage& grey, const QRect& part) = 0;
    virtual BackdropResult replaceBackdrop(const QImage& photo, const QRect& face, QRgb target,
                                           bool force) = 0;
    virtual double backdropUnevenness(const QImage& photo, const QRect& face) = 0;
};

// The module's entry point.
inline constexpr char kVisionEntry[] = "kelvoraVisionLibrary";

// The module, loaded on first use from any thread. Throws Failure when it
// cannot be loaded.
VisionLibrary& visionLibrary();

} // namespace kelvora
