/*
 * Drives the capture window end to end under Qt Test by clicking its named child widgets, pressing
 * its keys and reading back its widget states, status line, stored photo files, roster database
 * and history table. Each test slot gets its own setup from init(): fresh settings, a temporary
 * station, fake message boxes and sound, a two-record SQLite roster, and a newly opened window;
 * cleanup() closes the video first and then deletes the window. Camera input is swapped per test
 * through CameraChoice or a scoped camera factory. Timings, the clock and the answers to message
 * boxes are set before the action they affect. Helpers such as state(), liveAgain() and history()
 * turn what the operator would see into plain values the checks can compare.
 */
#include <QtTest>

#include "base/Environment.h"
#include "base/Failure.h"
#include "capture/CameraChoice.h"
#include "capture/CaptureDevice.h"
#include "capture/CapturePipeline.h"
#include "capture/FaceGuide.h"
#include "capture/FaceTracker.h"
#include "capture/ImageFiles.h"
#include "capture/RosterColumn.h"
#include "capture/VideoCaptureControl.h"
#include "capture/fChildCatch.h"
#include "capture/tests/CardPictures.h"
#include "capture/tests/Portrait.h"
#include "capture/tests/TestVideos.h"
#include "datasource/BinaryFile.h"
#include "datasource/OwnDatabases.h"
#include "datasource/RecordSet.h"
#include "datasource/RunSql.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/FakeSound.h"
#include "testsupport/SequenceCamera.h"
#include "testsupport/TempStation.h"
#include "testsupport/TestPictures.h"
#include "testsupport/TestRoster.h"
#include "testsupport/UnpluggableCamera.h"
#include "ui/WorkingFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <shapekit/PictureBox.h>

#include <memory>

using namespace kelvora;

namespace {

// The status texts for the Closed, Opening, Open and Closing video states. kBitmap picks BMP in
// the file-format setting; the tests that compare stored pixels exactly use it, because JPEG would
// not keep the pixels unchanged.
const QString kClosed = QStringLiteral("· 提示信息：视频为关闭状态，请打开后捕捉拍照。");
const QString kOpening = QStringLiteral("· 提示信息：视频正在打开请稍后......");
const QString kOpen = QStringLiteral("· 提示信息：视频为打开状态，可以捕捉拍照。");
const QString kClosing = QStringLiteral("· 提示信息：视频正在关闭请稍后......");
const QString kBitmap = QStringLiteral("BMP  Windows 位图(*.bmp)");

using test::markedPicture;
using test::UnpluggableCamera;

// A Clock whose time only moves when a test assigns `at`. Installed through ScopedClock, it lets
// the card and progress tests step time by exact amounts, such as four seconds or to 09:20,
// without waiting.
class SetClock final : public Clock
{
public:
    // Returned unchanged by every now() call until the test sets it again; it is invalid until
    // first assigned.
    QDateTime at;
    QDateTime now() const override { return at; }
};

// The window as the pipeline sees it, but the photo it is asked to show is
// one that cannot be loaded.
class UnreadablePreview final : public CaptureHost
{
public:
    // Holds the window by reference, so the window must outlive this object. The test builds it on
    // the stack next to a window that stays open for the whole test.
    UnreadablePreview(CaptureHost& window, QByteArray broken)
        : m_window(window), m_broken(std::move(broken))
    {
    }
    CaptureInput captureInput() override { return m_window.captureInput(); }
    CaptureGeometry captureGeometry() override { return m_window.captureGeometry(); }
    QImage grabFrame() override { return m_window.grabFrame(); }
    db::RecordSet* currentRecord() override { return m_window.currentRecord(); }
    // Ignores the photo the pipeline hands over and shows m_broken instead. The pipeline therefore
    // meets a picture that fails to load, while every other call goes to the real window
    // unchanged.
    void showPreview(const QByteArray&) override { m_window.showPreview(m_broken); }
    void clearDirectName() override { m_window.clearDirectName(); }
    void clearDirectText() override { m_window.clearDirectText(); }
    void clearCustomStampText() override { m_window.clearCustomStampText(); }
    void playCaptureSound() override { m_window.playCaptureSound(); }
    db::HistoryLog& history() override { return m_window.history(); }
    HeldRoster& roster() override { return m_window.roster(); }
    void showHint(const QString& text) override { m_window.showHint(text); }

private:
    // Every override except showPreview forwards to this host, so the geometry, record, history
    // and roster seen by the pipeline are the real window's.
    CaptureHost& m_window;
    QByteArray m_broken;
};

} // namespace

