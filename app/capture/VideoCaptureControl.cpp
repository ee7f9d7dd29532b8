/*
 * Drives a live camera picture in a widget and takes still pictures from it, with one control at a
 * time holding the camera through g_holder. device() opens the chosen camera lazily and takes the
 * camera from any other holder. Its frame listener runs on the streaming thread, feeds the frame
 * ring and queues repaints that paint the latest frame. Being hidden or grabbing while hidden
 * starts a timer that releases the camera later, and showing restarts it. framesAroundPress
 * combines kept frames from before a press with the pressed picture and the frames that arrive
 * after it.
 */
#include "capture/VideoCaptureControl.h"

#include "capture/CaptureDevice.h"
#include "capture/ImageFiles.h"
#include "capture/LivePicture.h"
#include "capture/VideoDialogs.h"

#include <QEventLoop>
#include <QPainter>

namespace kelvora {
namespace {

// Long enough to cover the opening animation between the device test and
// showing the picture.
constexpr int kReleaseAfterMs = 5000;

// The control that has the camera open, if any.
VideoCaptureControl* g_holder = nullptr;

} // namespace

VideoCaptureControl::VideoCaptureControl(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_release.setSingleShot(true);
    m_release.setInterval(kReleaseAfterMs);
    // Release only if still hidden when the timer fires, so a control shown again within the delay
    // keeps the camera.
    connect(&m_release, &QTimer::timeout, this, [this] {
        if (!isVisible())
            release();
    });
}

VideoCaptureControl::~VideoCaptureControl()
{
    if (m_device) {
        // The listener is cleared before stopping so the streaming thread stops calling into this
        // control once it is gone.
        m_device->setFrameListener({});
        m_device->stop();
    }
    if (g_holder == this)
        g_holder = nullptr;
}

void VideoCaptureControl::release()
{
    m_release.stop();
    // Only stops the device; the device object and choice stay, so the next device() call can
    // start it again without reopening.
    if (m_device)
        m_device->stop();
    if (g_holder == this)
        g_holder = nullptr;
    update();
}

bool VideoCaptureControl::holdsCamera() const
{
    return m_device && m_device->running();
}

void VideoCaptureControl::setAutoSize(bool on)
{
    m_autoSize = on;
    update();
}

void VideoCaptureControl::setBackgroundColor(const QColor& colour)
{
    m_background = colour;
    update();
}

void VideoCaptureControl::setPictureScale(qreal scale)
{
    m_scale = scale;
    update();
}

CameraChoice VideoCaptureControl::camera()
{
    if (!m_choiceKnown) {
        m_choice = currentCameraChoice();
        m_choiceKnown = true;
    }
    return m_choice;
}

CaptureDevice& VideoCaptureControl::device()
{
    // Taking the camera releases the previous holder first, so two controls never stream at the
    // same time.
    if (g_holder != this) {
        if (g_holder)
            g_holder->release();
        g_holder = this;
    }
    if (!m_device) {
        m_device = openCamera(camera());
        // Called on a streaming thread: keeps the picture when asked to, and
        // posts a repaint, one at a time.
        m_device->setFrameListener([this, device = m_device.get()] {
            if (m_keepRecent)
                m_recent.add(device->latestFrame(), FrameRing::Clock::now());
            // The flag allows one queued repaint at a time: frames that arrive before it runs post
            // nothing more, and the queued call clears it.
            if (!m_repaintPosted.exchange(true))
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_repaintPosted = false;
                        update();
                        // m_stopSaid makes cameraStopped fire once per stop, and only while the
                        // picture is visible; showEvent reports a stop that happened while hidden.
                        if (m_device && !m_device->running() && isVisible() && !m_stopSaid) {
                            m_stopSaid = true;
                            emit cameraStopped();
                        }
                    },
                    Qt::QueuedConnection);
        });
    }
    return *m_device;
}

void VideoCaptureControl::useCamera(const CameraChoice& choice)
{
    switchTo(choice, false);
}

void VideoCaptureControl::switchTo(const CameraChoice& choice, bool keep)
{
    // Only choices made in the dialogs are saved; useCamera switches for this control alone.
    if (keep)
        saveCameraChoice(choice);
    if (m_device) {
        m_device->setFrameListener({});
        m_device->stop();
        m_device.reset();
    }
    if (g_holder == this)
        g_holder = nullptr;
    m_choice = choice;
    m_choiceKnown = true;
    update();
    if (isVisible())
        startLive();
}

void VideoCaptureControl::startLive()
{
    m_release.stop();
    m_stopSaid = false;
    try {
        // device() may release another control's camera before this start.
        device().start();
    } catch (const DeviceMissing&) {
        // Shown as the background alone; the next grab reports the camera.
    }
}

QImage VideoCaptureControl::grabFrame()
{
    QImage frame = device().grabFrame();
    // A grab from a hidden control starts the release timer, so the camera is freed about five
    // seconds later unless the control is shown again.
    if (!isVisible())
        m_release.start();
    return frame;
}

