#pragma once

#include "base/Texts.h"
#include "capture/CapturePipeline.h"
#include "capture/CaptureProgress.h"
#include "capture/CardCodes.h"
#include "capture/Hooks.h"
#include "capture/KeptIntents.h"
#include "capture/ScannerBursts.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMovie;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;
class cSnapwell;

namespace shapekit {
class PictureBox;
}

namespace kelvora {

class FaceGuidance;
class RosterColumn;
class VideoCaptureControl;

// How long the capture window's timed steps last, in milliseconds. Tests
// shorten them so that nothing waits.
struct CaptureTimings
{
    int opening = 2900;
    int closing = 2600;
    int soundMessage = 2000;
    int codeMessage = 4000; // a code's message in the status line
    bool operator==(const CaptureTimings&) const = default;
};
const CaptureTimings& captureTimings();

// While it lives, captureTimings() are `timings`; those in force before come
// back at its end.
class ScopedCaptureTimings
{
public:
    explicit ScopedCaptureTimings(const CaptureTimings& timings);
    ~ScopedCaptureTimings();
    ScopedCaptureTimings(const ScopedCaptureTimings&) = delete;
    ScopedCaptureTimings& operator=(const ScopedCaptureTimings&) = delete;

private:
    CaptureTimings m_previous;
};

inline const UiText kNoVideoDevice{KV_T("系统未检测到视频设备，请确认视频设备安装是否正确。")};
inline const UiText kCloseVideoFirst{KV_T("请点击“关闭视频”后，再次尝试退出系统。")};

// The capture window: video area on the left, the data column on the right.
class fChildCatch : public QWidget, public CaptureHost
{
    Q_OBJECT
public:
    // `snapping` glues the window to the console while they touch; a window
    // without a console (in tests) has none.
    fChildCatch(QWidget* console, cSnapwell* snapping);
    ~fChildCatch() override;

    // Rebuilds the data column for the current capture mode.
    void SetFrame4();
    // The shortcuts' entry: action 2 captures, action 7 moves in a direction.
    void ExecutionQuick(QuickAction action, MoveDirection direction);

    // "Open" while the video is open or opening, "Close" otherwise.
    QString videoTag() const { return m_videoTag; }
    QString soundTag() const { return m_soundTag; }
    QString statusText() const;
    VideoCaptureControl* videoControl() const { return m_video; }
    shapekit::PictureBox* alignmentFrame() const { return m_frame; }
    RosterColumn* rosterColumn() const { return m_column; }
    // The face guidance while the video is open with it switched on.
    FaceGuidance* faceGuidance() const { return m_guidance.get(); }
    // Moves the frame to the face on the live picture (the face key).
    void frameToFace();
    // Whether card codes are read from the live picture now.
    bool readingCodes() const { return m_codes != nullptr; }
    // The roster moved to the record of a card's code: from the camera the
    // same card held in front of it is looked up once. Under a capture, its
    // question or its preview the code is kept, in order with the keys, until
    // that is over.
    void lookUpCode(const QString& code, bool fromCamera);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildVideoArea(QWidget* videoGroup);
    void buildOptionsPanel();
    void placeVideoControl();
    void shapeAlignmentFrame();
    bool deviceAnswers();
    // A capture, its question, its preview or another box: what the
    // operator asks for meanwhile is kept.
    bool busy() const;
    // The video open and shown (not opening, not closing).
    bool fullyOpen() const;
    void refreshCaptureButton();
    void videoSwitchClicked();
    void closeVideo(bool deviceLost);
    // The camera failed or ended while the video was on.
    void cameraStopped();
    void openingDone();
    void closingDone();
    void soundSwitchClicked();
    void setStatus(const QString& text);
    void loadAnimation(const QString& name);
    QString workingFile(const QString& name) const;

    void lockOptions();
    void setOptionsEnabled(bool on);
    void editOptions();
    void applyOptions();

