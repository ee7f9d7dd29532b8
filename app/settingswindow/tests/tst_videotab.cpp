// The tab "视频源设置": the live preview, the video size measured against the
// camera, the alignment frame with its checks, preview and standard sizes,
// the video test of the profile import, and the frame set here being the
// photo the capture window stores.

#include "SettingsWindowFixture.h"
#include "settingswindow/FaceGuideDialog.h"

#include "capture/CameraChoice.h"
#include "capture/CaptureDevice.h"
#include "capture/ImageFiles.h"
#include "capture/LivePicture.h"
#include "capture/VideoCaptureControl.h"
#include "capture/VideoDialogs.h"
#include "capture/fChildCatch.h"
#include "settingswindow/VideoSettings.h"
#include "settingswindow/VideoTab.h"
#include "testsupport/TestPictures.h"
#include "testsupport/UnpluggableCamera.h"

#include <QLabel>
#include <QSpinBox>

#include <shapekit/PictureBox.h>

using namespace kelvora;
using test::SettingsWindowFixture;

namespace {

// The grey behind both preview areas and behind the video control when no picture covers it.
const QColor kPreviewGrey(88, 88, 88);
// The half-scale caption; previewsHalveAboveTheirLimits compares against it to expect a picture
// scale of 0.5.
const QString kHalf = QStringLiteral("预览比例50%");
// The message shown whenever no camera answers, at set-up or on an action.
const QString kNoDevice = QStringLiteral("系统未检测到视频设备，请确认视频设备安装是否正确。");

// Where a preview of that size sits in its 433 × 313 area below the strip.
QRect centred(QSize size)
{
    // The 20-pixel strip is counted into the height: a 320 × 240 preview lands at x (433 − 320) /
    // 2 = 56 and y (313 − 240 + 20) / 2 = 46, using integer division.
    return {(433 - size.width()) / 2, (313 - size.height() + 20) / 2, size.width(), size.height()};
}

} // namespace

// Registering VideoTest lets it serve as a QTest data column.
Q_DECLARE_METATYPE(kelvora::VideoTest)

class VideoTabTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsWindowFixture> f;

    // Both accessors go through the window on every call, so they follow a window that is built
    // again.
    VideoTab* tab() const { return f->window->videoTab(); }
    VideoCaptureControl* video() const { return tab()->videoControl(); }
    // Each setting has a line edit named pair + "Box" and a spin button named pair + "Spin".
    QLineEdit* box(const char* pair) const
    {
        const QByteArray name = QByteArray(pair) + "Box";
        return f->find<QLineEdit>(name.constData());
    }
    QString label(const char* name) const { return f->find<QLabel>(name)->text(); }
    // The text is set directly, with no key presses, and is only applied when a confirm button is
    // clicked.
    void type(const char* pair, const QString& text) { box(pair)->setText(text); }
    void typeVideo(QSize size)
    {
        type("videoWidth", QString::number(size.width()));
        type("videoHeight", QString::number(size.height()));
    }
    // CapWidth and CapHeight, read back as a size to compare with expected values.
    QSize videoSetting() const { return {settings().CapWidth, settings().CapHeight}; }
    QSize frameSetting() const
    {
        return {settings().ProofreadFrameWidth, settings().ProofreadFrameHeight};
    }

    // A still picture of that size as the camera.
    CameraChoice stillCamera(QSize size)
    {
        // One still picture per size is written under the station and reused when it already
        // exists; a failed write ends the run.
        const QString path = f->station->file(
            QStringLiteral("still-%1x%2.png").arg(size.width()).arg(size.height()));
        if (!QFileInfo::exists(path) && !test::markedPicture(size).save(path))
            qFatal("cannot write the still picture");
        return CameraChoice::file(path);
    }
    void openTab(const CameraChoice& camera)
    {
        // The camera is chosen before the tab opens, because the tab's set-up measures that
        // camera.
        video()->useCamera(camera);
        f->window->selectTab(1);
    }
    void chooseStandard(int index)
    {
        QComboBox* list = f->list("standardSizeList");
        // activated is emitted by hand because setCurrentIndex alone does not emit it; that signal
        // comes only from a user's choice.
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

private slots:
    void init()
    {
        // Every test starts from 640 × 480 video, a 295 × 413 frame with gap 3 and no stamp ("F").
        // The colour 0x0000FF shows as red: its low byte is red, as frameColour confirms with blue
        // (0, 128, 255) stored as 0xFF8000.
        f = std::make_unique<SettingsWindowFixture>();
        AppSettings& s = settings();
        s.CapWidth = 640;
        s.CapHeight = 480;
        s.ProofreadFrameGap = 3;
        s.ProofreadFrameWidth = 295;
        s.ProofreadFrameHeight = 413;
        s.ProofreadFrameColor = 0x0000FF;
        s.PhotoTextFlag = QStringLiteral("F");
    }
    void cleanup() { f.reset(); }

    // ---- set-up and preview ----

    void setUpShowsTheSettingsAndTheLivePicture()
    {
        // Set-up copies the stored settings into the boxes without any message.
        settings().CapWidth = 320;
        settings().CapHeight = 240;
        settings().ProofreadFrameGap = 4;
        openTab(CameraChoice::synthetic());
        QCOMPARE(f->fake->texts(), QStringList());
        const QStringList shown{box("videoWidth")->text(), box("videoHeight")->text(),
                                box("frameWidth")->text(), box("frameHeight")->text(),
                                box("frameGap")->text()};
        QCOMPARE(shown, (QStringList{"320", "240", "295", "413", "4"}));
        // The stored 0x0000FF becomes QColor(255, 0, 0).
        QCOMPARE(tab()->frameColour(), QColor(255, 0, 0));
        QCOMPARE(
            f->items("standardSizeList"),
            (QStringList{"小一寸照片  {300DPI}", "标准一寸照片{300DPI}", "大一寸照片  {300DPI}",
                         "小二寸照片  {200DPI}", "标准二寸照片{200DPI}", "大二寸照片  {200DPI}"}));
        // No standard size is preselected.
        QCOMPARE(f->list("standardSizeList")->currentIndex(), -1);
        for (const char* area : {"videoPreviewArea", "framePreviewArea"}) {
            QCOMPARE(f->find<QWidget>(area)->size(), QSize(433, 313));
            QCOMPARE(f->find<QWidget>(area)->palette().color(QPalette::Window), kPreviewGrey);
        }
        QCOMPARE(video()->backgroundColor(), kPreviewGrey);
        // The preview must paint a frame within 5 seconds and keep hold of the camera while the
        // tab is shown.
        QTRY_VERIFY_WITH_TIMEOUT(video()->paintedFrames() > 0, 5000);
        QVERIFY(video()->holdsCamera());

        // The limits of the spin buttons.
        const struct
        {
            const char* pair;
            int minimum, maximum;
        } limits[] = {{"videoWidth", 10, 640},
                      {"videoHeight", 10, 480},
                      {"frameWidth", 10, 630},
                      {"frameHeight", 10, 470},
                      {"frameGap", 2, 10}};
        // Each spin button limits its pair: video up to 640 × 480, the frame up to 630 × 470, and
        // the gap from 2 to 10.
        for (const auto& l : limits) {
            const QByteArray name = QByteArray(l.pair) + "Spin";
            auto* spin = f->find<QSpinBox>(name.constData());
            QCOMPARE(spin->minimum(), l.minimum);
            QCOMPARE(spin->maximum(), l.maximum);
        }

        // Another tab lets the camera go; coming back takes it again without
        // a second set-up.
        type("videoWidth", QStringLiteral("500"));
        f->window->selectTab(3);
        // Leaving the tab releases the camera; returning takes it again and paints new frames.
        QVERIFY(!video()->holdsCamera());
        const qint64 painted = video()->paintedFrames();
        f->window->selectTab(1);
        QTRY_VERIFY_WITH_TIMEOUT(video()->paintedFrames() > painted, 5000);
        QVERIFY(video()->holdsCamera());
        QCOMPARE(box("videoWidth")->text(), QStringLiteral("500"));
        QCOMPARE(f->fake->texts(), QStringList());
    }

    void previewsHalveAboveTheirLimits_data()
    {
        QTest::addColumn<bool>("frame");
        QTest::addColumn<QSize>("setting");
        QTest::addColumn<QSize>("preview");
        QTest::addColumn<QString>("scale");
        const QString half = QStringLiteral("预览比例50%"), full = QStringLiteral("预览比例100%");
        // The frame preview is the frame plus the gap on each side, halved with integer division
        // above 422 × 285. For example, 295 + 6 = 301 and 413 + 6 = 419 halve to 150 × 209, while
        // 416 × 279 gives exactly 422 × 285 and stays at full size.
        QTest::addRow("frame 295x413 gap 3") << true << QSize(295, 413) << QSize(150, 209) << half;
        QTest::addRow("frame 200x250 gap 3") << true << QSize(200, 250) << QSize(206, 256) << full;
        QTest::addRow("frame 416x279 gap 3: at the limit")
            << true << QSize(416, 279) << QSize(422, 285) << full;
        // 417 + 6 = 423 passes the width limit, so 423 × 106 halves to 211 × 53.
        QTest::addRow("frame 417x100 gap 3: too wide")
            << true << QSize(417, 100) << QSize(211, 53) << half;
        // The video preview is the video size itself, halved past the same limits: 640 × 480 gives
        // 320 × 240, and a height of 286 alone halves 200 × 286.
        QTest::addRow("video 640x480") << false << QSize(640, 480) << QSize(320, 240) << half;
        QTest::addRow("video 422x285") << false << QSize(422, 285) << QSize(422, 285) << full;
        QTest::addRow("video 200x286") << false << QSize(200, 286) << QSize(100, 143) << half;
    }
    void previewsHalveAboveTheirLimits()
    {
        QFETCH(bool, frame);
        QFETCH(QSize, setting);
        QFETCH(QSize, preview);
        QFETCH(QString, scale);
        AppSettings& s = settings();
        if (frame) {
            s.ProofreadFrameWidth = qint16(setting.width());
            s.ProofreadFrameHeight = qint16(setting.height());
        } else {
            s.CapWidth = qint16(setting.width());
            s.CapHeight = qint16(setting.height());
        }
        openTab(CameraChoice::synthetic());
        QCOMPARE(f->fake->texts(), QStringList());
        // The video branch checks the control's place, its picture scale and the caption, then
        // stops.
        if (!frame) {
            QCOMPARE(video()->geometry(), centred(preview));
            QCOMPARE(video()->pictureScale(), scale == kHalf ? 0.5 : 1.0);
            QCOMPARE(label("videoScaleLabel"), scale);
            return;
        }
        shapekit::PictureBox* box = tab()->framePreview();
        QCOMPARE(box->geometry(), centred(preview));
        QCOMPARE(label("frameScaleLabel"), scale);
        // A red border as thick as the gap at either size, the hole inside.
        const int gap = 3;
        const QRegion shape = box->mask();
        // The default red is painted into the border.
        QCOMPARE(box->image().pixelColor(1, 1), QColor(255, 0, 0));
        QVERIFY(shape.contains(QPoint(gap - 1, gap)));
        QVERIFY(!shape.contains(QPoint(gap, gap)));
        QVERIFY(!shape.contains(QPoint(preview.width() - gap - 1, preview.height() - gap - 1)));
        QVERIFY(shape.contains(QPoint(preview.width() - gap, preview.height() - gap - 1)));
    }

    // ---- video size ----

    void videoSizeRangeChecks_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("message");
        // A value above the maximum names its own side, width or height.
        QTest::addRow("700 x 480") << "700"
                                   << "480"
                                   << "视频宽度最大值为640。";
        QTest::addRow("640 x 481") << "640"
                                   << "481"
                                   << "视频高度最大值为480。";
        // 9.9 is refused although it would round to 10, so the range check uses the typed number
        // before rounding.
        QTest::addRow("9.9 x 480") << "9.9"
                                   << "480"
                                   << "视频宽度最小值为10。";
        // With both boxes wrong only the width is reported, and the height is never checked.
        QTest::addRow("both wrong: the width first") << "x"
                                                     << ""
                                                     << "视频宽度应为数字型数据。";
        QTest::addRow("no height") << "320"
                                   << ""
                                   << "视频高度不可为空。";
    }
    void videoSizeRangeChecks()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, message);
        settings().CapWidth = 320;
        settings().CapHeight = 240;
        openTab(CameraChoice::synthetic());
        const QRect preview = video()->geometry();
        type("videoWidth", width);
        type("videoHeight", height);
        f->click("videoSizeConfirm");
        // Exactly one critical message is shown. The stored size and the preview place stay as
        // they were, and the box keeps the typed text.
        QCOMPARE(f->fake->texts(), QStringList{message});
        QCOMPARE(f->fake->boxes[0].icon, MsgIcon::Critical);
        QCOMPARE(f->fake->boxes[0].title, QStringLiteral("错误信息"));
        QCOMPARE(videoSetting(), QSize(320, 240));
        QCOMPARE(video()->geometry(), preview);
        QCOMPARE(box("videoWidth")->text(), width);
    }

    // The camera's real picture size lowers a larger video size, with 4
    // pixels of slack; at set-up against the stored size, on "完成" against
    // the typed one.
    void videoSizeMeasuredAgainstTheCamera_data()
    {
        QTest::addColumn<QSize>("camera");
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<QSize>("typed"); // none: set-up only
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QSize>("result");
        const QString w = kVideoWidthLowered, h = kVideoHeightLowered, done = kVideoSizeDone;
        // A typed size is lowered to the camera's picture when it exceeds it by more than 4: 324 ×
        // 244 passes, 325 becomes 320.
        QTest::addRow("320x240 camera, 640x480 typed")
            << QSize(320, 240) << QSize(320, 240) << QSize(640, 480) << QStringList{w, h, done}
            << QSize(320, 240);
        QTest::addRow("320x240 camera, 324x244 typed: within the slack")
            << QSize(320, 240) << QSize(320, 240) << QSize(324, 244) << QStringList{done}
            << QSize(324, 244);
        QTest::addRow("320x240 camera, 325x240 typed: the width alone")
            << QSize(320, 240) << QSize(320, 240) << QSize(325, 240) << QStringList{w, done}
            << QSize(320, 240);
        // Each side is lowered alone: 300 × 245 keeps the width 300 and lowers the height to 240,
        // showing only the height message before the done message.
        QTest::addRow("320x240 camera, 300x245 typed: the height alone")
            << QSize(320, 240) << QSize(320, 240) << QSize(300, 245) << QStringList{h, done}
            << QSize(300, 240);
        // At set-up the stored size is checked the same way but without the done message: 642 is
        // within the slack, and 645 × 485 is lowered to 640 × 480 with two messages.
        QTest::addRow("640x480 camera, 642 stored")
            << QSize(640, 480) << QSize(642, 480) << QSize() << QStringList{} << QSize(642, 480);
        QTest::addRow("640x480 camera, 645x485 stored")
            << QSize(640, 480) << QSize(645, 485) << QSize() << QStringList{w, h}
            << QSize(640, 480);
    }
    void videoSizeMeasuredAgainstTheCamera()
    {
        QFETCH(QSize, camera);
        QFETCH(QSize, stored);
        QFETCH(QSize, typed);
        QFETCH(QStringList, messages);
        QFETCH(QSize, result);
        settings().CapWidth = qint16(stored.width());
        settings().CapHeight = qint16(stored.height());
        openTab(stillCamera(camera));
        // An invalid QSize marks a set-up-only row, so the confirm button is not clicked.
        if (typed.isValid()) {
            QCOMPARE(f->fake->texts(), QStringList());
            typeVideo(typed);
            f->click("videoSizeConfirm");
        }
        QCOMPARE(f->fake->texts(), messages);
        // Every message of the measurement is informational, under the system-information title.
        for (const test::RecordedBox& b : f->fake->boxes) {
            QCOMPARE(b.icon, MsgIcon::Information);
            QCOMPARE(b.title, QStringLiteral("系统信息"));
        }
        QCOMPARE(videoSetting(), result);
        QCOMPARE(box("videoWidth")->text(), QString::number(result.width()));
        QCOMPARE(box("videoHeight")->text(), QString::number(result.height()));
        // The preview is placed from the resulting settings by videoPreviewPlace, with the same
        // 433 × 313 area and 20-pixel strip.
        QCOMPARE(video()->geometry(), videoPreviewPlace(settings(), QSize(433, 313), 20).rect);
        // Measuring leaves the camera's test picture TestVideo.bmp in the tmp folder.
        QVERIFY(QFileInfo(f->station->file("tmp/TestVideo.bmp")).isFile());
    }

    // A working folder that takes no test picture does not make the camera
    // missing.
    void videoSizeWithoutTheTestPicture()
    {
        openTab(CameraChoice::synthetic());
        QFile::remove(f->station->file("tmp/TestVideo.bmp"));
        // A folder with the picture's name makes the write fail, yet the confirm still reports
        // only kVideoSizeDone and no missing camera.
        QVERIFY(QDir().mkpath(f->station->file("tmp/TestVideo.bmp")));
        f->click("videoSizeConfirm");
        QCOMPARE(f->fake->texts(), QStringList{kVideoSizeDone});
    }

    // Halves go to the even neighbour; the boxes then show what was stored.
    void videoSizeRoundsHalvesToEven()
    {
        openTab(CameraChoice::synthetic());
        // Surrounding spaces are ignored, and halves round to even: 320.5 becomes 320 and 241.5
        // becomes 242. The box then shows the stored 320.
        type("videoWidth", QStringLiteral(" 320.5"));
        type("videoHeight", QStringLiteral("241.5 "));
        f->click("videoSizeConfirm");
        QCOMPARE(f->fake->texts(), QStringList{kVideoSizeDone});
        QCOMPARE(videoSetting(), QSize(320, 242));
        QCOMPARE(box("videoWidth")->text(), QStringLiteral("320"));
    }

    // "设置视频格式" changes the camera's picture and nothing else; the next
    // "完成" measures the new picture.
    void deviceDialogs()
    {
        openTab(CameraChoice::synthetic());
        // A zero timer runs once the modal dialog's event loop has started; rejecting the source
        // dialog leaves the camera as it was.
        QTimer::singleShot(0, this, [] {
            auto* dialog = qobject_cast<VideoSourceDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->reject();
        });
        f->click("videoSourceButton");
        QCOMPARE(video()->camera(), CameraChoice::synthetic());

        QTimer::singleShot(0, this, [] {
            auto* dialog = qobject_cast<VideoFormatDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The format dialog is set to its "320 × 240" entry and accepted.
            dialog->selectSize(int(dialog->sizes().indexOf(QStringLiteral("320 × 240"))));
            dialog->accept();
        });
        f->click("videoFormatButton");
        // Only the camera's format changes; no message appears and the stored video size stays 640
        // × 480.
        QCOMPARE(video()->camera().format.size(), QSize(320, 240));
        QCOMPARE(f->fake->texts(), QStringList());
        QCOMPARE(videoSetting(), QSize(640, 480));
        // Half of the smaller picture leaves the preview's corners grey.
        QTRY_COMPARE_WITH_TIMEOUT(video()->grab().toImage().pixelColor(5, 5), kPreviewGrey, 5000);

        // The next confirm measures the new 320 × 240 picture and lowers both sides of 640 × 480.
        // At 320 × 240 the preview is at full scale, so the grey corners get covered.
        f->click("videoSizeConfirm");
        QCOMPARE(f->fake->texts(),
                 (QStringList{kVideoWidthLowered, kVideoHeightLowered, kVideoSizeDone}));
        QCOMPARE(videoSetting(), QSize(320, 240));
        QCOMPARE(label("videoScaleLabel"), QStringLiteral("预览比例100%"));
        QTRY_VERIFY(video()->grab().toImage().pixelColor(5, 5) != kPreviewGrey);
    }

    // ---- no camera ----

    void missingCameraKeepsTheTypedSize()
    {
        // With no camera, set-up shows one critical message and keeps the stored size.
        openTab(CameraChoice::none());
        QCOMPARE(f->fake->texts(), QStringList{kNoDevice});
        QCOMPARE(f->fake->boxes[0].icon, MsgIcon::Critical);
        QCOMPARE(f->fake->boxes[0].title, QStringLiteral("错误信息"));
        QCOMPARE(videoSetting(), QSize(640, 480));

        f->fake->boxes.clear();
        typeVideo({320, 240});
        // Without a camera the typed size is stored unmeasured: the no-device message comes first,
        // then the done message.
        f->click("videoSizeConfirm");
        QCOMPARE(f->fake->texts(), (QStringList{kNoDevice, kVideoSizeDone}));
        QCOMPARE(videoSetting(), QSize(320, 240));
        QCOMPARE(label("videoScaleLabel"), QStringLiteral("预览比例100%"));
    }

    // Unplugged while the preview runs: the preview falls back to the grey
    // background, each action reports the camera and finishes, and the
    // camera works again once it is back.
    void unpluggedCamera()
    {
        // The static flag is reset first, because it outlives the test. For this scope the factory
        // makes every camera an UnpluggableCamera.
        test::UnpluggableCamera::unplugged = false;
        ScopedCameraFactory factory(
            [](const CameraChoice& c) { return std::make_unique<test::UnpluggableCamera>(c); });
        openTab(CameraChoice::synthetic());
        QTRY_VERIFY_WITH_TIMEOUT(video()->paintedFrames() > 0, 5000);

        test::UnpluggableCamera::unplugged = true;
        // Right after unplugging, the middle of the preview already shows the grey background.
        QCOMPARE(video()->grab().toImage().pixelColor(160, 120), kPreviewGrey);
        typeVideo({600, 400});
        // The confirm reports the missing camera, still stores 600 × 400 and finishes, and the
        // import's video test answers NoDevice.
        f->click("videoSizeConfirm");
        QCOMPARE(f->fake->texts(), (QStringList{kNoDevice, kVideoSizeDone}));
        QCOMPARE(videoSetting(), QSize(600, 400));
        QCOMPARE(f->window->TestVideoForProg(600, 400), VideoTest::NoDevice);
        type("frameWidth", QStringLiteral("260"));
        // The frame confirm does not depend on the camera and still succeeds.
        f->click("frameConfirm");
        QCOMPARE(f->fake->texts().last(), kFrameDone);

        // Once plugged back, the next confirm measures again without the no-device message, and
        // the video test answers Fits.
        test::UnpluggableCamera::unplugged = false;
        f->fake->boxes.clear();
        typeVideo({640, 480});
        f->click("videoSizeConfirm");
        QCOMPARE(f->fake->texts(), QStringList{kVideoSizeDone});
        QCOMPARE(f->window->TestVideoForProg(640, 480), VideoTest::Fits);
    }

    // ---- the alignment frame ----

    void frameChecks_data()
    {
        QTest::addColumn<QStringList>("typed"); // width, height, gap
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QSize>("margins"); // left, top
        QTest::addColumn<QString>("message");
        QTest::addColumn<QSize>("frame"); // stored afterwards
        QTest::addColumn<int>("gap");
        // Each refused row leaves the starting 200 × 250 frame with gap 4.
        const QSize before(200, 250);
        const QString done = kFrameDone;
        // Each range is checked like the video size, and of several wrong values only the first,
        // the width, is reported.
        QTest::addRow("631 wide") << QStringList{"631", "413", "3"} << "F" << QSize()
                                  << "捕捉对校框宽度最大值为630。" << before << 4;
        QTest::addRow("9 high") << QStringList{"295", "9", "3"} << "F" << QSize()
                                << "捕捉对校框高度最小值为10。" << before << 4;
        QTest::addRow("gap 11") << QStringList{"295", "413", "11"} << "F" << QSize()
                                << "捕捉对校框框距最大值为10。" << before << 4;
        QTest::addRow("all wrong: the width first") << QStringList{"0", "0", "0"} << "F" << QSize()
                                                    << "捕捉对校框宽度最小值为10。" << before << 4;
        // With the stamp on ("T"), its left and top margins must not exceed the frame: a left of
        // 300 is refused for width 295, and a top of 420 for height 413.
        QTest::addRow("stamp left 300, width 295")
            << QStringList{"295", "413", "3"} << "T" << QSize(300, 0)
            << QString(kFrameNarrowerThanStamp) << before << 4;
        QTest::addRow("stamp top 420, height 413")
            << QStringList{"295", "413", "3"} << "T" << QSize(0, 420)
            << QString(kFrameLowerThanStamp) << before << 4;
        QTest::addRow("both margins too large: the left first")
            << QStringList{"295", "413", "3"} << "T" << QSize(300, 420)
            << QString(kFrameNarrowerThanStamp) << before << 4;
        // Margins equal to the frame pass, and the frame and gap are stored.
        QTest::addRow("margins equal to the frame")
            << QStringList{"300", "420", "5"} << "T" << QSize(300, 420) << done << QSize(300, 420)
            << 5;
        // With the stamp off the margins are not checked.
        QTest::addRow("stamp off") << QStringList{"295", "413", "3"} << "F" << QSize(300, 420)
                                   << done << QSize(295, 413) << 3;
        // Halves round to even here too: 260.5 becomes 260, 389.5 becomes 390 and 2.5 becomes 2.
        QTest::addRow("halves to even") << QStringList{"260.5", "389.5", "2.5"} << "F" << QSize()
                                        << done << QSize(260, 390) << 2;
    }
    void frameChecks()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, stamp);
        QFETCH(QSize, margins);
        QFETCH(QString, message);
        QFETCH(QSize, frame);
        QFETCH(int, gap);
        AppSettings& s = settings();
        s.ProofreadFrameWidth = 200;
        s.ProofreadFrameHeight = 250;
        s.ProofreadFrameGap = 4;
        s.PhotoTextFlag = stamp;
        s.PhotoTextLeft = qint16(margins.width());
        s.PhotoTextTop = qint16(margins.height());
        openTab(CameraChoice::synthetic());
        type("frameWidth", typed[0]);
        type("frameHeight", typed[1]);
        type("frameGap", typed[2]);
        f->click("frameConfirm");
        QCOMPARE(f->fake->texts(), QStringList{message});
        // Only success uses the information icon; every refusal is critical.
        QCOMPARE(f->fake->boxes[0].icon,
                 message == kFrameDone ? MsgIcon::Information : MsgIcon::Critical);
        QCOMPARE(frameSetting(), frame);
        QCOMPARE(s.ProofreadFrameGap, qint16(gap));
        // The preview follows the settings in force, refused or not, through framePreviewPlace.
        QCOMPARE(tab()->framePreview()->geometry(), framePreviewPlace(s, QSize(433, 313), 20).rect);
    }

    void standardSizes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("printSize");
        // Each of the six entries gives the width and height it fills in and the print size shown
        // as its label and tooltip.
        QTest::addRow("小一寸") << 0 << "260"
                                << "390"
                                << "打印尺寸：22 × 33 毫米（300DPI）";
        QTest::addRow("标准一寸") << 1 << "295"
                                  << "413"
                                  << "打印尺寸：25 × 35 毫米（300DPI）";
        QTest::addRow("大一寸") << 2 << "307"
                                << "416"
                                << "打印尺寸：26 × 35 毫米（300DPI）";
        QTest::addRow("小二寸") << 3 << "260"
                                << "378"
                                << "打印尺寸：33 × 48 毫米（200DPI）";
        QTest::addRow("标准二寸") << 4 << "276"
                                  << "417"
                                  << "打印尺寸：35 × 53 毫米（200DPI）";
        QTest::addRow("大二寸") << 5 << "283"
                                << "425"
                                << "打印尺寸：36 × 54 毫米（200DPI）";
    }
    // A standard size fills the boxes and shows its print size; the settings
    // and the preview wait for "完成".
    void standardSizes()
    {
        QFETCH(int, index);
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, printSize);
        settings().ProofreadFrameWidth = 200;
        settings().ProofreadFrameHeight = 250;
        openTab(CameraChoice::synthetic());
        const QRect preview = tab()->framePreview()->geometry();
        // Choosing fills the boxes and shows a reminder, but stores nothing.
        chooseStandard(index);
        QCOMPARE(box("frameWidth")->text(), width);
        QCOMPARE(box("frameHeight")->text(), height);
        QCOMPARE(f->fake->texts(), QStringList{kStandardSizeChosen});
        QCOMPARE(f->fake->boxes[0].icon, MsgIcon::Information);
        QCOMPARE(f->fake->boxes[0].title, QStringLiteral("系统信息"));
        QCOMPARE(label("printSizeLabel"), printSize);
        QCOMPARE(f->list("standardSizeList")->itemData(index, Qt::ToolTipRole).toString(),
                 printSize);
        // The settings, the preview place and its full-scale caption stay those of 200 × 250 until
        // the frame confirm is clicked.
        QCOMPARE(frameSetting(), QSize(200, 250));
        QCOMPARE(tab()->framePreview()->geometry(), preview);
        QCOMPARE(label("frameScaleLabel"), QStringLiteral("预览比例100%"));

        // Every standard size plus gaps exceeds the preview's height limit, for example 390 + 6 =
        // 396 > 285, so after confirming the caption turns to 50%.
        f->click("frameConfirm");
        QCOMPARE(frameSetting(), QSize(width.toInt(), height.toInt()));
        QCOMPARE(label("frameScaleLabel"), QStringLiteral("预览比例50%"));
        QVERIFY(tab()->framePreview()->geometry() != preview);
    }

    // Without a screen: a choice outside the list shows only the reminder.
    void standardSizeOutsideTheList()
    {
        // VideoSettings is driven without any window, over a camera control built on its own.
        VideoCaptureControl camera;
        VideoSettings logic(settings(), camera);
        // -1 and 6 lie outside the six entries, so only the reminder shows and the 295 × 413 frame
        // from init stays.
        for (int index : {-1, 6}) {
            f->fake->boxes.clear();
            logic.chooseStandardSize(index);
            QCOMPARE(f->fake->texts(), QStringList{kStandardSizeChosen});
        }
        QCOMPARE(frameSetting(), QSize(295, 413));
    }

    void frameColour()
    {
        openTab(CameraChoice::synthetic());
        // A cancelled colour dialog keeps the red.
        f->fake->chooseColour(std::nullopt); // cancelled
        f->click("frameColourButton");
        QCOMPARE(tab()->frameColour(), QColor(255, 0, 0));
        const QColor blue(0, 128, 255);
        // A chosen colour shows on the tab at once, but the stored value and the painted border
        // wait for the frame confirm.
        f->fake->chooseColour(blue);
        f->click("frameColourButton");
        QCOMPARE(tab()->frameColour(), blue);
        QCOMPARE(settings().ProofreadFrameColor, qint32(0x0000FF));
        QCOMPARE(tab()->framePreview()->image().pixelColor(1, 1), QColor(255, 0, 0));

        f->click("frameConfirm");
        QCOMPARE(f->fake->texts(), QStringList{kFrameDone});
        // Blue (0, 128, 255) is stored as 0xFF8000, red in the low byte.
        QCOMPARE(settings().ProofreadFrameColor, qint32(0xFF8000));
        QCOMPARE(tab()->framePreview()->image().pixelColor(1, 1), blue);
        // Both scripted colour answers must have been used.
        QVERIFY(f->fake->scriptUsedUp());
    }

    // ---- the video test of the profile import ----

    void testVideoForProg_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<VideoTest>("result");
        // The still camera is always 640 × 480, with 4 pixels of slack: 800 × 600 fails both sides
        // and reports the height, and 644 × 484 fits.
        QTest::addRow("800x600: the height wins")
            << true << QSize(800, 600) << VideoTest::HeightTooLarge;
        QTest::addRow("800x480") << true << QSize(800, 480) << VideoTest::WidthTooLarge;
        QTest::addRow("640x485") << true << QSize(640, 485) << VideoTest::HeightTooLarge;
        QTest::addRow("640x480") << true << QSize(640, 480) << VideoTest::Fits;
        QTest::addRow("644x484: within the slack") << true << QSize(644, 484) << VideoTest::Fits;
        QTest::addRow("no camera") << false << QSize(640, 480) << VideoTest::NoDevice;
    }
    void testVideoForProg()
    {
        QFETCH(bool, camera);
        QFETCH(QSize, size);
        QFETCH(VideoTest, result);
        // The test runs with the about tab selected.
        f->window->selectTab(5); // the import runs from the about tab
        video()->useCamera(camera ? stillCamera({640, 480}) : CameraChoice::none());
        // The test shows no message, writes its answer to VideoTestResult and leaves the stored
        // video size alone.
        QCOMPARE(f->window->TestVideoForProg(qint16(size.width()), qint16(size.height())), result);
        QCOMPARE(settings().VideoTestResult, result);
        QCOMPARE(f->fake->texts(), QStringList());
        QCOMPARE(videoSetting(), QSize(640, 480));
        // The import's own picture, TestVideoForProg.bmp, is written only when a camera answered.
        QCOMPARE(QFileInfo::exists(f->station->file("tmp/TestVideoForProg.bmp")), camera);
    }

    // ---- from this tab to the capture window ----

    // The frame set here is the photo the capture window stores: its size,
    // and the very pixels under the hole. The camera goes from the tab to
    // the capture window and back.
    void frameSetHereIsThePhotoCapturedThere()
    {
        const CameraChoice still = stillCamera({640, 480});
        // The still camera's text goes into KELVORA_CAMERA before the capture window is built, and
        // capture timings are zeroed.
        qputenv("KELVORA_CAMERA", still.text().toUtf8());
        const ScopedCaptureTimings instant{{0, 0, 0}};
        AppSettings& s = settings();
        // In direct naming the photo is named from the typed name and saved as BMP at 300 DPI into
        // the photos folder.
        s.ButtonsStat[1] = false; // direct naming
        s.OptionEzToPicTime = 10;
        s.PhotoSaveFlag = QStringLiteral("F");
        s.EndSaveFlag = true;
        s.PhotoSaveFile = {f->station->file("photos"), QStringLiteral("BMP  Windows 位图(*.bmp)"),
                           QString(), QString(), QString()};
        s.PhotoWidthDPI = s.PhotoHeightDPI = 300;

        f->window->selectTab(1);
        QTRY_VERIFY_WITH_TIMEOUT(video()->paintedFrames() > 0, 5000);
        type("frameWidth", QStringLiteral("260"));
        type("frameHeight", QStringLiteral("390"));
        // The 260 × 390 frame is confirmed here, so this is the size the capture window must
        // store.
        f->click("frameConfirm");
        QCOMPARE(f->fake->texts(), QStringList{kFrameDone});
        QPointer<VideoCaptureControl> preview = video();
        f->window->close();
        // Closing the settings window releases the camera; the pointer may already be null if the
        // preview was deleted.
        QVERIFY(!preview || !preview->holdsCamera());

        QPointer<fChildCatch> capture = new fChildCatch(nullptr, nullptr);
        capture->show();
        QVERIFY(QTest::qWaitForWindowExposed(capture));
        auto* videoSwitch = capture->findChild<QPushButton*>(QStringLiteral("videoSwitch"));
        // Turning the video on must enable the capture button, paint frames and take the camera.
        QTest::mouseClick(videoSwitch, Qt::LeftButton);
        QTRY_VERIFY(capture->findChild<QPushButton*>(QStringLiteral("captureButton"))->isEnabled());
        VideoCaptureControl* live = capture->videoControl();
        QTRY_VERIFY_WITH_TIMEOUT(live->paintedFrames() > 0, 5000);
        QVERIFY(live->holdsCamera());

        const int gap = s.ProofreadFrameGap;
        // The hole starts one gap inside the alignment frame and is as large as the frame set on
        // the tab.
        const QRect hole(capture->alignmentFrame()->pos() + QPoint(gap, gap), QSize(260, 390));
        // What the screen shows under the hole, in RGB32 so it compares with the stored picture.
        const QImage seen = capture->findChild<QWidget*>(QStringLiteral("videoArea"))
                                ->grab(hole)
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        // The same place in the camera's picture.
        const QPoint picture =
            live->geometry().topLeft() + livePicturePlace(live->size(), {640, 480}).topLeft();
        const QImage expected = test::markedPicture({640, 480}).copy(hole.translated(-picture));
        capture->findChild<QLineEdit*>(QStringLiteral("directName"))
            ->setText(QStringLiteral("e2e"));
        QTest::mouseClick(capture->findChild<QPushButton*>(QStringLiteral("captureButton")),
                          Qt::LeftButton);
        // The capture adds no message, so only the earlier kFrameDone is recorded.
        QCOMPARE(f->fake->texts(), QStringList{kFrameDone});
        const QImage stored =
            readPicture(f->station->file("photos/e2e.bmp")).convertToFormat(QImage::Format_RGB32);
        // The stored photo has the frame's size and matches both the screen and the camera's
        // picture pixel for pixel.
        QCOMPARE(stored.size(), QSize(260, 390));
        QVERIFY(stored == seen);
        QVERIFY(stored == expected);

        // Video off, window closed: the settings window's preview takes the
        // camera again.
        QTRY_VERIFY(videoSwitch->isEnabled());
        // Switching the video off must end in the "Close" tag and a re-enabled switch before the
        // window agrees to close.
        QTest::mouseClick(videoSwitch, Qt::LeftButton);
        QTRY_COMPARE(capture->videoTag(), QStringLiteral("Close"));
        QTRY_VERIFY(videoSwitch->isEnabled());
        QVERIFY(capture->close());
        f->window = new fChildWindows(nullptr, nullptr);
        f->window->show();
        f->window->selectTab(1);
        QTRY_VERIFY_WITH_TIMEOUT(video()->paintedFrames() > 0, 5000);
        QVERIFY(video()->holdsCamera());
        QVERIFY(!capture || !capture->videoControl()->holdsCamera());
        // The new settings window takes the camera back and shows the stored 260 as frame width.
        QCOMPARE(box("frameWidth")->text(), QStringLiteral("260"));
        // The capture window is deleted by hand; deleting a null pointer does nothing if it is
        // already gone.
        delete capture.data();
    }

    // ---- face guidance ----

    // The dialog shows the options in force; OK keeps what it shows, with a
    // range's ends kept in order; Cancel keeps nothing.
    void faceGuideDialogKeepsTheOptions()
    {
        openTab(CameraChoice::synthetic());
        // The dialog is filled in from a zero timer once it runs modally, then accepted or
        // rejected.
        auto answer = [](bool ok) {
            QTimer::singleShot(0, [ok] {
                auto* d = qobject_cast<FaceGuideDialog*>(QApplication::activeModalWidget());
                QVERIFY(d);
                d->findChild<QCheckBox*>(QStringLiteral("faceGuide"))->setChecked(true);
                d->findChild<QComboBox*>(QStringLiteral("faceCheck"))->setCurrentIndex(2);
                d->findChild<QCheckBox*>(QStringLiteral("faceHandsFree"))->setChecked(true);
                d->findChild<QSpinBox*>(QStringLiteral("faceHeightMin"))->setValue(80);
                d->findChild<QCheckBox*>(QStringLiteral("bestFrame"))->setChecked(true);
                d->findChild<QSpinBox*>(QStringLiteral("faceEyeDistanceMin"))->setValue(90);
                if (ok)
                    d->accept();
                else
                    d->reject();
            });
        };
        answer(false);
        f->click("faceGuideButton");
        // Cancel leaves both option groups at their defaults.
        QCOMPARE(settings().Face, FaceOptions());
        QCOMPARE(settings().Quality, QualityOptions());

        answer(true);
        f->click("faceGuideButton");
        const FaceOptions& o = settings().Face;
        QVERIFY(o.FaceGuide);
        // Entry 2 of the face-check list is FaceCheckMode::Refuse.
        QCOMPARE(o.FaceCheck, qint16(FaceCheckMode::Refuse));
        QVERIFY(o.FaceHandsFree);
        QCOMPARE(o.FaceHeightMin, qint16(80));
        QCOMPARE(o.FaceHeightMax, qint16(80)); // pushed up with the lower end
        // The values the test did not touch come back as 45 and 800.
        QCOMPARE(o.FaceEyesMin, qint16(45));
        QCOMPARE(o.FaceSteadyTime, 800);
        QualityOptions quality;
        quality.BestFrame = true;
        quality.FaceEyeDistanceMin = 90;
        QCOMPARE(settings().Quality, quality);
    }

    // The boxes of the card codes and the progress line show the options in
    // force and change them at once.
    void scanAndProgressBoxes()
    {
        settings().Scan.ShowProgress = true;
        openTab(CameraChoice::synthetic());
        auto* scan = f->find<QCheckBox>("scanFind");
        auto* progress = f->find<QCheckBox>("showProgress");
        QVERIFY(!scan->isChecked());
        QVERIFY(progress->isChecked());
        QTest::mouseClick(scan, Qt::LeftButton);
        QTest::mouseClick(progress, Qt::LeftButton);
        // Each click changes the settings at once, without any confirm: scanning turns on and the
        // progress line turns off.
        QCOMPARE(settings().Scan, (ScanOptions{true, false}));
    }
};

// QTEST_MAIN builds the application and runs every slot; the moc include serves the Q_OBJECT class
// in this .cpp.
QTEST_MAIN(VideoTabTest)
#include "tst_videotab.moc"