void VideoCaptureControl::saveFrame(const QString& path)
{
    writeBitmap(grabFrame(), path);
}

void VideoCaptureControl::showSourceDialog()
{
    VideoSourceDialog dialog(findCameras(), camera(), window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CameraChoice chosen = dialog.choice();
    // Cancelling, choosing nothing or choosing the same source keeps the running device untouched.
    if (chosen.kind == CameraChoice::Kind::None || chosen.sameSource(camera()))
        return;
    switchTo(chosen, true);
}

void VideoCaptureControl::showFormatDialog()
{
    CameraChoice current = camera();
    VideoFormatDialog dialog(current.name, offeredFormats(current), current.format, window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CameraFormat chosen = dialog.choice();
    // An unset format or the current one changes nothing.
    if (!chosen.isSet() || chosen == current.format)
        return;
    current.format = chosen;
    switchTo(current, true);
}

void VideoCaptureControl::setKeepRecent(bool on)
{
    m_keepRecent = on;
    // Turning keeping off empties the ring, so stale pictures never appear in a later press.
    if (!on)
        m_recent.clear();
}

QList<KeptFrame> VideoCaptureControl::recentFrames(FrameRing::Clock::time_point after) const
{
    return m_recent.after(after);
}

void VideoCaptureControl::framesAroundPress(const std::function<void(const PressFrame&)>& arrived)
{
    using namespace std::chrono;
    using Clock = FrameRing::Clock;
    // Turned on after the video opened, the choice has no pictures from
    // before this press.
    setKeepRecent(true);
    const Clock::time_point press = Clock::now();
    const QList<KeptFrame> before = recentFrames(press - milliseconds(kBeforePressMs));
    const QImage pressed = grabFrame();
    const auto tell = [&](const KeptFrame& f) {
        // The ring holds the pressed picture too.
        if (f.picture.cacheKey() != pressed.cacheKey())
            arrived({f.picture, int(duration_cast<milliseconds>(f.at - press).count())});
    };
    for (const KeptFrame& f : before)
        tell(f);
    arrived({pressed, 0});

    // Those after the press as they come. The picture stays live but no
    // input is taken meanwhile, so nothing starts under the capture.
    const Clock::time_point end = press + milliseconds(kAfterPressMs);
    Clock::time_point seen = press;
    const auto takeNew = [&] {
        for (const KeptFrame& f : recentFrames(seen)) {
            // seen moves past every returned frame, including those after end, so the next poll
            // does not report a frame again.
            seen = f.at;
            if (f.at <= end)
                tell(f);
        }
    };
    QEventLoop loop;
    QTimer look;
    look.setInterval(5);
    connect(&look, &QTimer::timeout, &loop, [&] {
        takeNew();
        // A camera that stops leaves the pictures there are.
        if (Clock::now() >= end || !holdsCamera())
            loop.quit();
    });
    look.start();
    // User input is excluded so no click or key starts another action while the frames are
    // collected; repaints and timers still run.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // One last pass collects frames that arrived between the final tick and the loop's exit.
    takeNew();
}

QImage VideoCaptureControl::livePicture() const
{
    return m_device ? m_device->latestFrame() : QImage();
}

void VideoCaptureControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage frame = m_device ? m_device->latestFrame() : QImage();
    if (frame.isNull()) {
        painter.fillRect(rect(), m_background);
        return;
    }
    if (m_autoSize && size() != frame.size()) {
        // The resize triggers another paint at the new size, so this one draws nothing.
        resize(frame.size());
        return;
    }
    // With a scale of 0.5, a 640x480 frame is shown as 320x240 in the place livePicturePlace
    // gives.
    const QSize shown = (QSizeF(frame.size()) * m_scale).toSize();
    const QRect target = livePicturePlace(size(), shown);
    // Only the uncovered border gets the background.
    const QRegion border = QRegion(rect()) - QRegion(target);
    for (const QRect& r : border)
        painter.fillRect(r, m_background);
    if (shown == frame.size()) {
        painter.drawImage(target.topLeft(), frame);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, frame);
    }
    ++m_painted;
    emit framePainted();
}

void VideoCaptureControl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A camera that stopped while something covered the live picture sent
    // its last notice unseen: it is said now that the picture is back.
    const bool hadCamera = m_device != nullptr;
    // startLive resets m_stopSaid, so the stop is reported here once and not again by the
    // listener.
    startLive();
    if (hadCamera && (!m_device || !m_device->running())) {
        m_stopSaid = true;
        QMetaObject::invokeMethod(
            this, [this] { emit cameraStopped(); }, Qt::QueuedConnection);
    }
}

void VideoCaptureControl::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // The camera is kept for kReleaseAfterMs so a short hide does not close and reopen it.
    m_release.start();
}

} // namespace kelvora
