/*
 * Runs face detection on the live video and turns its results into drawn boxes, a hint line and a
 * hands-free capture. Each painted frame is offered to a FaceTracker, whose worker runs the
 * detector and emits facesFound. FaceGuidance::found then judges those faces against the frame's
 * hole in picture coordinates, redraws the FaceOverlay only on a change, and times how long the
 * face stays still in the zone. frameToFace works from the faces and picture size that found
 * stored last.
 */
#include "capture/FaceTracker.h"

#include "capture/LivePicture.h"
#include "capture/VideoCaptureControl.h"

#include <QPainter>

namespace kelvora {

namespace {

// The faces drawn faintly over the live picture.
class FaceOverlay : public QWidget
{
public:
    FaceOverlay(VideoCaptureControl* video, const FaceGuidance* guidance)
        : QWidget(video), m_video(video), m_guidance(guidance)
    {
        setObjectName(QStringLiteral("faceOverlay"));
        // Clicks pass through to the video and no background is filled, so the live picture shows
        // under the boxes.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(video->rect());
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QSize picture = m_guidance->pictureSize();
        if (picture.isEmpty())
            return;
        const qreal scale = m_video->pictureScale();
        // Faces come in camera-picture pixels, so each is scaled and shifted to where the scaled
        // picture is drawn: with scale 0.5 and the picture drawn at (40, 0), a face at (200, 100)
        // of 120 pixels becomes a 60-pixel box at (140, 50).
        const QRect drawn = livePicturePlace(size(), (QSizeF(picture) * scale).toSize());
        QPainter painter(this);
        const bool good = m_guidance->advice() == FaceAdvice::InZone;
        painter.setPen(QPen(good ? QColor(80, 220, 80, 140) : QColor(255, 255, 255, 110), 2));
        for (const QRect& f : m_guidance->faces())
            painter.drawRect(
                QRectF(drawn.topLeft() + QPointF(f.topLeft()) * scale, QSizeF(f.size()) * scale));
    }

private:
    VideoCaptureControl* m_video;
    const FaceGuidance* m_guidance;
};

// How far a face may wander and still count as steady: a share of its size.
constexpr double kSteadyShare = 0.05;

} // namespace

FaceTracker::FaceTracker(QObject* parent)
    : QObject(parent), m_detector(std::make_unique<FaceDetector>())
{
}

FaceTracker::~FaceTracker()
{
    // No result is sent from a half-gone tracker.
    m_worker.stop();
}

bool FaceTracker::offer(const QImage& picture)
{
    // A picture that comes right after a taken one is refused without asking the worker; otherwise
    // the worker decides. The detector runs in the callback, on the picture the worker took.
    m_tookLast = !m_tookLast && m_worker.offer(picture, [this](const QImage& p) {
        emit facesFound(m_detector->faces(p), p.size());
    });
    return m_tookLast;
}

QRect holeInPicture(const CaptureGeometry& g, QSize picture)
{
    const QRect drawn =
        livePicturePlace(g.liveRect.size(), picture).translated(g.liveRect.topLeft());
    // The hole is the frame window less its gap on each side, shifted to the picture's origin:
    // frame (100, 50, 300×400), gap 10 and the picture drawn at (40, 0) give (70, 60, 280×380).
    return g.frameRect.adjusted(g.gap, g.gap, -g.gap, -g.gap).translated(-drawn.topLeft());
}

FaceGuidance::FaceGuidance(VideoCaptureControl* video, std::function<CaptureGeometry()> geometry,
                           std::function<void(QPoint)> moveFrame, QObject* parent)
    : QObject(parent), m_video(video), m_geometry(std::move(geometry)),
      m_moveFrame(std::move(moveFrame)), m_tracker(std::make_unique<FaceTracker>())
{
    // The overlay is parented to the video and can be deleted with it, so m_overlay is a guarded
    // pointer and found checks it before use.
    m_overlay = new FaceOverlay(video, this);
    connect(video, &VideoCaptureControl::framePainted, this,
            [this] { m_tracker->offer(m_video->livePicture()); });
    connect(m_tracker.get(), &FaceTracker::facesFound, this, &FaceGuidance::found);
}

FaceGuidance::~FaceGuidance()
{
    // The tracker's thread ends first: no result arrives at a half-gone
    // guidance.
    m_tracker.reset();
    delete m_overlay;
}

void FaceGuidance::found(const QList<QRect>& faces, const QSize& picture)
{
    const QRect hole = holeInPicture(m_geometry(), picture);
    const FaceAdvice advice = adviseFace(faces, hole, m_rules);
    // Redrawn only when it changed: every redraw repaints the live picture
    // under it.
    const bool changed = faces != m_faces || advice != m_advice || picture != m_picture;
    m_faces = faces;
    m_picture = picture;
    m_advice = advice;
    if (changed && m_overlay) {
        m_overlay->setGeometry(m_video->rect());
        m_overlay->raise();
        m_overlay->update();
    }
    const QString hint = adviceText(m_advice);
    if (hint != m_hint) {
        m_hint = hint;
        emit hintChanged(hint);
    }

    if (m_steadyMs <= 0 || m_fired)
        return;
    if (m_advice != FaceAdvice::InZone) {
        m_steadySince.invalidate();
        return;
    }
    const QRect face = faces.front();
    // Steady means the centre stays within 5% of the remembered face's width, so a 200-pixel face
    // may move 10 pixels. Otherwise the face becomes the new reference and timing starts again.
    const bool still = m_steadySince.isValid() &&
                       QLineF(QRectF(face).center(), QRectF(m_steadyFace).center()).length() <=
                           kSteadyShare * m_steadyFace.width();
    if (!still) {
        m_steadyFace = face;
        m_steadySince.start();
        return;
    }
    if (m_steadySince.elapsed() >= m_steadyMs) {
        // m_fired blocks further captures until rearm, even while the face stays.
        m_fired = true;
        m_steadySince.invalidate();
        emit captureWanted();
    }
}

bool FaceGuidance::frameToFace()
{
    if (m_faces.size() != 1 || m_picture.isEmpty())
        return false;
    const CaptureGeometry g = m_geometry();
    const QRect hole = holeInPicture(g, m_picture);
    // Inside the part of the picture the operator sees.
    const QRect drawn =
        livePicturePlace(g.liveRect.size(), m_picture).translated(g.liveRect.topLeft());
    const QRect visible = (drawn & g.liveRect).translated(-drawn.topLeft());
    // The target is computed in the visible part's coordinates so that the frame stays inside what
    // the operator sees. It is then shifted back to the video area, less the gap, because the hole
    // lies one gap inside the frame window.
    QRect moved = kelvora::frameToFace(m_faces.front(), hole.translated(-visible.topLeft()),
                                       visible.size(), m_rules);
    moved.translate(visible.topLeft() + drawn.topLeft() - QPoint(g.gap, g.gap));
    m_moveFrame(moved.topLeft());
    return true;
}

} // namespace kelvora
