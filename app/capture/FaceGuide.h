#pragma once

// Faces on the live picture: where they are, what the subject should change
// for an ID photo, where the alignment frame goes to frame a face, and the
// checks a photo passes before it is stored.

#include "capture/VisionLibrary.h"
#include "settings/AppSettings.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

namespace kelvora {

// The proportions an ID photo asks for, as fractions of the frame's height
// (positions from the frame's bottom edge).
struct FaceRules
{
    double headMin = 0.50; // head height, crown to chin
    double headMax = 0.70;
    double eyesMin = 0.45; // eye line above the bottom edge
    double eyesMax = 0.60;
    double centreTolerance = 0.08; // of the frame's width, either side
};

// The rules as the station's face options set them.
FaceRules faceRules(const FaceOptions& options);

// Where a detected face puts the head and the eyes. The detector's box runs
// from the brows to below the mouth; the head reaches about a quarter of the
// box above it and a tenth below, and the eyes lie 0.4 of the box down.
struct FacePlace
{
    QRectF head;
    double eyeY = 0.0;
};
FacePlace facePlace(const QRect& detected);

// Finds frontal faces in a picture with the face model shipped by the
// system's computer-vision data package.
class FaceDetector
{
public:
    // Throws Failure when the model cannot be read.
    FaceDetector();
    ~FaceDetector();
    FaceDetector(const FaceDetector&) = delete;
    FaceDetector& operator=(const FaceDetector&) = delete;

    // The faces in picture coordinates, largest first.
    QList<QRect> faces(const QImage& picture) const;

    // The model file, or empty when the data package is missing.
    static QString modelPath();

private:
    struct Model;
    std::unique_ptr<Model> m_model;
};

// The eyes of faces the detector found: the 68 facial landmarks of the
// machine-learning data package's shape model or, where that model is
// missing, the computer-vision data package's open-eye model, which tells
// open from closed only.
class EyeFinder
{
public:
    // Reading the shape model takes about a second: done once, off the
    // interface thread. Throws Failure when neither model can be read.
    EyeFinder();
    ~EyeFinder();
    EyeFinder(const EyeFinder&) = delete;
    EyeFinder& operator=(const EyeFinder&) = delete;

    // The eyes of the face the detector boxed in `picture`.
    EyeMeasures measure(const QImage& picture, const QRect& face) const;
    // Whether only the open-eye model could be read.
    bool simpler() const { return m_simpler; }

    // The model files, or empty when their data package is missing.
    static QString landmarkModelPath();
    static QString eyeModelPath();

private:
    std::unique_ptr<VisionLibrary::EyeModel> m_model;
    bool m_simpler = false;
};

// The eye finder shared by the checks and the choice of frame. Its models
// are read once, on a thread of their own, from the first call of
// readEyesAhead(); sharedEyes() waits for that read and gives null when no
// eye model can be read.
void readEyesAhead();
const EyeFinder* sharedEyes();
// Whether the read readEyesAhead() started is over: sharedEyes() answers at once.
bool eyesReady();

// What the subject (or the operator, moving the frame) should change.
enum class FaceAdvice
{
    InZone,
    NoFace,
    ManyFaces,
    MoveLeft, // the face should go left in the picture
    MoveRight,
    MoveUp,
    MoveDown,
    Closer, // the head is too small in the frame
    Farther
};

// The advice for the faces found, judged against the frame (picture
// coordinates). Faces wholly outside the frame do not count.
FaceAdvice adviseFace(const QList<QRect>& faces, const QRect& frame, const FaceRules& rules);
// The hint line's text; empty for InZone.
QString adviceText(FaceAdvice advice);

// The frame, same size, moved so that the face's centre and eye line sit in
// the middle of the target zone, kept inside the picture.
QRect frameToFace(const QRect& face, const QRect& frame, const QSize& picture,
                  const FaceRules& rules);

// The limits of the checks before a photo is stored.
struct PhotoRules
{
    FaceRules face;
    double brightnessMin = 70.0; // mean grey level of the photo, 0 to 255
    double brightnessMax = 200.0;
    double clippedMax = 0.15;      // share of pixels at black or white (dark or white
                                   // clothes clip in good portraits too)
    double sharpnessMin = 40.0;    // variance of the Laplacian on the face
    double lightDiffMax = 35.0;    // mean grey levels between the face's left and right halves
    double backdropMax = 10.0;     // how far the backdrop strays from one colour plane
    double eyesClosedBelow = 0.20; // eye aspect ratio
    double rollMax = 8.0;          // degrees the line through the eyes may lean
    double eyeDistanceMin = 60.0;  // pixels between the eye centres in the photo
};

// The limits as the station's options set them.
PhotoRules photoRules(const AppSettings& s);

// The checks' outcome: each failed check gives a reason of its own.
struct PhotoCheck
{
    QStringList reasons;
    bool passed() const { return reasons.isEmpty(); }
    // "照片可能不符合要求：<reasons>。仍然保存吗？"
    QString question() const;
    // What the capture history records: "通过", or the reasons.
    QString outcome() const;
    // The strict mode's refusal: "照片不符合要求：<reasons>。照片未储存。"
    QString refusal() const;
};

// Checks the photo cut at `frame` from the live picture: one face, wholly in
// the frame, of the right size and place; its eyes when `eyes` is given; its
// exposure, sharpness, light and backdrop.
PhotoCheck checkPhoto(const QImage& picture, const QRect& frame, const FaceDetector& detector,
                      const EyeFinder* eyes, const PhotoRules& rules);

} // namespace kelvora
