/*
 * A capture window. It shows the camera picture under a draggable alignment frame, runs captures,
 * shows each stored photo for a while, and moves a roster column from quick keys, scanned codes
 * and codes read from the camera. Opening and closing the video pass through timed animation
 * phases: m_videoTag names the state being entered, and a disabled video switch means that phase
 * has not ended. While the window is busy with a capture, a preview or an operator prompt, codes,
 * moves and capture keys are kept in m_intents. carryOutKept then runs them in their order, driven
 * by m_keptTimer and by the ends of opening, preview and capture. runCapture does the capture
 * itself and calls back into the host methods further down.
 */
#include "capture/fChildCatch.h"

#include "base/Environment.h"
#include "base/Failure.h"
#include "base/InputChecks.h"
#include "base/Numbers.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "capture/CaptureDevice.h"
#include "capture/FaceGuide.h"
#include "capture/FaceTracker.h"
#include "capture/Hooks.h"
#include "capture/RosterColumn.h"
#include "capture/VideoCaptureControl.h"
#include "datasource/OwnDatabases.h"
#include "datasource/RunSql.h"
#include "datasource/ValueText.h"
#include "settings/AppSettings.h"
#include "ui/ChildPlacement.h"
#include "ui/CueSound.h"
#include "ui/OperatorDialogs.h"
#include "ui/SpinPair.h"
#include "ui/WorkingFiles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTimer>

#include <shapekit/PictureBox.h>
#include <shapekit/Shapekit.h>
#include <snapwell/Snapwell.h>

#include <utility>

