#pragma once

// The capture layer's computer-vision work, in a module of its own
// (kelvora_vision, built from capture/vision) that is loaded the first time a
// feature needs it. Only Qt types cross the boundary.

#include "base/ScopedReplacement.h"
#include "capture/Backdrop.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>

#include <QtMath>

#include <cmath>
#include <memory>

namespace kelvora {

// What a face's eyes show.
struct EyeMeasures
{
    enum class Known
    {
        Nothing,  // no eyes were placed
        Openness, // only whether the eyes are open (the simpler eye models)
        All
    };
    Known known = Known::Nothing;
    // Eye aspect ratio of each eye (picture left and right): the eyelids'
    // opening against the eye's width, about 0.3 open and under 0.2 shut.
    // The simpler models give 1 for an eye seen open, 0 for none.
    double openLeft = 0.0;
    double openRight = 0.0;
    QPointF leftEye; // centres, in picture coordinates
    QPointF rightEye;

    bool eyesOpen(double closedBelow) const
    {
        return openLeft >= closedBelow && openRight >= closedBelow;
    }
    // The line through the eye centres against the horizontal, in degrees;
    // positive when the right eye (picture right) is lower.
    double rollDegrees() const
    {
        return qRadiansToDegrees(
            std::atan2(rightEye.y() - leftEye.y(), rightEye.x() - leftEye.x()));
    }
    double eyeDistance() const { return QLineF(leftEye, rightEye).length(); }
};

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

    // An eye model read from its file.
    class EyeModel
    {
    public:
        virtual ~EyeModel() = default;
        // The eyes of the face the detector boxed in `picture`.
        virtual EyeMeasures measure(const QImage& picture, const QRect& face) const = 0;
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
    // The 68 facial landmarks' shape model; none when it cannot be read.
    virtual std::unique_ptr<EyeModel> landmarkModel(const QString& path) = 0;
    // An open-eye model of the computer-vision data package: tells open from
    // closed only. None when it cannot be read.
    virtual std::unique_ptr<EyeModel> eyeCascade(const QString& path) = 0;
    virtual Exposure exposure(const QImage& grey, const QRect& part) = 0;
    // The variance of the Laplacian over part of a grey picture.
    virtual double sharpness(const QImage& grey, const QRect& part) = 0;
    // How far part of a grey picture moved in another of the same size, in
    // pixels (by phase correlation: a blur or the camera's noise moves nothing).
    virtual double movement(const QImage& greyA, const QImage& greyB, const QRect& part) = 0;
    virtual BackdropResult replaceBackdrop(const QImage& photo, const QRect& face, QRgb target,
                                           bool force) = 0;
    virtual double backdropUnevenness(const QImage& photo, const QRect& face) = 0;
};

// The module's entry point.
inline constexpr char kVisionEntry[] = "kelvoraVisionLibrary";

// The module, loaded on first use from any thread. Throws Failure when it
// cannot be loaded.
VisionLibrary& visionLibrary();

// While it lives, the capture's vision work goes to `replacement` instead of
// the module (tests: a library that fails). Models already read stay.
class ScopedVisionLibrary : public ScopedReplacement<VisionLibrary>
{
public:
    explicit ScopedVisionLibrary(VisionLibrary& replacement);
};

} // namespace kelvora
