#include <QtTest>

#include "AppSettings.h"
#include "CameraChoice.h"
#include "FakeDialogs.h"
#include "FakeSound.h"
#include "OwnDatabases.h"
#include "RecordSet.h"
#include "RunSql.h"
#include "TempStation.h"
#include "TestRoster.h"
#include "VideoCaptureControl.h"
#include "WorkingFiles.h"
#include "fChildCatch.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <shapekit/PictureBox.h>

#include <memory>

using namespace kelvora;

namespace {

const QString kClosed = QStringLiteral("· 提示信息：视频为关闭状态，请打开后捕捉拍照。");
const QString kOpening = QStringLiteral("· 提示信息：视频正在打开请稍后......");
const QString kOpen = QStringLiteral("· 提示信息：视频为打开状态，可以捕捉拍照。");
const QString kClosing = QStringLiteral("· 提示信息：视频正在关闭请稍后......");

} // namespace

class TestCaptureWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempStation> station;
    std::unique_ptr<test::FakeDialogs> fake;
    std::unique_ptr<test::FakeSound> sound;
    QPointer<fChildCatch> window;

    template <typename T> T* child(const char* name)
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }
    void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Closed, Opening, Open or Closing, read off the window as the operator sees it.
    QString state()
    {
        const bool open = window->videoTag() == QLatin1String("Open");
        const bool switchOn = button("videoSwitch")->isEnabled();
        if (open)
            return switchOn ? QStringLiteral("Open") : QStringLiteral("Opening");
        return switchOn ? QStringLiteral("Closed") : QStringLiteral("Closing");
    }

    void openWindow()
    {
        window = new fChildCatch(nullptr);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

private slots:
    void init()
    {
        resetSettings();
        station = std::make_unique<test::TempStation>();
        fake = std::make_unique<test::FakeDialogs>();
        sound = std::make_unique<test::FakeSound>();
        captureTimings() = {0, 0, 0};
        qputenv("KELVORA_CAMERA", "synthetic");
        UnpackWorkingFiles();
        AppSettings& s = settings();
        s.ProofreadFrameGap = 4;
        s.ProofreadFrameWidth = 102;
        s.ProofreadFrameHeight = 126;
        s.ProofreadFrameColor = 0x0000FF;
        s.CapWidth = 640;
        s.CapHeight = 480;
        s.OptionEzToPicTime = 3000;
        s.OptionQuick = true;
        s.PhotoTextFlag = QStringLiteral("F");
        s.PhotoSaveFlag = QStringLiteral("F");
        test::bindSqliteRoster(station->file("roster.db"),
                               {{"S1", "张三", "一班"}, {"S2", "李四", "一班"}});
        openWindow();
    }
    void cleanup()
    {
        if (window && window->videoTag() == QLatin1String("Open")) {
            click("videoSwitch");
            QTRY_COMPARE(state(), QStringLiteral("Closed"));
        }
        delete window.data();
        sound.reset();
        fake.reset();
        station.reset();
        qunsetenv("KELVORA_CAMERA");
    }

    void opensClosedWithAHollowFrame()
    {
        QCOMPARE(window->size(), QSize(1000, 600));
        QCOMPARE(state(), QStringLiteral("Closed"));
        QCOMPARE(window->statusText(), kClosed);
        QCOMPARE(window->soundTag(), QStringLiteral("Close"));
        QVERIFY(!button("captureButton")->isEnabled());
        QVERIFY(!window->videoControl()->isVisible());
        QCOMPARE(window->videoControl()->geometry(), QRect(2, 2, 640, 480));

        shapekit::PictureBox* frame = window->alignmentFrame();
        QVERIFY(frame->isHidden());
        QCOMPARE(frame->geometry(), QRect((650 - 110) / 2, (490 - 134) / 2, 110, 134));
        const QRegion shape = frame->mask();
        QVERIFY(shape.contains(QPoint(0, 0)));
        QVERIFY(shape.contains(QPoint(3, 70)));
        QVERIFY(!shape.contains(QPoint(4, 4)));
        QVERIFY(!shape.contains(QPoint(105, 129)));
        QVERIFY(shape.contains(QPoint(106, 129)));
        QVERIFY(shape.contains(QPoint(50, 130)));
        QCOMPARE(frame->image().pixelColor(1, 1), QColor(255, 0, 0));
    }

    void videoSwitchRunsThroughItsFourStates()
    {
        click("soundSwitch"); // sounds on, so the cues can be heard
        QTRY_VERIFY(button("soundSwitch")->isEnabled());
        sound->played.clear();

        click("videoSwitch");
        QCOMPARE(state(), QStringLiteral("Opening"));
        QCOMPARE(button("videoSwitch")->text(), QStringLiteral("关闭视频"));
        QCOMPARE(window->statusText(), kOpening);
        QVERIFY(!button("captureButton")->isEnabled());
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
        QVERIFY(fake->boxes.isEmpty());
    }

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
        settings().OpenChildWindow = kCaptureWindow;
        QVERIFY(window->close()); // closing is allowed
        QCOMPARE(settings().OpenChildWindow, qint16(kNoChildWindow));
    }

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
        QTest::addRow("letters refused")
            << "x" << QStringList{label + "应为数字型数据。", "选项设置失败"} << -1;
        QTest::addRow("2.5 seconds") << " 2.5 " << QStringList{"选项设置成功。"} << 2500;
    }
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
        QCOMPARE(child<QLineEdit>("holdBox")->text(), QStringLiteral("2"));
        QVERIFY(child<QRadioButton>("quickOff")->isChecked());
    }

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

    void shortcuts()
    {
        click("soundSwitch");
        QTRY_VERIFY(button("soundSwitch")->isEnabled());
        sound->played.clear();
        // Off: nothing at all.
        settings().OptionQuick = false;
        window->ExecutionQuick(7, 0);
        QVERIFY(sound->played.isEmpty());
        // Roster mode: each direction has its cue.
        settings().OptionQuick = true;
        for (int d : {0, 1, 2, 3, 4})
            window->ExecutionQuick(7, d);
        QCOMPARE(sound->played, (QStringList{station->file("tmp/NextSoundTmp.wav"),
                                             station->file("tmp/FirstSoundTmp.wav"),
                                             station->file("tmp/PrevSoundTmp.wav"),
                                             station->file("tmp/LastSoundTmp.wav")}));
        // Direct naming: "previous" with the stamp off does nothing.
        sound->played.clear();
        settings().ButtonsStat[1] = false;
        window->ExecutionQuick(7, 2);
        window->ExecutionQuick(7, 3);
        QVERIFY(sound->played.isEmpty());
        window->ExecutionQuick(7, 0);
        QCOMPARE(sound->played, QStringList{station->file("tmp/NextSoundTmp.wav")});
    }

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
        const QString photo = station->file("photos/AS17.jpg");
        QVERIFY(QFileInfo(photo).isFile());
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
        QLineEdit other;
        other.show();
        other.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QTest::keyClick(&other, Qt::Key_F8);
        QCOMPARE(sound->played.size(), 1);
    }
};

QTEST_MAIN(TestCaptureWindow)
#include "tst_capturewindow.moc"