    void captureClicked();
    // A capture asked for by a key: carried out, kept, or said.
    void captureKey();
    void move(MoveDirection direction);
    CodeLookup lookUpNow(const QString& code);
    // Something was kept: a preview on screen makes way for it.
    void kept();
    void carryOutKept();
    // A key or scan not carried out: the error cue and the hint line.
    void sayNotDone(const QString& why);
    // Whether a capture key now would be carried out; otherwise why not.
    QString whyNoCapture() const;
    void eyesChecked();
    void startGuidance();
    void stopGuidance();
    void handsFreeCapture();
    void startReadingCodes();
    void showCodeMessage(const QString& text);
    void updateProgress();
    void previewDone();
    void endPreview();

    // What a capture asks of the window.
    CaptureInput captureInput() override;
    CaptureGeometry captureGeometry() override;
    QImage grabFrame() override;
    void framesAroundPress(const std::function<void(const PressFrame&)>& arrived) override;
    db::RecordSet* currentRecord() override;
    void showPreview(const QByteArray& photo) override;
    void clearDirectName() override;
    void clearDirectText() override;
    void clearCustomStampText() override;
    void playCaptureSound() override;
    db::HistoryLog& history() override { return m_history; }
    HeldRoster& roster() override { return m_roster; }
    void showHint(const QString& text) override;

    QWidget* m_area = nullptr;
    VideoCaptureControl* m_video = nullptr;
    shapekit::PictureBox* m_frame = nullptr;
    QLabel* m_animation = nullptr;
    std::unique_ptr<QMovie> m_movie;
    QLabel* m_preview = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_videoSwitch = nullptr;
    QPushButton* m_soundSwitch = nullptr;
    QPushButton* m_capture = nullptr;
    QGroupBox* m_dataColumn = nullptr;
    RosterColumn* m_column = nullptr;

    // Options panel.
    QGroupBox* m_options = nullptr;
    QRadioButton* m_quickOn = nullptr;
    QRadioButton* m_quickOff = nullptr;
    QRadioButton* m_coverOn = nullptr;
    QRadioButton* m_coverOff = nullptr;
    QLineEdit* m_holdBox = nullptr;
    QSpinBox* m_holdSpin = nullptr;
    QCheckBox* m_clearHistory = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_apply = nullptr;

    QTimer* m_openingTimer = nullptr;
    QTimer* m_closingTimer = nullptr;
    QTimer* m_soundTimer = nullptr;
    QTimer* m_previewTimer = nullptr;

    QString m_videoTag = QStringLiteral("Close");
    QString m_soundTag = QStringLiteral("Close");
    QString m_savedStatus;
    bool m_deviceLost = false;  // the last closing found no camera
    bool m_stopWaiting = false; // a camera's stop waits for the window to be free
    bool m_capturing = false;
    db::HistoryLog m_history;
    HeldRoster m_roster;
    std::unique_ptr<KeyHook> m_keyHook;
    std::unique_ptr<FaceGuidance> m_guidance;
    QLabel* m_faceHint = nullptr;
    QPushButton* m_faceButton = nullptr;
    QString m_handsFreeDone; // the record captured hands-free last
    std::unique_ptr<CardCodeReader> m_codes;
    QMetaObject::Connection m_codeFeed; // live pictures to the reader
    RepeatedCodeFilter m_codeFilter;
    KeptIntents m_intents;         // asked for while busy, carried out when free
    QTimer* m_keptTimer = nullptr; // for boxes that close outside a capture
    std::unique_ptr<ScannerBursts> m_bursts;
    bool m_preparingEyes = false; // the eye model is still being read
    bool m_carryingOut = false;
    QTimer* m_eyesTimer = nullptr;
    QTimer* m_codeMessageTimer = nullptr;
    QString m_statusBase;       // what the status line says under a code's message
    CaptureProgress m_progress; // this opening of the window
    QLabel* m_progressLine = nullptr;
    QTimer* m_progressTimer = nullptr;
    QPointer<cSnapwell> m_snapping;
};

} // namespace kelvora
