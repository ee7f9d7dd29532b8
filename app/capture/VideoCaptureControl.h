#pragma once

#include "capture/CameraChoice.h"
#include "capture/FrameRing.h"

#include <QColor>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

namespace kelvora {

class CaptureDevice;

// The live camera picture in a window. Shown (setVisible) it shows the
// picture, hidden it shows nothing; grabbing works either way. The picture
// is drawn unscaled and centred, cut to the rectangle when larger, so that a
// pixel seen at a place in the rectangle is the grabbed pixel there.
//
// One control holds the camera at a time: a control that starts it makes
// the one holding it let go, as a camera opened twice would refuse the second.
class VideoCaptureControl : public QWidget
{
    Q_OBJECT
public:
    // Uses the station's camera (currentCameraChoice) from its first use.
    explicit VideoCaptureControl(QWidget* parent = nullptr);
    ~VideoCaptureControl() override;

    // Resize to the picture's size whenever it changes (off by default).
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& colour);
    // The picture drawn at this scale (a preview at half size), still centred
    // and cut as at full size. Grabbing always gives the full picture.
    qreal pictureScale() const { return m_scale; }
    void setPictureScale(qreal scale);

    // The current picture at the camera's picture size. Throws DeviceMissing
    // without a working camera.
    QImage grabFrame();
    // Writes the current picture as a Windows bitmap of the camera's picture
    // size at `path`, replacing any file there; the file is complete on
    // return. Throws DeviceMissing without a working camera, Failure when
    // the file cannot be written.
    void saveFrame(const QString& path);

    // The device's own dialogs; a choice made there is kept in the station
    // folder. Throws Failure when it cannot be kept.
    void showSourceDialog();
    void showFormatDialog();

    CameraChoice camera();
    // Switches to another source without keeping the choice.
    void useCamera(const CameraChoice& choice);

    // Lets the camera go now; the next use opens it again.
    void release();
    // True while this control has the camera open.
    bool holdsCamera() const;

    // The picture shown last (null before the first); for looking at, not
    // for the capture, which grabs its own.
    QImage livePicture() const;

    // Keeps the last pictures (FrameRing) for choosing the best around a
    // press; off, none are kept.
    void setKeepRecent(bool on);
    // The pictures kept that came after `after`, oldest first.
    QList<KeptFrame> recentFrames(FrameRing::Clock::time_point after) const;
    // The pictures of the moment of a press, as CaptureHost asks for them:
    // keeps the last pictures from now on when it did not.
    void framesAroundPress(const std::function<void(const PressFrame&)>& arrived);

    // Pictures painted since the control was made (for measurements).
    qint64 paintedFrames() const { return m_painted; }

signals:
    void framePainted();
    // The camera failed or its source ended while the picture was live.
    void cameraStopped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CaptureDevice& device();
    void startLive();
    void switchTo(const CameraChoice& choice, bool keep);

    CameraChoice m_choice;
    bool m_choiceKnown = false;
    std::unique_ptr<CaptureDevice> m_device;
    bool m_autoSize = false;
    qreal m_scale = 1.0;
    QColor m_background{33, 33, 33};
    // A hidden control keeps its camera open a little while, so that showing
    // the picture right after a grab needs no new start.
    QTimer m_release;
    std::atomic<bool> m_repaintPosted{false};
    std::atomic<bool> m_keepRecent{false};
    FrameRing m_recent;
    bool m_stopSaid = false;
    qint64 m_painted = 0;
};

} // namespace kelvora