// The test fixture. Members are rebuilt for each slot by init() and torn down by cleanup(), so no
// slot sees another's files, fakes or window.
class TestCaptureWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempStation> station;
    // Records each message box shown: its text, icon and title. It answers with whatever was set
    // through answer() or pressEnter(), and it runs the meanwhile() callbacks while a box is open,
    // which is how tests act "under a question".
    std::unique_ptr<test::FakeDialogs> fake;
    // Collects the paths of the sound files played, in order, so cue sequences can be compared as
    // lists.
    std::unique_ptr<test::FakeSound> sound;
    // All capture timings are zero for the fixture's whole life, so opening, closing and previews
    // advance without real delays. Tests that need a delay set their own ScopedCaptureTimings or
    // hold time.
    const ScopedCaptureTimings instant{{0, 0, 0}};
    // A QPointer, so it becomes null once the window is destroyed. Tests rely on this with
    // QTRY_VERIFY(window.isNull()) after close(), and cleanup() can delete it whether or not it is
    // still alive.
    QPointer<fChildCatch> window;

    // Looks up a widget by object name anywhere under the window. A wrong name or type yields
    // null, so the following call would crash rather than fail a check.
    template <typename T> T* child(const char* name)
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }
    // Sends a real left mouse click, so a disabled button ignores it just as it would for the
    // operator.
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Closed, Opening, Open or Closing, read off the window as the operator sees it.
    QString state()
    {
        // The video tag flips to Open as soon as opening starts, and the switch stays disabled
        // until the transition ends. So an Open tag with the switch disabled means Opening, and
        // any other tag with the switch disabled means Closing.
        const bool open = window->videoTag() == QLatin1String("Open");
        const bool switchOn = button("videoSwitch")->isEnabled();
        if (open)
            return switchOn ? QStringLiteral("Open") : QStringLiteral("Opening");
        return switchOn ? QStringLiteral("Closed") : QStringLiteral("Closing");
    }

    // Video open, photos stored as files under `photos`.
    void openVideoForFiles(const QString& format = QStringLiteral("JPEG 文件交换格式(*.jpg)"))
    {
        // Files go under the station's photos folder in the given format, at 300 DPI on both axes.
        // The name prefix and other text fields are left empty, so a record's photo is named from
        // its number alone, e.g. photos/S1.jpg.
        AppSettings& s = settings();
        s.EndSaveFlag = true;
        s.PhotoSaveFile = {station->file("photos"), format, QString(), QString(), QString()};
        s.PhotoWidthDPI = s.PhotoHeightDPI = 300;
        window->SetFrame4();
        click("videoSwitch");
        // Waits for the end of opening, not just its start. The capture button is checked
        // separately below, because it can lag behind the Open state.
        QTRY_COMPARE(state(), QStringLiteral("Open"));
        // With the check or the best picture on, the eye model is read first.
        QTRY_VERIFY_WITH_TIMEOUT(button("captureButton")->isEnabled(), 10000);
    }
    // Reads the first three columns of every history row. The moving tests check column 2, which
    // names the table, field and record written.
    QList<QVariantList> history()
    {
        auto rs = RunSql(QStringLiteral("SELECT * FROM tab_history"), QStringLiteral("M"),
                         db::historyConnectionString());
        QList<QVariantList> rows;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            rows << QVariantList{rs->value(0), rs->value(1), rs->value(2)};
        return rows;
    }
    // The history's check column, row by row.
    QStringList storeChecks()
    {
        QStringList outcomes;
        auto rs = RunSql(QStringLiteral("SELECT StoreCheck FROM tab_history"), QStringLiteral("M"),
                         db::historyConnectionString());
        // Checks the record set for null before each step, so a failed query gives an empty list
        // instead of a crash.
        for (rs->moveFirst(); rs && !rs->eof(); rs->moveNext())
            outcomes << rs->value(0).toString();
        return outcomes;
    }
    // Reads the photo column of the roster record with the given number. If no record matches, the
    // result depends on what value(0) returns on an empty set.
    QByteArray rosterPhoto(const QString& no)
    {
        auto rs = RunSql(QStringLiteral("SELECT photo FROM people WHERE no = '%1'").arg(no),
                         QStringLiteral("O"), settings().rDataBaseConnStr);
        return rs->value(0).toByteArray();
    }
    // The number column of the roster's current record, which is how every test tells where the
    // roster stands.
    QString currentNo() { return window->rosterColumn()->currentRecord()->value(0).toString(); }
    // The photo the last preview showed.
    QImage previewShown()
    {
        // Converted to RGB32 so it compares equal to pictureOf() and to crops of camera images,
        // whatever format the label's pixmap or the decoded file uses.
        return child<QLabel>("previewPicture")
            ->pixmap()
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    // Decodes stored photo bytes to RGB32. A null image comes back when the bytes are not a
    // picture, so a comparison against a real preview then fails.
    static QImage pictureOf(const QByteArray& photo)
    {
        return QImage::fromData(photo).convertToFormat(QImage::Format_RGB32);
    }
    // True once a capture has fully ended: the live video and the frame are back, capture is
    // enabled again, and the preview label is gone. Tests wait on it before the next capture.
    bool liveAgain()
    {
        return window->videoControl()->isVisible() && window->alignmentFrame()->isVisible() &&
               button("captureButton")->isEnabled() &&
               !child<QLabel>("previewPicture")->isVisible();
    }

    // The frame takes its size when the window opens.
    void reopenWithFrame(qint16 width, qint16 height)
    {
        settings().ProofreadFrameWidth = width;
        settings().ProofreadFrameHeight = height;
        // The frame size is read only when the window is built, so the old window is deleted and a
        // new one opened after the settings change.
        delete window.data();
        openWindow();
    }

    // Waits until the window is exposed, so geometry, masks and grabs reflect what is actually on
    // screen.
    void openWindow()
    {
        window = new fChildCatch(nullptr, nullptr);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

private slots:
    // Settings are reset before anything else, so each slot starts from defaults and then applies
    // the values below before the window opens and reads them.
    void init()
    {
        resetSettings();
        station = std::make_unique<test::TempStation>();
        fake = std::make_unique<test::FakeDialogs>();
        sound = std::make_unique<test::FakeSound>();
        // Makes the default camera a synthetic source, so the video can open without hardware
        // unless a test picks another camera.
        qputenv("KELVORA_CAMERA", "synthetic");
        UnpackWorkingFiles();
        AppSettings& s = settings();
        // With a gap of 4 and a 102×126 hole, the frame measures 110×134: the hole plus a 4-pixel
        // border on each side.
        s.ProofreadFrameGap = 4;
        s.ProofreadFrameWidth = 102;
        s.ProofreadFrameHeight = 126;
        // The test expects this value to be painted as pure red (QColor(255,0,0)), so red sits in
        // the low byte of this setting.
        s.ProofreadFrameColor = 0x0000FF;
        s.CapWidth = 640;
        s.CapHeight = 480;
        s.OptionEzToPicTime = 3000;
        s.OptionQuick = true;
        s.PhotoTextFlag = QStringLiteral("F");
        s.PhotoSaveFlag = QStringLiteral("F");
        // A roster of two records, S1 and S2. Several tests add S3 or S4 later through the
        // roster's connection string.
        test::bindSqliteRoster(station->file("roster.db"),
                               {{"S1", "张三", "一班"}, {"S2", "李四", "一班"}});
        openWindow();
    }
    void cleanup()
    {
        // Closing the window is refused while the video is on, so the video is switched off and
        // waited for before the delete.
        if (window && window->videoTag() == QLatin1String("Open")) {
            click("videoSwitch");
            QTRY_COMPARE(state(), QStringLiteral("Closed"));
        }
        // The window may already be gone when a test closed it; deleting through a null QPointer
        // does nothing.
        delete window.data();
        sound.reset();
        fake.reset();
        station.reset();
        qunsetenv("KELVORA_CAMERA");
    }

    // Checks the window as first opened: fixed size, video off, sound off, capture disabled, and
    // the frame hidden but already sized and shaped.
    void opensClosedWithAHollowFrame()
    {
        QCOMPARE(window->size(), QSize(1000, 600));
        QCOMPARE(state(), QStringLiteral("Closed"));
        QCOMPARE(window->statusText(), kClosed);
        QCOMPARE(window->soundTag(), QStringLiteral("Close"));
        QVERIFY(!button("captureButton")->isEnabled());
        QVERIFY(!window->videoControl()->isVisible());
        // Nothing in the picture area says the video is on its way.
        QVERIFY(!child<QLabel>("animation")->isVisible());
        // The live video area sits 2 pixels in from the top left at the capture size of 640×480.
        QCOMPARE(window->videoControl()->geometry(), QRect(2, 2, 640, 480));

        shapekit::PictureBox* frame = window->alignmentFrame();
        QVERIFY(frame->isHidden());
        // Centred in a 650×490 area: (650−110)/2 = 270 and (490−134)/2 = 178, so the frame starts
        // at (270, 178) with size 110×134.
        QCOMPARE(frame->geometry(), QRect((650 - 110) / 2, (490 - 134) / 2, 110, 134));
        const QRegion shape = frame->mask();
        // The mask is a hollow ring. (0,0) and (3,70) lie in the 4-pixel border; (4,4) is the
        // hole's first pixel and (105,129) its last (4+102−1, 4+126−1); (106,129) and (50,130) are
        // border again.
        QVERIFY(shape.contains(QPoint(0, 0)));
        QVERIFY(shape.contains(QPoint(3, 70)));
        QVERIFY(!shape.contains(QPoint(4, 4)));
        QVERIFY(!shape.contains(QPoint(105, 129)));
        QVERIFY(shape.contains(QPoint(106, 129)));
        QVERIFY(shape.contains(QPoint(50, 130)));
        // Pixel (1,1) lies in the border, so it shows the frame colour set in init().
        QCOMPARE(frame->image().pixelColor(1, 1), QColor(255, 0, 0));
    }

    // Walks Closed → Opening → Open → Closing → Closed, checking at each step the button text,
    // status line, animation, capture button, frame and sound cue.
    void videoSwitchRunsThroughItsFourStates()
    {
        click("soundSwitch"); // sounds on, so the cues can be heard
        QTRY_VERIFY(button("soundSwitch")->isEnabled());
        // Drops the cue played by the sound switch itself, so only the video's cues are compared.
        sound->played.clear();

        click("videoSwitch");
        QCOMPARE(state(), QStringLiteral("Opening"));
        QCOMPARE(button("videoSwitch")->text(), QStringLiteral("关闭视频"));
        QCOMPARE(window->statusText(), kOpening);
        QVERIFY(child<QLabel>("animation")->isVisible());
        QVERIFY(!button("captureButton")->isEnabled());
        // Opening writes a picture and the opening cue into the station's tmp folder; the cue is
        // played from there, as the sound list shows.
        QVERIFY(QFileInfo(station->file("tmp/TestVideo.bmp")).isFile());
        QCOMPARE(sound->played, QStringList{station->file("tmp/OpenSoundTmp.wav")});

        QTRY_COMPARE(state(), QStringLiteral("Open"));
        QCOMPARE(window->statusText(), kOpen);
        QVERIFY(button("captureButton")->isEnabled());
        QVERIFY(window->videoControl()->isVisible());
        QVERIFY(window->alignmentFrame()->isVisible());
        QVERIFY(!child<QLabel>("animation")->isVisible());

        click("videoSwitch");
        QCOMPARE(state(), QStringLiteral("Closing"));
        QCOMPARE(button("videoSwitch")->text(), QStringLiteral("打开视频"));
        QCOMPARE(window->statusText(), kClosing);
        QVERIFY(!window->alignmentFrame()->isVisible());
        QVERIFY(!window->videoControl()->isVisible());
        QVERIFY(child<QLabel>("animation")->isVisible());
        QCOMPARE(sound->played.last(), station->file("tmp/CloseSoundTmp.wav"));

        QTRY_COMPARE(state(), QStringLiteral("Closed"));
        QCOMPARE(window->statusText(), kClosed);
        QVERIFY(!child<QLabel>("animation")->isVisible());
        QVERIFY(fake->boxes.isEmpty());
    }

    // With no camera chosen, the switch shows a critical error box and leaves the state, sound and
    // everything else as they were.
    void missingCameraChangesNothing()
    {
        window->videoControl()->useCamera(CameraChoice::none());
        click("videoSwitch");
        QCOMPARE(state(), QStringLiteral("Closed"));
        QCOMPARE(fake->texts(), QStringList{"系统未检测到视频设备，请确认视频设备安装是否正确。"});
        QCOMPARE(fake->boxes[0].icon, MsgIcon::Critical);
        QCOMPARE(fake->boxes[0].title, QStringLiteral("错误信息"));
        QVERIFY(sound->played.isEmpty());
    }

    // Closing is refused in both the Opening and the Open state, each time with the same
    // information box. Once the video is switching off, close() succeeds and clears
    // OpenChildWindow.
    void closingIsRefusedWhileTheVideoIsOn()
    {
        const QString refusal = QStringLiteral("请点击“关闭视频”后，再次尝试退出系统。");
        click("videoSwitch");
        QVERIFY(!window->close()); // opening
        QTRY_COMPARE(state(), QStringLiteral("Open"));
        QVERIFY(!window->close()); // open
        QCOMPARE(fake->texts(), (QStringList{refusal, refusal}));
        QCOMPARE(fake->boxes[0].icon, MsgIcon::Information);
        QCOMPARE(settings().OpenChildWindow, qint16(kNoChildWindow)); // untouched here
        click("videoSwitch");
        // Marks the capture window as open just before the allowed close, so the check below
        // proves the close is what clears it.
        settings().OpenChildWindow = kCaptureWindow;
        QVERIFY(window->close()); // closing is allowed
        QCOMPARE(settings().OpenChildWindow, qint16(kNoChildWindow));
    }

    // The sound switch shows its own message and disables itself for a while; once it is enabled
    // again, the earlier status text is back.
    void soundSwitchShowsItsMessageForAWhile()
    {
        const QString before = window->statusText();
        click("soundSwitch");
        QCOMPARE(window->soundTag(), QStringLiteral("Open"));
        QCOMPARE(button("soundSwitch")->text(), QStringLiteral("关闭音效"));
        QCOMPARE(window->statusText(),
                 QStringLiteral("· 提示信息：音效已经打开，你将会听到声音效果。"));
        QVERIFY(!button("soundSwitch")->isEnabled());
        QTRY_VERIFY(button("soundSwitch")->isEnabled());
        QCOMPARE(window->statusText(), before);
        click("soundSwitch");
        QCOMPARE(window->soundTag(), QStringLiteral("Close"));
        QCOMPARE(window->statusText(),
                 QStringLiteral("· 提示信息：音效已经关闭，你将不会听到声音效果。"));
    }

    // Sound and video states are not kept across windows: a reopened window starts silent and
    // closed, even though the sound was switched on before.
    void reopeningStartsSilentAndClosed()
    {
        click("soundSwitch");
        QTRY_VERIFY(button("soundSwitch")->isEnabled());
        QVERIFY(window->close());
        QTRY_VERIFY(window.isNull());
        openWindow();
        QCOMPARE(window->soundTag(), QStringLiteral("Close"));
        QCOMPARE(state(), QStringLiteral("Closed"));
    }

    // Each row gives the text typed into the hold box, the boxes expected, in order, and the
    // milliseconds stored, or −1 when the settings must stay untouched. The 1e300 row gets the
    // too-large message, not the not-a-number one.
    void optionsPanel_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("stored"); // -1 = unchanged
        const QString label = QStringLiteral("照片预览停留时间(单位：秒)");
        QTest::addRow("0 refused")
            << "0" << QStringList{label + "最小值为1。", "选项设置失败"} << -1;
        QTest::addRow("11 refused")
            << "11" << QStringList{label + "最大值为10。", "选项设置失败"} << -1;
        QTest::addRow("a number no spin button holds")
            << "1e300" << QStringList{label + "最大值为10。", "选项设置失败"} << -1;
        QTest::addRow("letters refused")
            << "x" << QStringList{label + "应为数字型数据。", "选项设置失败"} << -1;
        // Spaces around the text are accepted, and 2.5 seconds is stored as 2500 ms.
        QTest::addRow("2.5 seconds") << " 2.5 " << QStringList{"选项设置成功。"} << 2500;
    }
    // Checks the edit/apply cycle of the options panel. The hold box and Apply start disabled;
    // Edit enables them and disables itself. A refused value leaves the settings, including the
    // quick-keys radio button, as they were, and keeps the panel in edit mode.
    void optionsPanel()
    {
        QFETCH(QString, hold);
        QFETCH(QStringList, messages);
        QFETCH(int, stored);
        auto* box = child<QLineEdit>("holdBox");
        QCOMPARE(box->text(), QStringLiteral("3"));
        QVERIFY(!box->isEnabled() && !button("optionsApply")->isEnabled());
        click("optionsEdit");
        QVERIFY(box->isEnabled() && !button("optionsEdit")->isEnabled());
        box->setText(hold);
        // Also switches quick keys off, so a refused apply can be seen to drop this change too.
        QTest::mouseClick(child<QRadioButton>("quickOff"), Qt::LeftButton);
        click("optionsApply");
        QCOMPARE(fake->texts(), messages);
        if (stored < 0) {
            QCOMPARE(settings().OptionEzToPicTime, 3000);
            QVERIFY(settings().OptionQuick);
            QVERIFY(box->isEnabled());
            return;
        }
        QCOMPARE(settings().OptionEzToPicTime, stored);
        QVERIFY(!settings().OptionQuick);
        QVERIFY(!box->isEnabled() && button("optionsEdit")->isEnabled());
        // The next opening shows whole seconds.
        QVERIFY(window->close());
        QTRY_VERIFY(window.isNull());
        openWindow();
        // The window shows whole seconds, so the 2500 ms stored shows as 2 and not 2.5.
        QCOMPARE(child<QLineEdit>("holdBox")->text(), QStringLiteral("2"));
        QVERIFY(child<QRadioButton>("quickOff")->isChecked());
    }

    // One history row is inserted by hand. Applying the options with the clear box checked empties
    // the table and stores OptionClear.
    void clearingTheHistory()
    {
        RunSql(QStringLiteral("INSERT INTO tab_history VALUES ('1', 'a', 'b', 'c')"),
               QStringLiteral("M"), db::historyConnectionString());
        auto count = [] {
            auto rs = RunSql(QStringLiteral("SELECT * FROM tab_history"), QStringLiteral("M"),
                             db::historyConnectionString());
            return rs ? rs->recordCount() : -1;
        };
        QCOMPARE(count(), 1);
        click("optionsEdit");
        child<QCheckBox>("clearHistory")->setChecked(true);
        click("optionsApply");
        QCOMPARE(fake->texts(), QStringList{"选项设置成功。"});
        QCOMPARE(count(), 0);
        QVERIFY(settings().OptionClear);
    }

    // Quick moves depend on OptionQuick and on the naming mode. With quick keys off nothing plays.
    // In roster mode, directions 0 to 3 play the next, first, previous and last cues, and
    // direction 4 plays none.
    void shortcuts()
    {
        click("soundSwitch");
        QTRY_VERIFY(button("soundSwitch")->isEnabled());
        sound->played.clear();
        // Off: nothing at all.
        settings().OptionQuick = false;
        window->ExecutionQuick(QuickAction::Move, MoveDirection(0));
        QVERIFY(sound->played.isEmpty());
        // Roster mode: each direction has its cue.
        settings().OptionQuick = true;
        for (int d : {0, 1, 2, 3, 4})
            window->ExecutionQuick(QuickAction::Move, MoveDirection(d));
        QCOMPARE(sound->played, (QStringList{station->file("tmp/NextSoundTmp.wav"),
                                             station->file("tmp/FirstSoundTmp.wav"),
                                             station->file("tmp/PrevSoundTmp.wav"),
                                             station->file("tmp/LastSoundTmp.wav")}));
        // Direct naming: "previous" with the stamp off does nothing.
        sound->played.clear();
        // ButtonsStat[1] off means direct naming. There, directions 2 and 3 play nothing and only
        // direction 0 still gives the "next" cue.
        settings().ButtonsStat[1] = false;
        window->ExecutionQuick(QuickAction::Move, MoveDirection(2));
        window->ExecutionQuick(QuickAction::Move, MoveDirection(3));
        QVERIFY(sound->played.isEmpty());
        window->ExecutionQuick(QuickAction::Move, MoveDirection(0));
        QCOMPARE(sound->played, QStringList{station->file("tmp/NextSoundTmp.wav")});
    }

    // A direct-named capture is stored as a file of the frame's size. The name box is cleared, the
    // preview holds for 50 ms with capture disabled, then the live picture returns and one history
    // row is written.
    void captureStoresAPhotoAndShowsIt()
    {
        AppSettings& s = settings();
        s.ButtonsStat[1] = false; // direct naming
        s.EndSaveFlag = true;
        s.PhotoSaveFile = {station->file("photos"), QStringLiteral("JPEG 文件交换格式(*.jpg)"),
                           QString(), QStringLiteral("A"), QString()};
        s.PhotoWidthDPI = s.PhotoHeightDPI = 300;
        s.OptionEzToPicTime = 50;
        window->SetFrame4();
        click("videoSwitch");
        QTRY_COMPARE(state(), QStringLiteral("Open"));
        child<QLineEdit>("directName")->setText(QStringLiteral("S17"));
        click("captureButton");
        // The prefix "A" from PhotoSaveFile is put in front of the typed name, giving AS17.jpg.
        const QString photo = station->file("photos/AS17.jpg");
        QVERIFY(QFileInfo(photo).isFile());
        // The stored size is the frame's hole, 102×126, not the camera's 640×480.
        QCOMPARE(QImage(photo).size(), QSize(102, 126));
        QVERIFY(child<QLineEdit>("directName")->text().isEmpty());
        QVERIFY(child<QLabel>("previewPicture")->isVisible());
        QVERIFY(!button("captureButton")->isEnabled());
        QTRY_VERIFY(button("captureButton")->isEnabled());
        QVERIFY(!child<QLabel>("previewPicture")->isVisible());
        QVERIFY(window->alignmentFrame()->isVisible());
        auto rs = RunSql(QStringLiteral("SELECT * FROM tab_history"), QStringLiteral("M"),
                         db::historyConnectionString());
        QCOMPARE(rs->recordCount(), 1);
        QVERIFY(fake->boxes.isEmpty());
    }

    // The window takes its shortcut keys even when focus is in one of its own line edits. Once it
    // is closed, the same key on another widget plays nothing, so the count of cues stays at 1.
    void keysAreTakenWhileTheWindowIsOpen()
    {
        settings().CDown = 0x77; // F8
        click("soundSwitch");
        QTRY_VERIFY(button("soundSwitch")->isEnabled());
        sound->played.clear();
        auto* box = child<QLineEdit>("holdBox");
        click("optionsEdit");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F8);
        QCOMPARE(sound->played, QStringList{station->file("tmp/LastSoundTmp.wav")});
        QVERIFY(window->close());
        QTRY_VERIFY(window.isNull());
        // A separate top-level widget that has to be active, so the key goes to it and not to a
        // window left behind.
        QLineEdit other;
        other.show();
        other.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTest::keyClick(&other, Qt::Key_F8);
        QCOMPARE(sound->played.size(), 1);
    }

    // ---- nothing starts under a question or a running capture ----

    // F7 while "overwrite the record's photo?" is open must not move the
    // roster: Yes then writes into the record that was captured, and the
    // move comes after.
    void moveKeyUnderTheDatabaseQuestion()
    {
        // F7 moves to the next record. Overwriting is asked about, and the photo goes into the
        // roster's photo and ext columns. S1's existing photo makes the overwrite question appear.
        AppSettings& s = settings();
        s.CRight = 0x76; // F7: next record
        s.OptionCover = true;
        // A 10 ms hold, so the preview has ended by the time the callback below acts.
        s.OptionEzToPicTime = 10;
        s.PhotoSaveFlag = QStringLiteral("D");
        s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"),
                           QStringLiteral("JPEG 文件交换格式(*.jpg)")};
        // Gives every record the same existing two-byte photo, so S2 can be shown to be left
        // untouched.
        RunSql(QStringLiteral("UPDATE people SET photo = X'0102', ext = 'jpg'"),
               QStringLiteral("O"), s.rDataBaseConnStr);
        openVideoForFiles();
        QCOMPARE(currentNo(), QStringLiteral("S1"));
        // Runs while the overwrite question is open: F7 must not move the roster before the
        // answer.
        fake->meanwhile([&] {
            QTest::qWait(50); // a real box runs the event loop: the preview ends
            QTest::keyClick(window, Qt::Key_F7);
            QCOMPARE(currentNo(), QStringLiteral("S1"));
        });
        fake->answer(MsgAnswer::Yes);
        click("captureButton");
        QCOMPARE(fake->texts(), QStringList{"存放照片的数据记录已存在，是否覆盖？"});
        QTRY_COMPARE(currentNo(), QStringLiteral("S2"));
        // Yes wrote the captured picture into S1, the record current at the press, and not into
        // S2, where the queued F7 moved afterwards.
        QCOMPARE(pictureOf(rosterPhoto(QStringLiteral("S1"))), previewShown());
        QCOMPARE(rosterPhoto(QStringLiteral("S2")), QByteArray("\x01\x02"));
        QCOMPARE(history().size(), 1);
        // The history row names the table, the photo field and the record written.
        QCOMPARE(history()[0][2].toString(), QStringLiteral("[T: people].[F: photo].[V: S1]"));
    }

    // F9 while "overwrite the file?" is open must not capture again, and
    // what is stored is the photo of the press.
    void captureKeyUnderTheFileQuestion()
    {
        // F9 captures. An existing S1.jpg triggers the overwrite question after the first press.
        settings().CExec = 0x78; // F9
        settings().OptionCover = true;
        settings().OptionEzToPicTime = 10;
        openVideoForFiles();
        QVERIFY(QDir().mkpath(station->file("photos")));
        db::saveBinaryFile(station->file("photos/S1.jpg"), "earlier photo");
        QImage captured;
        // Under the question, a second F9 and a button click must not replace the picture waiting
        // to be stored.
        fake->meanwhile([&] {
            QTest::qWait(50); // a real box runs the event loop: the preview ends
            captured = previewShown();
            QTest::keyClick(window, Qt::Key_F9);
            QTest::mouseClick(button("captureButton"), Qt::LeftButton);
            // The preview still shows the first capture, so no second capture ran under the box.
            QCOMPARE(previewShown(), captured);
        });
        fake->answer(MsgAnswer::Yes);
        click("captureButton");
        QCOMPARE(fake->texts(), QStringList{"文件名为S1.jpg的文件已存在，是否覆盖？"});
        QVERIFY(!captured.isNull());
        QCOMPARE(pictureOf(db::loadBinaryFile(station->file("photos/S1.jpg"))), captured);
        QCOMPARE(history().size(), 1);
    }

    // Keys pressed under the end-of-list notice start nothing under it and
    // are carried out in order once it is answered. During the preview a
    // second capture key for the same pupil is said, not carried out; a move
    // ends the preview at once.
    void shortcutsWaitForNoticesAndPreviews()
    {
        // A 60-second hold means the preview would stay up for the whole test unless something
        // ends it.
        settings().CExec = 0x78;
        settings().CRight = 0x76;
        settings().OptionEzToPicTime = 60000;
        openVideoForFiles();
        click("soundSwitch");
        QTRY_VERIFY(button("soundSwitch")->isEnabled());
        const QString notice = QStringLiteral("当前数据记录即最后一条数据记录。");
        // From S1 to S2, the last record; the next F7 brings up the end-of-list notice.
        QTest::keyClick(window, Qt::Key_F7);
        QCOMPARE(currentNo(), QStringLiteral("S2"));
        // Under the notice, F9 and F7 are only queued; no photos folder means nothing was captured
        // yet.
        fake->meanwhile([&] {
            QTest::keyClick(window, Qt::Key_F9);
            QTest::keyClick(window, Qt::Key_F7);
            QVERIFY(!QFileInfo::exists(station->file("photos")));
        });
        // Once answered, the queued F9 captures S2 and the queued F7 hits the end again, which
        // makes two notices and one photo.
        QTest::keyClick(window, Qt::Key_F7); // past the last: the notice
        QTRY_COMPARE(fake->texts(), (QStringList{notice, notice}));
        // The queued F7 also ended the 60-second preview at once, which is why liveAgain() can
        // become true.
        QVERIFY(QFileInfo::exists(station->file("photos/S2.jpg")));
        QCOMPARE(history().size(), 1);
        QTRY_VERIFY(liveAgain());

        QTest::keyClick(window, Qt::Key_F9);
        QCOMPARE(history().size(), 2);
        sound->played.clear();
        // A second capture key during the preview is refused with a status text and the error cue,
        // and writes no history.
        QTest::keyClick(window, Qt::Key_F9); // the photo is still on show
        QCOMPARE(history().size(), 2);
        QCOMPARE(window->statusText(), QStringLiteral("· 提示信息：正在预览，未捕捉。"));
        QCOMPARE(sound->played, QStringList{station->file("tmp/ErrorSoundTmp.wav")});
        // A move during the preview ends it at once and gives the third end-of-list notice.
        QTest::keyClick(window, Qt::Key_F7);
        QTRY_COMPARE(fake->texts(), (QStringList{notice, notice, notice}));
        QVERIFY(liveAgain());
        QCOMPARE(history().size(), 2);
    }

    // A capture key that cannot be carried out is said: the video closed,
    // the video opening.
    void captureKeysThatCannotBeCarriedOutAreSaid()
    {
        // F9 while the video is closed, then while it is opening, only sets a status text and
        // plays the error cue; it shows no box and stores nothing.
        settings().CExec = 0x78;
        click("soundSwitch");
        QTRY_VERIFY(button("soundSwitch")->isEnabled());
        sound->played.clear();
        QTest::keyClick(window, Qt::Key_F9);
        QCOMPARE(window->statusText(), QStringLiteral("· 提示信息：视频为关闭状态，未捕捉。"));
        // A 60-second first timing keeps the window in Opening long enough to press F9 there; the
        // test checks the Opening state right after the click.
        const ScopedCaptureTimings slowOpening{{60000, 0, 0}};
        click("videoSwitch");
        QCOMPARE(state(), QStringLiteral("Opening"));
        QTest::keyClick(window, Qt::Key_F9);
        QCOMPARE(window->statusText(), QStringLiteral("· 提示信息：视频正在打开，未捕捉。"));
        QCOMPARE(sound->played.count(station->file("tmp/ErrorSoundTmp.wav")), 2);
        QVERIFY(!QFileInfo::exists(station->file("photos")));
        QVERIFY(fake->boxes.isEmpty());
        // Fires the opening timer at once, so the video finishes opening and cleanup() can close
        // it.
        child<QTimer>("openingTimer")->setInterval(0);
        child<QTimer>("openingTimer")->start();
        QTRY_COMPARE(state(), QStringLiteral("Open"));
    }

    // The picture day's rhythm: capture, next, capture.
    void captureNextCapture()
    {
        // Capture S1, wait for the live picture, move with F7, capture S2. Both files exist and no
        // box appeared.
        settings().CExec = 0x78;
        settings().CRight = 0x76;
        settings().OptionEzToPicTime = 30;
        openVideoForFiles();
        QTest::keyClick(window, Qt::Key_F9);
        QTRY_VERIFY(liveAgain());
        QTest::keyClick(window, Qt::Key_F7);
        QTest::keyClick(window, Qt::Key_F9);
        QTRY_VERIFY(liveAgain());
        QCOMPARE(QDir(station->file("photos")).entryList(QDir::Files),
                 (QStringList{"S1.jpg", "S2.jpg"}));
        QCOMPARE(history().size(), 2);
        QVERIFY(fake->boxes.isEmpty());
    }

    // ---- what is stored is what was shown under the frame ----

    void storedPhotoIsWhatTheFrameShowed_data()
    {
        // Cameras smaller than, equal to, a little larger than and much larger than the 640×480
        // video area, including sizes off by one or two pixels on a single axis.
        QTest::addColumn<QSize>("camera");
        for (QSize size : {QSize(320, 240), QSize(640, 480), QSize(642, 482), QSize(643, 481),
                           QSize(800, 600), QSize(1280, 720)})
            QTest::addRow("%dx%d", size.width(), size.height()) << size;
    }
    // For each camera size, the frame is placed at three spots. The photo stored must equal, pixel
    // for pixel, what the video area showed inside the frame's hole at that spot.
    void storedPhotoIsWhatTheFrameShowed()
    {
        QFETCH(QSize, camera);
        const QString still = station->file("still.png");
        QVERIFY(markedPicture(camera).save(still));
        window->videoControl()->useCamera(CameraChoice::file(still));
        settings().ButtonsStat[1] = false; // direct naming
        settings().OptionEzToPicTime = 10;
        openVideoForFiles(kBitmap);
        // Waits for a painted frame, so the grab below sees the camera's picture and not an empty
        // area.
        QTRY_VERIFY(window->videoControl()->paintedFrames() > 0);

        // The part of the video area that shows the picture.
        const QRect live = window->videoControl()->geometry();
        // A camera at least as large as the area fills it. A smaller one is centred: for 320×240
        // in the area at (2,2), the offset is (160,120), so the picture starts at (162,122).
        const QRect shown =
            camera.width() >= live.width() && camera.height() >= live.height()
                ? live
                : QRect(live.topLeft() + QPoint((live.width() - camera.width()) / 2,
                                                (live.height() - camera.height()) / 2),
                        camera);
        const int gap = settings().ProofreadFrameGap;
        const QSize hole(settings().ProofreadFrameWidth, settings().ProofreadFrameHeight);
        // Hole positions: where the frame opened, the shown picture's top-left corner, and the
        // spot where the hole's last pixel meets the picture's bottom-right corner (offset back by
        // 101 and 125).
        const QList<QPoint> holes{
            window->alignmentFrame()->pos() + QPoint(gap, gap), // where it opened
            shown.topLeft(), shown.bottomRight() - QPoint(hole.width() - 1, hole.height() - 1)};
        auto* area = child<QWidget>("videoArea");
        auto* name = child<QLineEdit>("directName");
        for (int i = 0; i < holes.size(); ++i) {
            // The frame sits gap pixels up and to the left of its hole.
            window->alignmentFrame()->move(holes[i] - QPoint(gap, gap));
            const QImage seen =
                area->grab(QRect(holes[i], hole)).toImage().convertToFormat(QImage::Format_RGB32);
            name->setText(QStringLiteral("p%1").arg(i));
            click("captureButton");
            QCOMPARE(fake->texts(), QStringList());
            const QImage stored =
                readPicture(station->file(QStringLiteral("photos/p%1.bmp").arg(i)))
                    .convertToFormat(QImage::Format_RGB32);
            QCOMPARE(stored.size(), hole);
            // On failure, the message names the hole position that differed.
            QVERIFY2(
                stored == seen,
                qPrintable(QStringLiteral("hole at %1,%2").arg(holes[i].x()).arg(holes[i].y())));
            QTRY_VERIFY(liveAgain());
        }
    }

    // ---- the window always comes back ----

    void closingTheVideoDuringThePreview()
    {
        // Switching the video off during a 100 ms preview must win. After the hold would have
        // ended, the window stays closed and nothing of the preview or frame comes back; reopening
        // then gives the full live state.
        settings().ButtonsStat[1] = false;
        settings().OptionEzToPicTime = 100;
        openVideoForFiles();
        child<QLineEdit>("directName")->setText(QStringLiteral("S17"));
        click("captureButton");
        QVERIFY(child<QLabel>("previewPicture")->isVisible());
        click("videoSwitch");
        QTRY_COMPARE(state(), QStringLiteral("Closed"));
        // Waits past the 100 ms hold, so a preview timer that ended late would have shown by now.
        QTest::qWait(200); // past the hold
        QCOMPARE(state(), QStringLiteral("Closed"));
        QCOMPARE(window->statusText(), kClosed);
        QVERIFY(!button("captureButton")->isEnabled());
        QVERIFY(!window->videoControl()->isVisible());
        QVERIFY(!window->alignmentFrame()->isVisible());
        QVERIFY(!child<QLabel>("previewPicture")->isVisible());
        click("videoSwitch");
        QTRY_COMPARE(state(), QStringLiteral("Open"));
        QVERIFY(liveAgain());
    }

    // The capture is run straight through runCapture with a host whose preview cannot be loaded.
    // The operator is told to check the frame's position, the live picture returns, and no file is
    // stored.
    void aPreviewThatCannotBeShown()
    {
        settings().ButtonsStat[1] = false;
        openVideoForFiles();
        child<QLineEdit>("directName")->setText(QStringLiteral("S17"));
        UnreadablePreview host(*window, "not a picture");
        runCapture(host, settings());
        QCOMPARE(fake->texts(), QStringList{"请确认捕捉对校框所处位置。"});
        QVERIFY(liveAgain());
        QVERIFY(!QFileInfo::exists(station->file("photos/S17.jpg")));
    }

    void aCameraUnpluggedWhileTheVideoIsOn()
    {
        UnpluggableCamera::unplugged = false;
        // Every camera made while this object lives is an UnpluggableCamera, whose static flag
        // stands for the device being removed.
        const ScopedCameraFactory factory(
            [](const CameraChoice& c) { return std::make_unique<UnpluggableCamera>(c); });
        window->videoControl()->useCamera(CameraChoice::synthetic({640, 480, 30, 1}));
        click("videoSwitch");
        QTRY_COMPARE(state(), QStringLiteral("Open"));
        // Pulled out while the video is on. The next click on the switch closes with the no-device
        // texts in the status line and shows no box.
        UnpluggableCamera::unplugged = true;
        click("videoSwitch");
        QCOMPARE(state(), QStringLiteral("Closing"));
        QCOMPARE(window->statusText(),
                 QStringLiteral("· 提示信息：未检测到视频设备，视频正在关闭请稍后......"));
        QTRY_COMPARE(state(), QStringLiteral("Closed"));
        QCOMPARE(
            window->statusText(),
            QStringLiteral("· 提示信息：未检测到视频设备，视频已关闭，请确认视频设备后再打开。"));
        QVERIFY(fake->boxes.isEmpty());
        QVERIFY(window->close());
        UnpluggableCamera::unplugged = false;
    }

    // Unplugged while the photo just taken is shown in place of the live
    // picture: said once the live picture is back, and the video closes.
    void aCameraUnpluggedUnderThePreview()
    {
        // The guard puts the camera back even if a check below returns early, so later tests do
        // not start unplugged.
        UnpluggableCamera::unplugged = false;
        // Runs when the scope ends, whichever way the test leaves it.
        const auto replugged = qScopeGuard([] { UnpluggableCamera::unplugged = false; });
        const ScopedCameraFactory factory(
            [](const CameraChoice& c) { return std::make_unique<UnpluggableCamera>(c); });
        window->videoControl()->useCamera(CameraChoice::synthetic({640, 480, 30, 1}));
        settings().ButtonsStat[1] = false;
        // A 300 ms hold, so the unplugging happens while the preview is up.
        settings().OptionEzToPicTime = 300;
        openVideoForFiles();
        child<QLineEdit>("directName")->setText(QStringLiteral("U1"));
        click("captureButton");
        QVERIFY(child<QLabel>("previewPicture")->isVisible());
        UnpluggableCamera::unplugged = true;
        QVERIFY(QFileInfo::exists(station->file("photos/U1.jpg")));
        // Joined, so that a failure shows every box that came up.
        QTRY_COMPARE_WITH_TIMEOUT(fake->texts().join(u'|'),
                                  QStringLiteral("视频设备已停止工作，视频已关闭。"
                                                 "请确认视频设备后再打开视频。"),
                                  5000);
        // After the single box, the video closes and capture stays disabled.
        QTRY_COMPARE(state(), QStringLiteral("Closed"));
        QVERIFY(!button("captureButton")->isEnabled());
        // Waits a little longer, then checks that the same box did not appear a second time.
        QTest::qWait(300);
        QCOMPARE(fake->texts().join(u'|'), QStringLiteral("视频设备已停止工作，视频已关闭。"
                                                          "请确认视频设备后再打开视频。"));
    }

    // The camera's source ends while the video is on: a message, the video
    // closes by itself, and the window can be closed.
    void aSourceEndingWhileLiveClosesTheVideo()
    {
        // A short video file as camera; when it runs out, the window treats it like a device that
        // stopped.
        const QString video = test::makeShortVideo(station->file("short.avi"));
        window->videoControl()->useCamera(CameraChoice::file(video));
        click("videoSwitch");
        QTRY_COMPARE(state(), QStringLiteral("Open"));
        // Up to 10 s for the video to end and the critical box to appear, after which the video
        // closes by itself and the window can be closed.
        QTRY_COMPARE_WITH_TIMEOUT(fake->texts().join(u'|'),
                                  QStringLiteral("视频设备已停止工作，视频已关闭。"
                                                 "请确认视频设备后再打开视频。"),
                                  10000);
        QCOMPARE(fake->boxes[0].icon, MsgIcon::Critical);
        QTRY_COMPARE(state(), QStringLiteral("Closed"));
        QCOMPARE(
            window->statusText(),
            QStringLiteral("· 提示信息：未检测到视频设备，视频已关闭，请确认视频设备后再打开。"));
        QVERIFY(!button("captureButton")->isEnabled());
        QVERIFY(window->close());
    }

    // ---- face guidance ----

    // The hint says where the face should go, the face key puts the frame on
    // it, and the face held still is captured by itself once per name.
    void faceGuidanceLeadsToOneCapture()
    {
        // These tests need the portrait image on disk and are skipped without it.
        if (!QFileInfo::exists(test::kPortrait))
            QSKIP("the scikit-image portrait is not installed");
        AppSettings& s = settings();
        // A 240×320 frame, large enough for the face; the window is reopened because the frame
        // size is read only when the window opens.
        reopenWithFrame(240, 320);
        const QString still = station->file("portrait.png");
        // The face is drawn right of the centre, so the hint asks the operator to move left.
        QVERIFY(test::scene({{QPointF(470, 190), 140.0}}).save(still));
        window->videoControl()->useCamera(CameraChoice::file(still));
        s.Face.FaceGuide = true;
        s.Face.FaceHandsFree = true;
        s.Face.FaceSteadyTime = 50;
        s.ButtonsStat[1] = false; // direct naming
        s.OptionEzToPicTime = 10;
        auto* hint = child<QLabel>("faceHint");
        auto* name = child<QLineEdit>("directName");
        openVideoForFiles();
        QVERIFY(window->faceGuidance());
        QTRY_VERIFY_WITH_TIMEOUT(hint->isVisible(), 5000);
        // The hint refers to the face's place as shown against the frame.
        QCOMPARE(hint->text(), QStringLiteral("请向左移动"));
        // No name typed: nothing is captured however still the face is.
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(station->file("photos")));

        // With a name typed, F10 moves the frame onto the face. The face then held steady for 50
        // ms is captured without a press, and no box appears.
        name->setText(QStringLiteral("P1"));
        const QPoint before = window->alignmentFrame()->pos();
        QTest::keyClick(window, Qt::Key_F10);
        QVERIFY(window->alignmentFrame()->pos() != before);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(station->file("photos/P1.jpg")), 5000);
        QTRY_VERIFY(!hint->isVisible());
        QTRY_VERIFY(liveAgain());
        QCOMPARE(fake->texts(), QStringList());

        // The same name again is not captured a second time.
        name->setText(QStringLiteral("P1"));
        // The file is removed and the same name kept, so a second hands-free capture would show up
        // as a new file.
        QFile::remove(station->file("photos/P1.jpg"));
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(station->file("photos/P1.jpg")));

        // Closing the video ends the guidance.
        click("videoSwitch");
        QTRY_COMPARE(state(), QStringLiteral("Closed"));
        QVERIFY(!window->faceGuidance());
        QVERIFY(!hint->isVisible());
    }

    // While the check's question is open, the face key and the hands-free
    // capture start nothing: the frame stays and no second capture runs.
    void faceKeysWaitForTheQuestion()
    {
        // The face-check question is open while F10, the face button and a long steady face
        // happen. The frame must not move and no hands-free capture may start; answering No then
        // stores nothing.
        if (!QFileInfo::exists(test::kPortrait))
            QSKIP("the scikit-image portrait is not installed");
        AppSettings& s = settings();
        reopenWithFrame(240, 320);
        // Off to the right: the check fails on the face's place.
        const QString still = station->file("portrait.png");
        // The face sits off to the right, so the check has something to object to and asks.
        QVERIFY(test::scene({{QPointF(470, 190), 140.0}}).save(still));
        window->videoControl()->useCamera(CameraChoice::file(still));
        s.Face.FaceGuide = true;
        s.Face.FaceHandsFree = true;
        s.Face.FaceSteadyTime = 50;
        s.Face.FaceCheck = qint16(FaceCheckMode::Ask);
        s.ButtonsStat[1] = false;
        s.OptionEzToPicTime = 10;
        openVideoForFiles();
        QTRY_VERIFY_WITH_TIMEOUT(child<QLabel>("faceHint")->isVisible(), 5000);

        const QPoint before = window->alignmentFrame()->pos();
        fake->meanwhile([&] {
            QTest::keyClick(window, Qt::Key_F10);
            click("faceButton");
            // 300 ms is far beyond the 50 ms steady time, so a hands-free capture would have
            // started if it were allowed.
            QTest::qWait(300); // long enough for the face to count as steady
        });
        fake->answer(MsgAnswer::No);
        child<QLineEdit>("directName")->setText(QStringLiteral("K1"));
        click("captureButton");
        // Exactly one box, the check's question; a second capture would have added another.
        QCOMPARE(fake->boxes.size(), 1);
        QVERIFY(fake->boxes[0].text.startsWith(QStringLiteral("照片可能不符合要求")));
        QCOMPARE(window->alignmentFrame()->pos(), before);
        QTRY_VERIFY(liveAgain());
        QVERIFY(!QFileInfo::exists(station->file("photos/K1.jpg")));
        QVERIFY(history().isEmpty());
    }

    // Checked before storing: a picture without a face is stored only when
    // the operator says so, never in the strict mode; the history keeps
    // the outcome.
    void photoCheckedBeforeStoring()
    {
        // An empty scene, then a centred portrait, in Ask and Refuse modes. A faceless picture is
        // stored only after Yes in Ask mode, never in Refuse mode; a good portrait passes without
        // a box, and the check outcome goes into the history.
        if (!QFileInfo::exists(test::kPortrait))
            QSKIP("the scikit-image portrait is not installed");
        AppSettings& s = settings();
        reopenWithFrame(240, 320);
        const QString empty = station->file("empty.png");
        const QString portrait = station->file("portrait.png");
        QVERIFY(test::scene({}).save(empty));
        // The face in the middle of the frame's target zone.
        QVERIFY(test::scene({{QPointF(323, 251), 140.0}}).save(portrait));
        window->videoControl()->useCamera(CameraChoice::file(empty));
        s.Face.FaceCheck = qint16(FaceCheckMode::Ask);
        s.ButtonsStat[1] = false;
        s.OptionEzToPicTime = 10;
        openVideoForFiles();
        QTRY_VERIFY(window->videoControl()->paintedFrames() > 0);
        auto* name = child<QLineEdit>("directName");
        // Types the name, captures, and waits until the window is live again, so each step below
        // starts from the same state.
        auto capture = [&](const QString& as) {
            name->setText(as);
            click("captureButton");
            QTRY_VERIFY(liveAgain());
        };

        // Enter picks the box's default answer, which leaves Q0 unstored.
        fake->pressEnter();
        capture(QStringLiteral("Q0"));
        QVERIFY(!QFileInfo::exists(station->file("photos/Q0.jpg")));
        fake->boxes.clear();
        // No keeps the photo out and writes no history row.
        fake->answer(MsgAnswer::No);
        capture(QStringLiteral("Q1"));
        QCOMPARE(fake->boxes.size(), 1);
        QCOMPARE(fake->boxes[0].icon, MsgIcon::Question);
        QVERIFY2(fake->boxes[0].text.startsWith(QStringLiteral("照片可能不符合要求：未检测到人脸")),
                 qPrintable(fake->boxes[0].text));
        QVERIFY(fake->boxes[0].text.endsWith(QStringLiteral("。仍然保存吗？")));
        QVERIFY(!QFileInfo::exists(station->file("photos/Q1.jpg")));
        QVERIFY(history().isEmpty());

        // Yes stores the photo, and the history records the problem text in StoreCheck.
        fake->answer(MsgAnswer::Yes);
        capture(QStringLiteral("Q2"));
        QVERIFY(QFileInfo::exists(station->file("photos/Q2.jpg")));
        QCOMPARE(storeChecks().size(), 1);
        QVERIFY(storeChecks()[0].startsWith(QStringLiteral("未检测到人脸")));

        // Refuse mode stores nothing and says so, without asking.
        s.Face.FaceCheck = qint16(FaceCheckMode::Refuse);
        capture(QStringLiteral("Q3"));
        QVERIFY(fake->boxes.last().text.startsWith(QStringLiteral("照片不符合要求：未检测到人脸")));
        QVERIFY(fake->boxes.last().text.endsWith(QStringLiteral("。照片未储存。")));
        QVERIFY(!QFileInfo::exists(station->file("photos/Q3.jpg")));

        // A good portrait passes without a word.
        window->videoControl()->useCamera(CameraChoice::file(portrait));
        // Gives the new camera time to deliver the portrait before the capture.
        QTest::qWait(300);
        const qsizetype shown = fake->boxes.size();
        capture(QStringLiteral("Q4"));
        // No new box for a good portrait, and the history says it passed.
        QCOMPARE(fake->boxes.size(), shown);
        QVERIFY(QFileInfo::exists(station->file("photos/Q4.jpg")));
        QCOMPARE(storeChecks().last(), QStringLiteral("通过"));
    }

    // With BestFrame the window keeps the last pictures and stores the best
    // of the press's moment: eyes open a moment before, shut at the press.
    // A camera that stops right after the press leaves the pictures there
    // were; the video then closes as always.
    void bestFrameFromTheLivePicture_data()
    {
        // How many frames the camera sends after the press before it stops: −1 means it never
        // stops, 0 means it stops at the press.
        QTest::addColumn<int>("sentAfterPress"); // before the camera stops; -1 never
        QTest::newRow("camera goes on") << -1;
        QTest::newRow("camera stops at the press") << 0;
    }
    // The camera shows open eyes for 300 ms and then shut eyes, and the capture is pressed while
    // they are shut. With BestFrame on, the stored photo must be the open-eyed picture, cropped
    // directly, and the history must record a pass with the best frame a negative number of
    // milliseconds before the press.
    void bestFrameFromTheLivePicture()
    {
        QFETCH(int, sentAfterPress);
        if (!QFileInfo::exists(test::kPortrait))
            QSKIP("the scikit-image portrait is not installed");
        AppSettings& s = settings();
        reopenWithFrame(240, 320);
        const QImage open = test::scene({{QPointF(320, 248), 140.0}});
        // Measures the eyes on the open-eyed scene to paint shut eyes in the same places on a
        // copy.
        const EyeMeasures eyes = sharedEyes()->measure(open, FaceDetector().faces(open).value(0));
        const QImage shut = test::eyesShut(open, {eyes.leftEye, eyes.rightEye}, QSizeF(140, 140));
        const ScopedCameraFactory factory(
            [](const CameraChoice&) { return std::make_unique<test::SequenceCamera>(); });
        // The camera starts on shut eyes, until the sequence below is played.
        test::SequenceCamera::play({{shut, 0}});
        // Resets the stop count even if the test fails, so the next row and later tests start with
        // a camera that keeps going.
        const auto always = qScopeGuard([] { test::SequenceCamera::stopsAfterGrab = -1; });
        window->videoControl()->useCamera(CameraChoice::synthetic({640, 480, 30, 1}));
        s.Quality.BestFrame = true;
        s.Face.FaceCheck = qint16(FaceCheckMode::Ask);
        s.ButtonsStat[1] = false;
        s.OptionEzToPicTime = 10;
        openVideoForFiles(kBitmap);

        // 300 ms of open eyes, then shut eyes. The 400 ms wait means the press falls on shut eyes.
        test::SequenceCamera::play({{open, 300}, {shut, 0}});
        QTest::qWait(400);
        child<QLineEdit>("directName")->setText(QStringLiteral("B1"));
        // Set just before the press, so the camera stops at the chosen point after the capture
        // began.
        test::SequenceCamera::stopsAfterGrab = sentAfterPress;
        // Pressed again, by key and button, while the choice waits for the
        // pictures after the press: nothing starts underneath.
        const bool waitsInFull = sentAfterPress < 0;
        int pressedAgain = 0;
        if (waitsInFull) {
            // Fires 80 ms into the capture, while the choice waits for later frames. The extra F9
            // and click must start no second capture; the counter shows the callback ran.
            QTimer::singleShot(80, window, [&] {
                QTest::keyClick(window, Qt::Key_F9);
                click("captureButton");
                ++pressedAgain;
            });
        }
        click("captureButton");
        QCOMPARE(pressedAgain, waitsInFull ? 1 : 0);

        const QString stored = station->file("photos/B1.bmp");
        QVERIFY(QFileInfo::exists(stored));
        // The same crop plan the window uses for its geometry and the test camera's size. With no
        // pretreatment, the stored photo is the plain photoRect crop of the open-eyed frame.
        const std::optional<CropPlan> plan =
            planCrop(static_cast<CaptureHost&>(*window).captureGeometry(), test::kCamera);
        QVERIFY(plan && !plan->pretreat);
        QCOMPARE(readPicture(stored).convertToFormat(QImage::Format_RGB32),
                 open.copy(plan->photoRect));
        QCOMPARE(storeChecks().size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^通过，最佳画面 −\\d+ ms$"))
                     .match(storeChecks()[0])
                     .hasMatch(),
                 qPrintable(storeChecks()[0]));
        // A camera that stops at the press still yields the stored best photo, then closes the
        // video with the stopped-working box.
        if (sentAfterPress == 0)
            QTRY_COMPARE_WITH_TIMEOUT(fake->texts(),
                                      QStringList{QStringLiteral("视频设备已停止工作，视频已关闭。"
                                                                 "请确认视频设备后再打开视频。")},
                                      10000);
        else
            QCOMPARE(fake->texts(), QStringList());
    }

    // ---- card codes and the progress line ----

    // A card held up to the camera moves the roster to its record once: the
    // operator moves on while it is still there, and shown again after a few
    // seconds away it is looked up again. An unknown card says so in the
    // status line for a while, and the roster stays.
    void cardBeforeTheCameraFindsItsRecord()
    {
        // The fourth timing keeps status messages up for 300 ms, so the unknown-card text can be
        // seen to go away.
        const ScopedCaptureTimings shortMessages{{0, 0, 0, 300}};
        SetClock clockNow;
        clockNow.at = QDateTime(QDate(2026, 9, 1), QTime(9, 0));
        const ScopedClock inForce{clockNow};
        AppSettings& s = settings();
        // Turns card reading from the live picture on, and adds S3 so the card has a record to
        // find.
        s.Scan.ScanFind = true;
        RunSql(QStringLiteral("INSERT INTO people (no, name, class) VALUES ('S3', '王五', '二班')"),
               QStringLiteral("O"), s.rDataBaseConnStr);
        const QString card = station->file("card.png");
        QVERIFY(test::cardPicture(QStringLiteral("S3")).save(card));
        window->videoControl()->useCamera(CameraChoice::file(card));
        openVideoForFiles();
        QVERIFY(window->readingCodes());
        // The card moves the roster to S3. After moving back to S1, the same card still in view
        // must not move it again.
        QTRY_COMPARE_WITH_TIMEOUT(currentNo(), QStringLiteral("S3"), 5000);
        click("nav0");
        QTest::qWait(500);
        QCOMPARE(currentNo(), QStringLiteral("S1"));
        const QString blank = station->file("blank.png");
        QImage noCard(640, 480, QImage::Format_RGB32);
        noCard.fill(Qt::gray);
        QVERIFY(noCard.save(blank));
        // The card leaves the picture for 300 ms, and the clock moves 4 s, so showing it again
        // counts as a new sighting and moves to S3 once more.
        window->videoControl()->useCamera(CameraChoice::file(blank));
        QTest::qWait(300);
        clockNow.at = clockNow.at.addSecs(4);
        window->videoControl()->useCamera(CameraChoice::file(card));
        QTRY_COMPARE_WITH_TIMEOUT(currentNo(), QStringLiteral("S3"), 5000);
        click("nav0");

        const QString unknown = station->file("unknown.png");
        // A Code 128 card with a number not in the roster: a status text only, and the roster
        // stays on S1.
        QVERIFY(test::cardPicture(QStringLiteral("T-404"), ZXing::BarcodeFormat::Code128)
                    .save(unknown));
        window->videoControl()->useCamera(CameraChoice::file(unknown));
        QTRY_COMPARE_WITH_TIMEOUT(window->statusText(),
                                  QStringLiteral("名单中没有编号为“T-404”的记录。"), 5000);
        QCOMPARE(currentNo(), QStringLiteral("S1"));
        // The status text goes back to the Open text once its time is up.
        QTRY_COMPARE(window->statusText(), kOpen);
        QVERIFY(fake->boxes.isEmpty());

        // Off, the live picture is not read.
        s.Scan.ScanFind = false;
        // The setting is read when the video opens, so the video is closed and reopened before
        // checking that codes are no longer read.
        click("videoSwitch");
        QTRY_COMPARE(state(), QStringLiteral("Closed"));
        click("videoSwitch");
        QTRY_COMPARE(state(), QStringLiteral("Open"));
        QVERIFY(!window->readingCodes());
    }

    // A scanner types the code and Enter into the number box; under a
    // question nothing moves until it is answered, and off the box jumps by
    // number again.
    void scannerTypesIntoTheNumberBox()
    {
        // A scanner is simulated by typing into the number box and pressing Return. With ScanFind
        // on, a found code moves the roster and clears the box, and an unknown one only sets a
        // status text.
        settings().Scan.ScanFind = true;
        window->SetFrame4();
        auto* box = child<QLineEdit>("jumpNumber");
        const auto scan = [&](const QString& code) {
            box->setFocus();
            QTest::keyClicks(box, code);
            QTest::keyClick(box, Qt::Key_Return);
        };
        scan(QStringLiteral("S2"));
        QCOMPARE(currentNo(), QStringLiteral("S2"));
        QVERIFY(box->text().isEmpty());
        // A code with quotes in it is looked up as a whole string and is not found, so the roster
        // stays on S2.
        for (const QString& code : {QStringLiteral("S9"), QStringLiteral("S1' OR 'a'='a")}) {
            scan(code);
            QCOMPARE(window->statusText(),
                     QStringLiteral("名单中没有编号为“%1”的记录。").arg(code));
            QCOMPARE(currentNo(), QStringLiteral("S2"));
        }

        // A record the search leaves out is named as such.
        RunSql(QStringLiteral("INSERT INTO people (no, name, class) VALUES ('S3', '王五', '二班')"),
               QStringLiteral("O"), settings().rDataBaseConnStr);
        // Filters the roster to one class. S3, in another class, exists in the table but not in
        // the filtered data, and gets its own message.
        child<QComboBox>("searchLabel")->setCurrentIndex(2);
        child<QComboBox>("searchOperator")->setCurrentIndex(0);
        child<QLineEdit>("searchValue")->setText(QStringLiteral("一班"));
        click("searchButton");
        scan(QStringLiteral("S2"));
        QCOMPARE(currentNo(), QStringLiteral("S2"));
        scan(QStringLiteral("S3"));
        QCOMPARE(window->statusText(),
                 QStringLiteral("编号为“S3”的记录不在当前数据中，请刷新或恢复后再试。"));
        QCOMPARE(currentNo(), QStringLiteral("S2"));

        // The first callback scans S1 under the end-of-list notice; the second checks the roster
        // has not moved. After the answer, the roster reaches S1.
        fake->meanwhile([&] { scan(QStringLiteral("S1")); });
        fake->meanwhile([&] { QCOMPARE(currentNo(), QStringLiteral("S2")); });
        click("nav2"); // past the last record: the notice
        QCOMPARE(fake->texts(), QStringList{"当前数据记录即最后一条数据记录。"});
        QTRY_COMPARE(currentNo(), QStringLiteral("S1"));

        // With ScanFind off, the box jumps by position: 2 gives the second record, S2, with no new
        // box.
        settings().Scan.ScanFind = false;
        box->setText(QStringLiteral("2"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(currentNo(), QStringLiteral("S2"));
        QCOMPARE(fake->boxes.size(), 1);
    }

    // A card shown while the capture's question is open moves nothing: Yes
    // stores the photo of the record captured. The card is read once the
    // capture is over.
    void cardWaitsForTheCapture()
    {
        // A card for S2 comes into view while the overwrite question for S1 is open. The roster
        // stays on S1, Yes replaces S1.jpg, and the card moves the roster to S2 only afterwards.
        AppSettings& s = settings();
        s.Scan.ScanFind = true;
        s.OptionCover = true;
        s.OptionEzToPicTime = 10;
        openVideoForFiles();
        QVERIFY(QDir().mkpath(station->file("photos")));
        db::saveBinaryFile(station->file("photos/S1.jpg"), "earlier photo");
        const QString card = station->file("card.png");
        QVERIFY(test::cardPicture(QStringLiteral("S2")).save(card));
        fake->meanwhile([&] {
            window->videoControl()->useCamera(CameraChoice::file(card));
            QTest::qWait(500);
            QCOMPARE(currentNo(), QStringLiteral("S1"));
        });
        fake->answer(MsgAnswer::Yes);
        click("captureButton");
        QCOMPARE(fake->texts(), QStringList{"文件名为S1.jpg的文件已存在，是否覆盖？"});
        QVERIFY(db::loadBinaryFile(station->file("photos/S1.jpg")) != "earlier photo");
        QTRY_COMPARE_WITH_TIMEOUT(currentNo(), QStringLiteral("S2"), 5000);
        QCOMPARE(history().size(), 1);
    }

    // A code typed while a capture or its preview runs leaves the record
    // being captured alone and moves the roster once the window is free,
    // before the next capture; of several codes the last one counts.
    void codeTypedWhileBusyIsKept_data()
    {
        // underQuestion adds an overwrite question to the capture; codes are typed while busy;
        // record is where the roster must stand after the preview; status is an expected status
        // text, or empty when none is checked.
        QTest::addColumn<bool>("underQuestion");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("record"); // after the preview
        QTest::addColumn<QString>("status");
        QTest::newRow("during the preview") << false << QStringList{"S3"} << "S3" << QString();
        QTest::newRow("the last code counts")
            << false << QStringList{"S3", "S2"} << "S2" << QString();
        QTest::newRow("under the question") << true << QStringList{"S3"} << "S3" << QString();
        // An unknown code leaves the roster on S1 and only names the code in the status line.
        QTest::newRow("a code not in the roster") << false << QStringList{"S9"} << "S1"
                                                  << "名单中没有编号为“S9”的记录。";
    }
    void codeTypedWhileBusyIsKept()
    {
        QFETCH(bool, underQuestion);
        QFETCH(QStringList, codes);
        QFETCH(QString, record);
        QFETCH(QString, status);
        AppSettings& s = settings();
        s.Scan.ScanFind = true;
        s.OptionCover = underQuestion;
        // A one-second hold leaves time to type the codes during the preview.
        s.OptionEzToPicTime = 1000;
        RunSql(QStringLiteral("INSERT INTO people (no, name, class) VALUES ('S3', '王五', '二班')"),
               QStringLiteral("O"), s.rDataBaseConnStr);
        openVideoForFiles();
        auto* box = child<QLineEdit>("jumpNumber");
        // Types each code with Return and checks that the box was cleared each time, and that the
        // roster stays on S1 while the capture runs.
        const auto scanAll = [&] {
            for (const QString& code : codes) {
                box->setFocus();
                QTest::keyClicks(box, code);
                QTest::keyClick(box, Qt::Key_Return);
                QVERIFY(box->text().isEmpty());
            }
            QCOMPARE(currentNo(), QStringLiteral("S1"));
        };
        // An existing S1.jpg plus OptionCover brings up the question, and the codes are typed
        // under it.
        if (underQuestion) {
            QVERIFY(QDir().mkpath(station->file("photos")));
            db::saveBinaryFile(station->file("photos/S1.jpg"), "earlier photo");
            fake->meanwhile(scanAll);
            fake->answer(MsgAnswer::Yes);
        }
        click("captureButton");
        QVERIFY(QFileInfo::exists(station->file("photos/S1.jpg")));
        if (!underQuestion)
            scanAll();
        // Still S1 right after the capture; the queued code applies only when the window is free.
        QCOMPARE(currentNo(), QStringLiteral("S1"));
        QTRY_VERIFY_WITH_TIMEOUT(liveAgain(), 5000);
        QCOMPARE(currentNo(), record);
        if (!status.isEmpty())
            QCOMPARE(window->statusText(), status);
        // The next capture, without a question, goes to the record the code chose.
        s.OptionCover = false;
        click("captureButton");
        QVERIFY(QFileInfo::exists(station->file("photos/" + record + ".jpg")));
        QCOMPARE(history().size(), 2);
    }

    // The line under the picture: this session's photos, the pace of the
    // last quarter hour, the records still without a photo and when they
    // would be done. The roster is counted at most once a minute: a photo
    // another station stores shows only at the next count.
    void progressLineFollowsTheCaptures()
    {
        // The progress line shows session photos, the hourly pace from the last quarter hour,
        // records still without a photo, and a finish time when any remain. It stays hidden until
        // ShowProgress is on and the window is reopened.
        QVERIFY(!child<QLabel>("progressLine")->isVisible());
        SetClock clockNow;
        clockNow.at = QDateTime(QDate(2026, 9, 1), QTime(9, 0));
        const ScopedClock inForce{clockNow};
        AppSettings& s = settings();
        s.Scan.ShowProgress = true;
        s.OptionEzToPicTime = 10;
        // The missing count looks for photo files with this extension, the same one
        // openVideoForFiles produces.
        s.PhotoSaveFileLastName = QStringLiteral(".jpg"); // as the storage settings set it
        for (const char* no : {"S3", "S4"})
            RunSql(QStringLiteral("INSERT INTO people (no) VALUES ('%1')").arg(QLatin1String(no)),
                   QStringLiteral("O"), s.rDataBaseConnStr);
        delete window.data();
        openWindow();
        auto* line = child<QLabel>("progressLine");
        QVERIFY(line->isVisible());
        // Four records (S1 to S4) and no photos: 0 this session, 0 per hour, 4 missing.
        QCOMPARE(line->text(), QStringLiteral("本次 0 张 · 每小时 0 张 · 尚缺 4 人"));
        openVideoForFiles();
        // Sets the clock, steps forward to the record, captures, and waits for the live picture
        // again.
        const auto captureAt = [&](QTime time, const char* record) {
            clockNow.at.setTime(time);
            while (currentNo() != QLatin1String(record))
                click("nav2");
            click("captureButton");
            QTRY_VERIFY(liveAgain());
        };
        captureAt(QTime(9, 0), "S1");
        // One photo in the last quarter hour gives 4 per hour; 3 missing need 45 minutes, so
        // 09:45.
        QTRY_COMPARE(line->text(),
                     QStringLiteral("本次 1 张 · 每小时 4 张 · 尚缺 3 人 · 预计 09:45 完成"));
        captureAt(QTime(9, 5), "S2");
        // Two photos by 09:05 give 8 per hour; 2 missing need 15 minutes, so 09:20.
        QTRY_COMPARE(line->text(),
                     QStringLiteral("本次 2 张 · 每小时 8 张 · 尚缺 2 人 · 预计 09:20 完成"));
        // Another station stores S3. At 09:05:30 the roster is not recounted yet, so 1 is still
        // missing: 3 photos give 12 per hour, 5 minutes more, so 09:10.
        db::saveBinaryFile(station->file("photos/S3.jpg"), "another station's photo");
        captureAt(QTime(9, 5, 30), "S4");
        QTRY_COMPARE(line->text(),
                     QStringLiteral("本次 3 张 · 每小时 12 张 · 尚缺 1 人 · 预计 09:10 完成"));
        click("nav0");
        captureAt(QTime(9, 20), "S1");
        // At 09:20 the quarter hour counts only the 09:05:30 and 09:20 photos, 2 of them, so 8 per
        // hour. The recount now sees S3's file, nothing is missing, and no finish time is shown.
        QTRY_COMPARE(line->text(), QStringLiteral("本次 4 张 · 每小时 8 张 · 尚缺 0 人"));
        QVERIFY(fake->boxes.isEmpty());
    }
};

// Builds a test executable whose main() runs every private slot of the fixture in order, with
// init() and cleanup() around each.
QTEST_MAIN(TestCaptureWindow)
#include "tst_capturewindow.moc"
