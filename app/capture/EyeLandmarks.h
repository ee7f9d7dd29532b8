#pragma once

// The eyes of a face the detector found: the 68 facial landmarks placed by
// the shape model the system's machine-learning data package ships, and what
// an ID photo's checks ask of the eyes.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>

#include <memory>

namespace kelvora {

struct EyeMeasures
{
    // Eye aspect ratio of each eye (picture left and right): the eyelids'
    // opening against the eye's width, about 0.3 open and under 0.2 shut.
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
    double rollDegrees() const;
    double eyeDistance() const;
};

class EyeLandmarks
{
public:
    // Reading the model takes about a second: done once, off the interface
    // thread. Throws Failure when the model cannot be read.
    EyeLandmarks();
    ~EyeLandmarks();
    EyeLandmarks(const EyeLandmarks&) = delete;
    EyeLandmarks& operator=(const EyeLandmarks&) = delete;

    // The eyes of the face the detector boxed in `picture`.
    EyeMeasures measure(const QImage& picture, const QRect& face) const;

    // The model file, or empty when the data package is missing.
    static QString modelPath();

private:
    struct Model;
    std::unique_ptr<Model> m_model;
};

} // namespace kelvora
