#pragma once

#include "capture/CapturePipeline.h"
#include "capture/FaceGuide.h"
#include "capture/PictureWorker.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace kelvora {

class VideoCaptureControl;

// Face detection on the live picture, on a worker thread of its own: a
// picture is taken only when the worker is free and the picture before it
// was not taken, so at most every other frame is looked at and the live
// picture never waits.
class FaceTracker : public QObject
{
    Q_OBJECT
public:
    // Throws Failure when the face model cannot be read.
    explicit FaceTracker(QObject* parent = nullptr);
    ~FaceTracker() override;

    // Returns whether the picture was taken.
    bool offer(const QImage& picture);

signals:
    // On the thread that owns the tracker.
    void facesFound(const QList<QRect>& faces, const QSize& picture);

private:
    std::unique_ptr<FaceDetector> m_detector;
    PictureWorker m_worker{QStringLiteral("faces")}; // ends before the detector
    bool m_tookLast = false;
};

// Where the frame's hole lies in the camera picture, as the capture cuts it.
QRect holeInPicture(const CaptureGeometry& g, QSize picture);

// The guidance of the capture window: faces found on the live picture,
// the hint for the face in the frame, the frame moved to the face, and the
// hands-free capture once the face has stayed in place.
class FaceGuidance : public QObject
{
    Q_OBJECT
public:
    // `geometry` tells where the live picture and the frame are; `moveFrame`
    // puts the frame window's top left corner at a place of the video area.
    FaceGuidance(VideoCaptureControl* video, std::function<CaptureGeometry()> geometry,
                 std::function<void(QPoint)> moveFrame, QObject* parent = nullptr);
    ~FaceGuidance() override;

    void setRules(const FaceRules& rules) { m_rules = rules; }
    // Hands-free capture after the face has stayed in the zone this long;
    // 0 switches it off.
    void setHandsFree(int steadyMilliseconds) { m_steadyMs = steadyMilliseconds; }
    // A new record may be captured hands-free again.
    void rearm() { m_fired = false; }

    FaceAdvice advice() const { return m_advice; }
    const QList<QRect>& faces() const { return m_faces; }
    QSize pictureSize() const { return m_picture; }
    // Moves the frame so that the one face in it sits in the target zone;
    // false, moving nothing, without exactly one face on the picture.
    bool frameToFace();

signals:
    // The hint line's text; empty once the face is in the zone.
    void hintChanged(const QString& text);
    // The face stayed in the zone and steady: capture, once per record.
    void captureWanted();

private:
    void found(const QList<QRect>& faces, const QSize& picture);

    QPointer<VideoCaptureControl> m_video;
    std::function<CaptureGeometry()> m_geometry;
    std::function<void(QPoint)> m_moveFrame;
    std::unique_ptr<FaceTracker> m_tracker;
    QPointer<QWidget> m_overlay;
    FaceRules m_rules;
    FaceAdvice m_advice = FaceAdvice::NoFace;
    QString m_hint;
    QList<QRect> m_faces;
    QSize m_picture;
    int m_steadyMs = 0;
    bool m_fired = false;
    QRect m_steadyFace;
    QElapsedTimer m_steadySince;
};

} // namespace kelvora