namespace kelvora {
namespace {

// Status texts for the video states; setStatus stores each as m_statusBase, and later comparisons
// with it tell whether a newer text has replaced it.
const UiText kStatusClosed{KV_T("· 提示信息：视频为关闭状态，请打开后捕捉拍照。")};
const UiText kStatusOpening{KV_T("· 提示信息：视频正在打开请稍后......")};
const UiText kStatusOpen{KV_T("· 提示信息：视频为打开状态，可以捕捉拍照。")};
const UiText kStatusClosing{KV_T("· 提示信息：视频正在关闭请稍后......")};
// The camera stopped answering while the video was on: it closes all the same.
const UiText kStatusClosingLost{KV_T("· 提示信息：未检测到视频设备，视频正在关闭请稍后......")};
const UiText kStatusClosedLost{
    KV_T("· 提示信息：未检测到视频设备，视频已关闭，请确认视频设备后再打开。")};
// Shown when the hold time is rejected or when clearing the capture history fails.
const UiText kOptionsFailed{KV_T("选项设置失败")};
// Shown by cameraStopped after a fully open video has closed by itself.
const UiText kCameraStopped{KV_T("视频设备已停止工作，视频已关闭。请确认视频设备后再打开视频。")};
// From the capture key until the photo is stored.
const UiText kStatusCapturing{KV_T("· 提示信息：正在捕捉……")};
// Set while framesAroundPress runs; the next text is set from openingDone until eyesReady()
// answers true.
const UiText kStatusChoosing{KV_T("· 提示信息：正在选取最佳画面……")};
const UiText kStatusPreparingEyes{KV_T("· 提示信息：正在准备人脸特征点……")};
// A capture key that was not carried out, and why.
const UiText kNotCapturedClosed{KV_T("· 提示信息：视频为关闭状态，未捕捉。")};
const UiText kNotCapturedOpening{KV_T("· 提示信息：视频正在打开，未捕捉。")};
const UiText kNotCapturedClosing{KV_T("· 提示信息：视频正在关闭，未捕捉。")};
const UiText kNotCapturedPreview{KV_T("· 提示信息：正在预览，未捕捉。")};
const UiText kNotCapturedCapturing{KV_T("· 提示信息：正在捕捉，未再次捕捉。")};
// Filled in carryOutKept with a kept code whose lookup failed, when captures kept behind it were
// dropped.
const UiText kNotCapturedLostCode{KV_T("· 提示信息：编号“%1”未找到记录，随后的捕捉拍照未执行。")};

// The progress line is counted again this often while the window is open.
constexpr int kProgressEveryMs = 60 * 1000;
// How often what was kept under a box looks whether the window is free.
constexpr int kKeptEveryMs = 100;
// How often the window looks whether the eye model is read.
constexpr int kEyesEveryMs = 50;

// The frame's cursors: ready to drag, and dragging.
const Qt::CursorShape kFrameCursor = Qt::OpenHandCursor;
const Qt::CursorShape kFrameDragCursor = Qt::ClosedHandCursor;

// Named and one-shot; the parent deletes it.
QTimer* singleShotTimer(QObject* parent, const char* name)
{
    auto* t = new QTimer(parent);
    t->setObjectName(QLatin1String(name));
    t->setSingleShot(true);
    return t;
}

// One default-constructed instance for the whole program; ScopedCaptureTimings swaps it for the
// length of a scope.
CaptureTimings& timingsInForce()
{
    static CaptureTimings t;
    return t;
}

} // namespace

const CaptureTimings& captureTimings()
{
    return timingsInForce();
}

// Installs the given timings and keeps the ones in force; the destructor puts those back, so
// nested scopes unwind in reverse order.
ScopedCaptureTimings::ScopedCaptureTimings(const CaptureTimings& timings)
    : m_previous(std::exchange(timingsInForce(), timings))
{
}

ScopedCaptureTimings::~ScopedCaptureTimings()
{
    timingsInForce() = m_previous;
}

// Builds every widget at fixed pixel positions. buildVideoArea must run before setStatus and
// before m_frame is used, because it creates m_status and m_frame. buildOptionsPanel must run
// before lockOptions.
fChildCatch::fChildCatch(QWidget* console, cSnapwell* snapping)
    : QWidget(console, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_snapping(snapping)
{
    setObjectName(QStringLiteral("fChildCatch"));
    // Once closeEvent accepts, Qt deletes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kvTr("Tarnivel系统(捕捉拍照窗口)"));
    // Glued to the console while they touch.
    if (m_snapping)
        m_snapping->AddWindow(this, console);
    placeBesideConsole(this, console);

    auto* outer = new QGroupBox(this);
    outer->setGeometry(20, 35, 960, 550);
    auto* videoGroup = new QGroupBox(outer);
    videoGroup->setGeometry(8, 12, 665, 533);
    m_dataColumn = new QGroupBox(kvTr("拍照数据栏"), outer);
    m_dataColumn->setObjectName(QStringLiteral("dataColumn"));
    m_dataColumn->setGeometry(680, 12, 272, 533);
    m_column = new RosterColumn(m_dataColumn);
    m_column->setGeometry(0, 16, 272, 374);

    // The opening and closing timers end the animation phases. The sound timer puts back the
    // status that the sound message replaced. The preview timer ends a photo's display.
    m_openingTimer = singleShotTimer(this, "openingTimer");
    m_closingTimer = singleShotTimer(this, "closingTimer");
    m_soundTimer = singleShotTimer(this, "soundTimer");
    m_previewTimer = singleShotTimer(this, "previewTimer");
    connect(m_previewTimer, &QTimer::timeout, this, [this] { previewDone(); });
    connect(m_openingTimer, &QTimer::timeout, this, [this] { runGuarded([&] { openingDone(); }); });
    connect(m_closingTimer, &QTimer::timeout, this, [this] { runGuarded([&] { closingDone(); }); });
    connect(m_soundTimer, &QTimer::timeout, this, [this] {
        setStatus(m_savedStatus);
        m_soundSwitch->setEnabled(true);
    });
    // When it fires, showCodeMessage with an empty text puts back m_statusBase.
    m_codeMessageTimer = singleShotTimer(this, "codeMessageTimer");
    connect(m_codeMessageTimer, &QTimer::timeout, this, [this] { showCodeMessage(QString()); });
    // These three repeat; the ones above fire once.
    m_keptTimer = new QTimer(this);
    m_keptTimer->setObjectName(QStringLiteral("keptTimer"));
    m_keptTimer->setInterval(kKeptEveryMs);
    connect(m_keptTimer, &QTimer::timeout, this, [this] { runGuarded([&] { carryOutKept(); }); });
    m_eyesTimer = new QTimer(this);
    m_eyesTimer->setObjectName(QStringLiteral("eyesTimer"));
    m_eyesTimer->setInterval(kEyesEveryMs);
    connect(m_eyesTimer, &QTimer::timeout, this, [this] { runGuarded([&] { eyesChecked(); }); });
    m_progressTimer = new QTimer(this);
    m_progressTimer->setObjectName(QStringLiteral("progressTimer"));
    m_progressTimer->setInterval(kProgressEveryMs);
    connect(m_progressTimer, &QTimer::timeout, this,
            [this] { runGuarded([&] { updateProgress(); }); });
    // A code typed into the column counts as not from the camera, so the repeat filter in
    // lookUpCode does not apply to it.
    connect(m_column, &RosterColumn::codeEntered, this,
            [this](const QString& code) { runGuarded([&] { lookUpCode(code, false); }); });

    buildVideoArea(videoGroup);
    setStatus(kStatusClosed);
    // Global quick keys reach ExecutionQuick, which drops them unless OptionQuick is set.
    m_keyHook = std::make_unique<KeyHook>([this](QuickAction action, MoveDirection direction) {
        runGuarded([&] { ExecutionQuick(action, direction); });
    });
    // A card scanned while a box waits must not answer it.
    m_bursts = std::make_unique<ScannerBursts>(
        [this](const QString& code) { runGuarded([&] { lookUpCode(code, false); }); },
        [] {
            // True only when scan lookup is on, the roster is in use and an operator prompt is
            // open, all three together.
            const AppSettings& s = settings();
            return s.Scan.ScanFind && s.rosterMode() && operatorPromptOpen();
        });
    buildOptionsPanel();
    // Fills the panel from the settings and disables it, leaving only the Edit button usable.
    lockOptions();
    m_frame->setCursor(kFrameCursor);
    m_preview->hide();
    // placeVideoControl centres the video; shapeAlignmentFrame hides the frame and disables the
    // capture button until the video is open.
    placeVideoControl();
    shapeAlignmentFrame();
    SetFrame4();
    // Shows the first count at once and starts the one-minute timer, when progress display is on.
    updateProgress();
}

fChildCatch::~fChildCatch() = default;

void fChildCatch::buildVideoArea(QWidget* videoGroup)
{
    m_area = new QWidget(videoGroup);
    m_area->setObjectName(QStringLiteral("videoArea"));
    m_area->setGeometry(9, 16, 650, 490);
    m_area->setAutoFillBackground(true);
    QPalette p = m_area->palette();
    p.setColor(QPalette::Window, QColor(88, 88, 88));
    m_area->setPalette(p);

    // Not sized by itself: placeVideoControl sets its size from CapWidth and CapHeight.
    m_video = new VideoCaptureControl(m_area);
    m_video->setObjectName(QStringLiteral("videoControl"));
    m_video->setAutoSize(false);
    m_video->setBackgroundColor(QColor(33, 33, 33));
    m_video->hide();
    connect(m_video, &VideoCaptureControl::cameraStopped, this,
            [this] { runGuarded([&] { cameraStopped(); }); });

    m_animation = new QLabel(m_area);
    m_animation->setObjectName(QStringLiteral("animation"));
    m_animation->setGeometry(2, 2, 640, 480);
    // Loaded now so the first frame is ready when the video is opened.
    loadAnimation(QStringLiteral("OpenFlashTmp.gif"));
    // The animations name a change under way; a closed video shows none.
    m_animation->hide();

    m_preview = new QLabel(m_area);
    m_preview->setObjectName(QStringLiteral("previewPicture"));

    m_frame = new shapekit::PictureBox(m_area);
    m_frame->setObjectName(QStringLiteral("alignmentFrame"));
    // eventFilter turns a left press on the frame into a drag.
    m_frame->installEventFilter(this);

    // The face guidance's hint and button lie over the picture's top edge.
    m_faceHint = new QLabel(m_area);
    m_faceHint->setObjectName(QStringLiteral("faceHint"));
    m_faceHint->setGeometry(8, 8, 300, 26);
    m_faceHint->setStyleSheet(QStringLiteral(
        "background: rgba(0, 0, 0, 140); color: white; padding: 2px 8px; font-size: 14px;"));
    m_faceHint->hide();
    m_faceButton = new QPushButton(kvTr("人脸对框"), m_area);
    m_faceButton->setObjectName(QStringLiteral("faceButton"));
    // Right-aligned with an 8-pixel margin: in a 650-pixel area it starts at x = 650 − 92 = 558.
    m_faceButton->setGeometry(m_area->width() - 92, 8, 84, 26);
    m_faceButton->setFocusPolicy(Qt::NoFocus);
    m_faceButton->hide();
    connect(m_faceButton, &QPushButton::clicked, this,
            [this] { runGuarded([&] { frameToFace(); }); });

    // The progress line lies over the picture's bottom edge.
    m_progressLine = new QLabel(m_area);
    m_progressLine->setObjectName(QStringLiteral("progressLine"));
    // For a 650 × 490 area this is y = 456 and width 634.
    m_progressLine->setGeometry(8, m_area->height() - 34, m_area->width() - 16, 26);
    m_progressLine->setStyleSheet(m_faceHint->styleSheet());
    m_progressLine->hide();

    // The status line and the three buttons sit below the picture, in the group rather than the
    // area.
    m_status = new QLabel(videoGroup);
    m_status->setObjectName(QStringLiteral("statusLine"));
    m_status->setGeometry(9, 508, 400, 22);
    m_soundSwitch = new QPushButton(kvTr("打开音效"), videoGroup);
    m_soundSwitch->setObjectName(QStringLiteral("soundSwitch"));
    m_soundSwitch->setGeometry(412, 507, 78, 24);
    m_videoSwitch = new QPushButton(kvTr("打开视频"), videoGroup);
    m_videoSwitch->setObjectName(QStringLiteral("videoSwitch"));
    m_videoSwitch->setGeometry(494, 507, 78, 24);
    m_capture = new QPushButton(kvTr("捕捉拍照"), videoGroup);
    m_capture->setObjectName(QStringLiteral("captureButton"));
    m_capture->setGeometry(576, 507, 82, 24);
    connect(m_soundSwitch, &QPushButton::clicked, this,
            [this] { runGuarded([&] { soundSwitchClicked(); }); });
    connect(m_videoSwitch, &QPushButton::clicked, this,
            [this] { runGuarded([&] { videoSwitchClicked(); }); });
    connect(m_capture, &QPushButton::clicked, this,
            [this] { runGuarded([&] { captureClicked(); }); });
}

QString fChildCatch::workingFile(const QString& name) const
{
    // Every working file lives under tmp/ in the station folder.
    return StationFolder::file(QStringLiteral("tmp/") + name);
}

void fChildCatch::loadAnimation(const QString& name)
{
    // A stopped movie shows its first frame.
    m_movie = std::make_unique<QMovie>(fileInUiLanguage(workingFile(name)));
    // CacheAll keeps the decoded frames, so restarting the movie for each phase does not read the
    // file again.
    m_movie->setCacheMode(QMovie::CacheAll);
    m_animation->setMovie(m_movie.get());
    m_movie->jumpToFrame(0);
}

void fChildCatch::placeVideoControl()
{
    const AppSettings& s = settings();
    // Centred with 5 pixels allowed: for a 650 × 490 area and a 640 × 480 capture it lands at (2,
    // 2), where the animation label lies.
    m_video->setGeometry((m_area->width() - s.CapWidth - 5) / 2,
                         (m_area->height() - s.CapHeight - 5) / 2, s.CapWidth, s.CapHeight);
}

void fChildCatch::shapeAlignmentFrame()
{
    const AppSettings& s = settings();
    m_frame->hide();
    m_capture->setEnabled(false);
    // The gap lies on both sides: a gap of 10 and a width of 300 give w = 320, centred at x = (650
    // − 320) / 2 = 165.
    const int w = 2 * s.ProofreadFrameGap + s.ProofreadFrameWidth;
    const int h = 2 * s.ProofreadFrameGap + s.ProofreadFrameHeight;
    m_frame->setGeometry((m_area->width() - w) / 2, (m_area->height() - h) / 2, w, h);
    m_frame->fill(colourFromSetting(s.ProofreadFrameColor));
    Shapekit().ShapeMe(s.ProofreadFrameGap, s.ProofreadFrameColor, true, m_frame);
}

QString fChildCatch::statusText() const
{
    // This is the text on show, which may be a code message rather than m_statusBase.
    return m_status->text();
}

void fChildCatch::setStatus(const QString& text)
{
    // A code's message stays for its time; the line then says what is so.
    m_statusBase = text;
    if (!m_codeMessageTimer->isActive())
        m_status->setText(text);
}

void fChildCatch::showHint(const QString& text)
{
    // Ends any code message so that the hint shows at once.
    m_codeMessageTimer->stop();
    setStatus(text);
}

void fChildCatch::SetFrame4()
{
    // Rebuilds the roster column from its data.
    m_column->rebuild();
}

// ---- video switch ----

bool fChildCatch::deviceAnswers()
{
    // Saving one test frame is the check that the camera answers; only a Failure counts as no
    // answer, and any other exception passes through.
    try {
        m_video->saveFrame(workingFile(QStringLiteral("TestVideo.bmp")));
        return true;
    } catch (const Failure&) {
        return false;
    }
}

void fChildCatch::videoSwitchClicked()
{
    // Opening starts only if a test frame can be saved; the video control itself is shown later,
    // by openingDone.
    if (m_videoTag == QLatin1String("Close")) {
        if (!deviceAnswers()) {
            showError(kNoVideoDevice);
            return;
        }
        // Cleared so that closingDone later shows the plain closed text.
        m_deviceLost = false;
        PlayCueSound(workingFile(QStringLiteral("OpenSoundTmp.wav")), m_soundTag);
        m_videoTag = QStringLiteral("Open");
        m_videoSwitch->setText(kvTr("关闭视频"));
        // Disabled so the opening phase cannot be cut short; fullyOpen stays false until
        // openingDone re-enables it.
        m_videoSwitch->setEnabled(false);
        m_openingTimer->start(captureTimings().opening);
        m_animation->show();
        m_animation->raise();
        m_movie->start();
        setStatus(kStatusOpening);
    } else {
        // A camera that went away must not keep the video, and so the
        // window, open: the test only decides what the hint line says.
        closeVideo(!deviceAnswers());
    }
}

void fChildCatch::closeVideo(bool deviceLost)
{
    m_deviceLost = deviceLost;
    PlayCueSound(workingFile(QStringLiteral("CloseSoundTmp.wav")), m_soundTag);
    // Preview, guidance and code reading end before the video hides. The frame feed is cut before
    // the reader is destroyed, so framePainted cannot offer a picture to it.
    endPreview();
    stopGuidance();
    disconnect(m_codeFeed);
    m_codes.reset();
    m_eyesTimer->stop();
    m_preparingEyes = false;
    m_frame->hide();
    m_capture->setEnabled(false);
    m_video->setKeepRecent(false);
    m_videoTag = QStringLiteral("Close");
    m_videoSwitch->setText(kvTr("打开视频"));
    // Disabled until closingDone, which makes whyNoCapture answer "closing" in the meantime.
    m_videoSwitch->setEnabled(false);
    m_video->hide();
    m_animation->show();
    m_animation->raise();
    m_movie->start();
    setStatus(m_deviceLost ? kStatusClosingLost : kStatusClosing);
    m_closingTimer->start(captureTimings().closing);
    // Codes kept meanwhile still move the roster; captures are said.
    carryOutKept();
}

void fChildCatch::cameraStopped()
{
    // Only a video that is fully open closes by itself; opening and closing
    // end on their own.
    if (m_videoTag != QLatin1String("Open") || !m_videoSwitch->isEnabled())
        return;
    if (busy()) {
        // A capture or a question first: the video closes right after. One
        // look is enough however often the camera said so meanwhile.
        if (!std::exchange(m_stopWaiting, true))
            QTimer::singleShot(200, this, [this] {
                m_stopWaiting = false;
                runGuarded([&] { cameraStopped(); });
            });
        return;
    }
    closeVideo(true);
    showError(kCameraStopped);
}

void fChildCatch::openingDone()
{
    // The animation still lies on top until it is hidden below.
    m_video->show();
    // The eye model takes a second to read: read while the operator frames.
    const AppSettings& s = settings();
    // Until it is read a capture would wait for it with the window frozen:
    // the capture key waits instead, and the window says why.
    m_preparingEyes =
        (FaceCheckMode(s.Face.FaceCheck) != FaceCheckMode::Off || s.Quality.BestFrame) &&
        !eyesReady();
    m_video->setKeepRecent(s.Quality.BestFrame);
    startGuidance();
    startReadingCodes();
    m_animation->hide();
    // The next change is a close, so its animation is loaded now.
    loadAnimation(QStringLiteral("CloseFlashTmp.gif"));
    setStatus(m_preparingEyes ? kStatusPreparingEyes : kStatusOpen);
    if (m_preparingEyes)
        m_eyesTimer->start();
    // Must come before refreshCaptureButton: the switch being enabled is what makes fullyOpen
    // true.
    m_videoSwitch->setEnabled(true);
    refreshCaptureButton();
    m_frame->show();
    m_frame->raise();
    // Intents kept while the video was opening go on now.
    carryOutKept();
}

void fChildCatch::eyesChecked()
{
    if (!m_preparingEyes || !eyesReady())
        return;
    m_eyesTimer->stop();
    m_preparingEyes = false;
    // The status is replaced only if nothing newer has replaced the preparing text.
    if (m_statusBase == kStatusPreparingEyes)
        setStatus(kStatusOpen);
    refreshCaptureButton();
    carryOutKept();
}

void fChildCatch::closingDone()
{
    m_animation->hide();
    // Ready for the next opening.
    loadAnimation(QStringLiteral("OpenFlashTmp.gif"));
    setStatus(m_deviceLost ? kStatusClosedLost : kStatusClosed);
    m_videoSwitch->setEnabled(true);
}

void fChildCatch::soundSwitchClicked()
{
    // The message shows for the soundMessage time; the timer then puts back the saved status and
    // re-enables the switch. The switch stays disabled in between so that a second click cannot
    // save the sound message as the status.
    m_soundTimer->start(captureTimings().soundMessage);
    m_savedStatus = m_statusBase;
    if (m_soundTag == QLatin1String("Close")) {
        m_soundTag = QStringLiteral("Open");
        m_soundSwitch->setText(kvTr("关闭音效"));
        setStatus(kvTr("· 提示信息：音效已经打开，你将会听到声音效果。"));
    } else {
        m_soundTag = QStringLiteral("Close");
        m_soundSwitch->setText(kvTr("打开音效"));
        setStatus(kvTr("· 提示信息：音效已经关闭，你将不会听到声音效果。"));
    }
    m_soundSwitch->setEnabled(false);
}

// ---- alignment frame ----

bool fChildCatch::eventFilter(QObject* watched, QEvent* event)
{
    // The closed hand is set before DragMe and the open hand after it. Returning true keeps the
    // press from the frame itself.
    if (watched == m_frame && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_frame->setCursor(kFrameDragCursor);
        Shapekit().DragMe(m_frame);
        m_frame->setCursor(kFrameCursor);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void fChildCatch::keyPressEvent(QKeyEvent* event)
{
    const AppSettings& s = settings();
    // A FaceKey of 0 means no key is set; the key also does nothing without running guidance.
    if (m_guidance && s.Face.FaceKey != 0 && virtualKeyOf(*event) == s.Face.FaceKey) {
        runGuarded([&] { frameToFace(); });
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- face guidance ----

void fChildCatch::startGuidance()
{
    const FaceOptions& o = settings().Face;
    // Does nothing when the option is off or guidance already runs.
    if (!o.FaceGuide || m_guidance)
        return;
    try {
        m_guidance = std::make_unique<FaceGuidance>(
            m_video, [this] { return captureGeometry(); },
            [this](QPoint topLeft) { m_frame->move(topLeft); });
    } catch (const Failure&) {
        // Without the face model the window works as without guidance.
        m_faceHint->setText(kvTr("人脸检测不可用"));
        m_faceHint->show();
        m_faceHint->raise();
        return;
    }
    m_guidance->setRules(faceRules(o));
    // 0 turns hands-free capture off; otherwise the steady time is passed on.
    m_guidance->setHandsFree(o.FaceHandsFree ? o.FaceSteadyTime : 0);
    connect(m_guidance.get(), &FaceGuidance::hintChanged, this, [this](const QString& hint) {
        m_faceHint->setText(hint);
        m_faceHint->setVisible(!hint.isEmpty());
        m_faceHint->raise();
    });
    connect(m_guidance.get(), &FaceGuidance::captureWanted, this,
            [this] { runGuarded([&] { handsFreeCapture(); }); });
    m_faceButton->show();
    m_faceButton->raise();
}

void fChildCatch::stopGuidance()
{
    m_guidance.reset();
    m_faceHint->hide();
    m_faceButton->hide();
}

void fChildCatch::frameToFace()
{
    // Ignored during a capture, a preview or a prompt, and while the frame is hidden.
    if (!m_guidance || busy() || !m_frame->isVisible())
        return;
    m_guidance->frameToFace();
}

void fChildCatch::handsFreeCapture()
{
    // Once per record: the record (or the typed name) captured last is not
    // captured again while the subject stays.
    const CaptureInput input = captureInput();
    QString record = input.directName.trimmed();
    if (input.rosterMode) {
        const db::RecordSet* r = currentRecord();
        record = r ? QVariant(r->currentKey().values).toStringList().join(QChar(0x1f)) : QString();
    }
    const bool ready =
        !record.isEmpty() && record != m_handsFreeDone && !busy() && m_capture->isEnabled();
    if (ready) {
        m_handsFreeDone = record;
        captureClicked();
    }
    // Re-armed whether or not a capture was taken.
    m_guidance->rearm();
}

// ---- card codes ----

void fChildCatch::startReadingCodes()
{
    // Started only when scan lookup is on, and never twice.
    if (!settings().Scan.ScanFind || m_codes)
        return;
    m_codes = std::make_unique<CardCodeReader>(
        [this](const QString& code) { runGuarded([&] { lookUpCode(code, true); }); });
    // The connection is kept so that closeVideo can cut it.
    m_codeFeed = connect(m_video, &VideoCaptureControl::framePainted, this, [this] {
        // Pictures under a question or a capture would only be dropped.
        if (m_codes && !busy())
            m_codes->offer(m_video->livePicture());
    });
}

void fChildCatch::lookUpCode(const QString& code, bool fromCamera)
{
    const AppSettings& s = settings();
    if (!s.Scan.ScanFind || !s.rosterMode())
        return;
    // The card still in front of the camera is the pupil already found.
    if (fromCamera && !m_codeFilter.fresh(code))
        return;
    // Codes also wait when other intents are already kept, so they never jump ahead of keys
    // pressed earlier.
    if (busy() || !m_intents.isEmpty()) {
        // Under a question, a capture or its preview the roster stays on the
        // record being captured; the code moves it once that is over, in
        // order with the keys that came with it.
        m_intents.keepCode(code, fromCamera);
        kept();
        return;
    }
    lookUpNow(code);
}

CodeLookup fChildCatch::lookUpNow(const QString& code)
{
    const CodeLookup result = m_column->findCode(code);
    showCodeMessage(lookupMessage(result, code));
    // A found pupil lets a new capture key be kept: see captureKey.
    if (result == CodeLookup::Found)
        m_intents.pupilChanged();
    return result;
}

void fChildCatch::showCodeMessage(const QString& text)
{
    // An empty text ends the message early and puts back m_statusBase.
    if (text.isEmpty()) {
        m_codeMessageTimer->stop();
        m_status->setText(m_statusBase);
        return;
    }
    m_status->setText(text);
    // Each message restarts the timer, so only the latest one counts.
    m_codeMessageTimer->start(captureTimings().codeMessage);
}

// ---- progress ----

void fChildCatch::updateProgress()
{
    const AppSettings& s = settings();
    // Turning the option off stops the timer; a later call with the option on starts it again.
    if (!s.Scan.ShowProgress) {
        m_progressTimer->stop();
        m_progressLine->hide();
        return;
    }
    // A count's error boxes must not come up under a question or a capture;
    // the next update catches up.
    if (m_capturing || operatorPromptOpen())
        return;
    m_progressLine->setText(progressText(m_progress.figures(s), clock().now()));
    m_progressLine->show();
    m_progressLine->raise();
    // Started by the first count that is shown.
    if (!m_progressTimer->isActive())
        m_progressTimer->start();
}

// ---- options panel ----

void fChildCatch::buildOptionsPanel()
{
    m_options = new QGroupBox(kvTr("选项设置"), m_dataColumn);
    m_options->setObjectName(QStringLiteral("optionsPanel"));
    m_options->setGeometry(8, 394, 256, 134);
    auto row = [this](const QString& caption, int y) {
        auto* l = new QLabel(caption, m_options);
        l->setGeometry(8, y, 120, 20);
        return l;
    };
    row(kvTr("快捷捕捉拍照方式："), 18);
    row(kvTr("储存照片覆盖提示："), 40);
    row(kvTr("照片预览停留设置："), 62);
    auto radio = [this](const QString& caption, const char* name, int x, int y) {
        auto* r = new QRadioButton(caption, m_options);
        r->setObjectName(QLatin1String(name));
        r->setGeometry(x, y, 58, 20);
        return r;
    };
    m_quickOn = radio(kvTr("启用"), "quickOn", 128, 18);
    m_quickOff = radio(kvTr("不启用"), "quickOff", 190, 18);
    m_coverOn = radio(kvTr("提示"), "coverOn", 128, 40);
    m_coverOff = radio(kvTr("不提示"), "coverOff", 190, 40);
    // Two groups: the radio buttons share one parent.
    auto* quick = new QButtonGroup(m_options);
    quick->addButton(m_quickOn);
    quick->addButton(m_quickOff);
    auto* cover = new QButtonGroup(m_options);
    cover->addButton(m_coverOn);
    cover->addButton(m_coverOff);

    auto* hold = new SpinPair(QStringLiteral("hold"), 1, 1, 10, m_options);
    hold->setGeometry(128, 62, 58, 20);
    m_holdBox = hold->box();
    m_holdSpin = hold->spin();
    auto* seconds = new QLabel(kvTr("秒"), m_options);
    seconds->setGeometry(190, 62, 20, 20);

    m_clearHistory = new QCheckBox(kvTr("清空采集历史记录"), m_options);
    m_clearHistory->setObjectName(QStringLiteral("clearHistory"));
    m_clearHistory->setGeometry(8, 84, 160, 20);
    m_edit = new QPushButton(kvTr("修改"), m_options);
    m_edit->setObjectName(QStringLiteral("optionsEdit"));
    m_edit->setGeometry(96, 104, 72, 26);
    m_apply = new QPushButton(kvTr("完成"), m_options);
    m_apply->setObjectName(QStringLiteral("optionsApply"));
    m_apply->setGeometry(176, 104, 72, 26);
    connect(m_edit, &QPushButton::clicked, this, [this] { editOptions(); });
    connect(m_apply, &QPushButton::clicked, this, [this] { runGuarded([&] { applyOptions(); }); });
}

void fChildCatch::setOptionsEnabled(bool on)
{
    // Every child of the panel except Edit.
    for (QWidget* w : m_options->findChildren<QWidget*>())
        if (w != m_edit)
            w->setEnabled(on);
}

// Reloads every control from the settings, which discards edits that were not applied.
void fChildCatch::lockOptions()
{
    setOptionsEnabled(false);
    m_edit->setEnabled(true);
    const AppSettings& s = settings();
    m_quickOn->setChecked(s.OptionQuick);
    m_quickOff->setChecked(!s.OptionQuick);
    m_coverOn->setChecked(s.OptionCover);
    m_coverOff->setChecked(!s.OptionCover);
    m_clearHistory->setChecked(s.OptionClear);
    // Milliseconds to whole seconds: 3000 gives 3 and 2500 gives 2.
    const int seconds = s.OptionEzToPicTime / 1000;
    m_holdSpin->setValue(seconds);
    m_holdBox->setText(QString::number(seconds));
}

void fChildCatch::editOptions()
{
    setOptionsEnabled(true);
    m_edit->setEnabled(false);
}

void fChildCatch::applyOptions()
{
    m_edit->setEnabled(true);
    // When CheckNumberRange rejects the text, nothing is stored and the panel stays editable.
    if (!CheckNumberRange(m_holdBox->text(), 10, 1, kvTr("照片预览停留时间(单位：秒)"))) {
        showError(kOptionsFailed);
        return;
    }
    AppSettings& s = settings();
    // Seconds become milliseconds, with halves rounded to even: "3" gives 3000.
    s.OptionEzToPicTime =
        static_cast<qint32>(roundHalfEven(leadingNumber(m_holdBox->text().trimmed()) * 1000));
    s.OptionQuick = m_quickOn->isChecked();
    s.OptionCover = m_coverOn->isChecked();
    switch (m_clearHistory->checkState()) {
    case Qt::Checked:
        s.OptionClear = true;
        // The hold time and both radio choices are already stored when this runs; a failure only
        // leaves the panel editable.
        try {
            RunSql(QStringLiteral("DELETE * FROM tab_history"), QStringLiteral("M"),
                   db::historyConnectionString());
        } catch (const Failure&) {
            showError(kOptionsFailed);
            return;
        }
        break;
    case Qt::Unchecked:
        s.OptionClear = false;
        break;
    // A partial check leaves OptionClear as it was.
    case Qt::PartiallyChecked:
        break;
    }
    setOptionsEnabled(false);
    m_edit->setEnabled(true);
    showNotice(kvTr("选项设置成功。"));
}

// ---- shortcuts ----

bool fChildCatch::busy() const
{
    // Intents that arrive while this is true are kept, not carried out.
    return m_capturing || m_previewTimer->isActive() || operatorPromptOpen();
}

bool fChildCatch::fullyOpen() const
{
    // True only between the end of the opening phase and the next closeVideo.
    return m_videoTag == QLatin1String("Open") && m_videoSwitch->isEnabled();
}

void fChildCatch::refreshCaptureButton()
{
    // Enabled only when fully open, with no capture, no preview on show and no eye model being
    // read.
    m_capture->setEnabled(fullyOpen() && !m_capturing && !m_previewTimer->isActive() &&
                          !m_preparingEyes);
}

void fChildCatch::ExecutionQuick(QuickAction action, MoveDirection direction)
{
    const AppSettings& s = settings();
    if (!s.OptionQuick)
        return;
    if (action == QuickAction::Capture) {
        captureKey();
        return;
    }
    // Only the four directions 0 to 3 are acted on.
    if (action != QuickAction::Move || int(direction) < 0 || int(direction) > 3)
        return;
    // A move under a question or during a capture would act on a record the
    // operator is not looking at: it waits its turn.
    if (busy() || !m_intents.isEmpty()) {
        m_intents.keepMove(direction);
        kept();
        return;
    }
    move(direction);
}

void fChildCatch::move(MoveDirection direction)
{
    const AppSettings& s = settings();
    // With the roster, each direction plays its own sound and presses the matching roster button.
    if (s.rosterMode()) {
        const char* sound = nullptr;
        RosterButton button = RosterButton::Next;
        switch (direction) {
        case MoveDirection::Next:
            sound = "NextSoundTmp.wav";
            button = RosterButton::Next;
            break;
        case MoveDirection::First:
            sound = "FirstSoundTmp.wav";
            button = RosterButton::First;
            break;
        case MoveDirection::Previous:
            sound = "PrevSoundTmp.wav";
            button = RosterButton::Previous;
            break;
        case MoveDirection::Last:
            sound = "LastSoundTmp.wav";
            button = RosterButton::Last;
            break;
        }
        // Stays null for a value outside the four cases.
        if (!sound)
            return;
        PlayCueSound(workingFile(QLatin1String(sound)), m_soundTag);
        m_intents.pupilChanged();
        m_column->navigate(button);
        return;
    }
    // Without the roster, Next moves to the name entry. Previous goes to the text entry only when
    // PhotoTextFlag is not "F". First and Last do nothing.
    if (direction == MoveDirection::Next) {
        PlayCueSound(workingFile(QStringLiteral("NextSoundTmp.wav")), m_soundTag);
        m_intents.pupilChanged();
        m_column->focusDirectName();
    } else if (direction == MoveDirection::Previous && s.PhotoTextFlag != QLatin1String("F")) {
        PlayCueSound(workingFile(QStringLiteral("PrevSoundTmp.wav")), m_soundTag);
        m_column->focusDirectText();
    }
}

QString fChildCatch::whyNoCapture() const
{
    // Close with the switch enabled means closed; Close with it disabled means closing; Open with
    // it disabled means opening.
    if (m_videoTag != QLatin1String("Open"))
        return m_videoSwitch->isEnabled() ? kNotCapturedClosed : kNotCapturedClosing;
    if (!m_videoSwitch->isEnabled())
        return kNotCapturedOpening;
    return {};
}

void fChildCatch::captureKey()
{
    if (const QString why = whyNoCapture(); !why.isEmpty()) {
        sayNotDone(why);
        return;
    }
    // A capture also waits behind the eye model and behind intents kept earlier.
    if (busy() || m_preparingEyes || !m_intents.isEmpty()) {
        // One capture per pupil: a second key with no code or move between
        // would take the same pupil again.
        if (!m_intents.keepCapture()) {
            // The preview text is chosen when a stored photo is on show and no capture runs.
            sayNotDone(m_previewTimer->isActive() && !m_capturing ? kNotCapturedPreview
                                                                  : kNotCapturedCapturing);
            return;
        }
        kept();
        return;
    }
    captureClicked();
}

void fChildCatch::kept()
{
    // The photo on show is stored already: its display makes way.
    if (m_previewTimer->isActive() && !m_capturing)
        m_previewTimer->start(0);
    // Polls every 100 ms, since a prompt closing sends no signal here.
    if (!m_keptTimer->isActive())
        m_keptTimer->start();
}

void fChildCatch::carryOutKept()
{
    // A capture carried out here ends by carrying out what is kept: the
    // loop below goes on with it.
    if (m_carryingOut)
        return;
    const QScopedValueRollback<bool> once(m_carryingOut, true);
    // Stops at the first moment the window is busy; the timer or the next end of a capture or
    // preview goes on from there.
    while (!m_intents.isEmpty() && !busy()) {
        // A capture waits for the eye model; codes and moves ahead of it have run already.
        if (m_intents.nextIsCapture() && m_preparingEyes)
            break;
        const KeptIntents::Intent intent = *m_intents.take();
        switch (intent.kind) {
        case KeptIntents::Intent::Kind::Code:
            // A code that cannot be looked up drops the captures kept behind it, so that they do
            // not take the pupil still shown; the operator hears this only when some were dropped.
            if (!settings().Scan.ScanFind || !settings().rosterMode() ||
                lookUpNow(intent.code) != CodeLookup::Found) {
                if (m_intents.dropCapturesOfLostCode() > 0)
                    sayNotDone(kNotCapturedLostCode.arg(intent.code));
            }
            break;
        case KeptIntents::Intent::Kind::Move:
            move(intent.direction);
            break;
        case KeptIntents::Intent::Kind::Capture:
            if (const QString why = whyNoCapture(); !why.isEmpty())
                sayNotDone(why);
            else
                captureClicked();
            break;
        }
    }
    // The timer runs only while something is kept.
    if (m_intents.isEmpty())
        m_keptTimer->stop();
    else if (!m_keptTimer->isActive())
        m_keptTimer->start();
}

void fChildCatch::sayNotDone(const QString& why)
{
    // Error sound, then the reason in the status line for the codeMessage time.
    PlayCueSound(workingFile(QStringLiteral("ErrorSoundTmp.wav")), m_soundTag);
    showCodeMessage(why);
}

void fChildCatch::captureClicked()
{
    // No nested capture, and none under a prompt.
    if (m_capturing || operatorPromptOpen())
        return;
    const db::RecordSet* record = settings().rosterMode() ? currentRecord() : nullptr;
    // Field 0 of the current record, read before the capture moves anything; it is empty outside
    // roster mode.
    const QString indexValue = record ? db::fieldText(*record, 0) : QString();
    m_intents.captureStarted();
    m_capture->setEnabled(false);
    setStatus(kStatusCapturing);
    bool stored = false;
    {
        // Also when a failure escapes the capture the window takes the next
        // one; this runs once m_capturing is back.
        const auto over = qScopeGuard([&] {
            m_intents.captureEnded(stored);
            // What the capture said in the line stays.
            if (fullyOpen() &&
                (m_statusBase == kStatusCapturing || m_statusBase == kStatusChoosing))
                setStatus(kStatusOpen);
            refreshCaptureButton();
        });
        // Destroyed before the guard, so m_capturing is false again when the guard refreshes the
        // button.
        const QScopedValueRollback<bool> capturing(m_capturing, true);
        // A failure escapes from here after the guard has run, and the progress step below is
        // skipped.
        stored = runCapture(*this, settings());
    }
    if (stored) {
        // Only a stored photo is counted.
        m_progress.photoStored(indexValue);
        // Once the capture is over: a count of the roster never holds it up.
        QTimer::singleShot(0, this, [this] { runGuarded([&] { updateProgress(); }); });
    }
    // What was asked for meanwhile goes on now; the stored photo's display
    // makes way for it.
    if (!m_intents.isEmpty() && m_previewTimer->isActive())
        m_previewTimer->start(0);
    carryOutKept();
}

// ---- capture host ----

CaptureInput fChildCatch::captureInput()
{
    return m_column->captureInput();
}

CaptureGeometry fChildCatch::captureGeometry()
{
    // Area size, video rectangle, frame rectangle and gap together: what runCapture and the face
    // guidance need to place the frame over the picture.
    return {m_area->size(), m_video->geometry(), m_frame->geometry(), settings().ProofreadFrameGap};
}

QImage fChildCatch::grabFrame()
{
    return m_video->grabFrame();
}

void fChildCatch::framesAroundPress(const std::function<void(const PressFrame&)>& arrived)
{
    setStatus(kStatusChoosing);
    m_video->framesAroundPress(arrived);
    // The capturing text comes back only if nothing has replaced the choosing text.
    if (m_statusBase == kStatusChoosing)
        setStatus(kStatusCapturing);
}

db::RecordSet* fChildCatch::currentRecord()
{
    return m_column->currentRecord();
}

void fChildCatch::showPreview(const QByteArray& bytes)
{
    // Loaded first: a photo that cannot be shown leaves the live picture.
    QPixmap photo;
    if (!photo.loadFromData(bytes))
        throw Failure(QStringLiteral("The photo could not be shown"));
    const QRect f = m_frame->geometry();
    // Centred at the frame's size: a 320 × 400 frame in a 650 × 490 area places it at (165, 45).
    m_preview->setGeometry((m_area->width() - f.width()) / 2, (m_area->height() - f.height()) / 2,
                           f.width(), f.height());
    m_preview->show();
    m_preview->raise();
    m_video->hide();
    m_frame->hide();
    m_capture->setEnabled(false);
    m_preview->setPixmap(photo);
    m_preview->resize(photo.size()); // the top-left corner stays
    // The window counts as busy until the timer fires previewDone.
    m_previewTimer->start(settings().OptionEzToPicTime);
}

void fChildCatch::endPreview()
{
    // Stopping the timer skips previewDone, so neither the video nor the frame is shown again
    // here.
    m_previewTimer->stop();
    m_preview->hide();
}

void fChildCatch::previewDone()
{
    m_preview->hide();
    // The picture and frame come back only if the video is still open.
    if (m_videoTag == QLatin1String("Open")) {
        m_video->show();
        m_frame->show();
        m_frame->raise();
    }
    refreshCaptureButton();
    carryOutKept();
}

void fChildCatch::clearDirectName()
{
    m_column->clearDirectName();
}

void fChildCatch::clearDirectText()
{
    m_column->clearDirectText();
}

void fChildCatch::clearCustomStampText()
{
    m_column->clearCustomStampText();
}

void fChildCatch::playCaptureSound()
{
    PlayCueSound(workingFile(QStringLiteral("CatchSoundTmp.wav")), m_soundTag);
}

// ---- window ----

void fChildCatch::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only a show asked for by the program places the window again beside the console.
    if (!event->spontaneous())
        placeBesideConsole(this, parentWidget());
}

void fChildCatch::closeEvent(QCloseEvent* event)
{
    // The video must be closed first; the tag is also Open during the opening phase.
    if (m_videoTag == QLatin1String("Open")) {
        showNotice(kCloseVideoFirst);
        event->ignore();
        return;
    }
    // From here quick keys no longer reach the window, and the console learns that no child window
    // is open.
    m_keyHook.reset();
    settings().OpenChildWindow = kNoChildWindow;
    m_column->dropResult();
    if (m_snapping)
        m_snapping->RemoveWindow(this);
    event->accept();
}

} // namespace kelvora
