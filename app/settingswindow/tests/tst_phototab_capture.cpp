// The tab "照片管理" end to end: what the operator sets there is what the
// capture window stores — format, print resolution, name prefix and stamp.

#include "SettingsWindowFixture.h"

#include "capture/CameraChoice.h"
#include "capture/ImageFiles.h"
#include "capture/VideoCaptureControl.h"
#include "capture/fChildCatch.h"
#include "testsupport/FakeSound.h"

#include <QFileInfo>
#include <QImageReader>

using namespace kelvora;
using test::SettingsWindowFixture;

namespace {

// The smallest rectangle holding every pixel that is not white.
QRect inked(const QImage& picture)
{
    // An empty QRect joined with a one-pixel rectangle becomes that rectangle, so the box grows
    // from the first inked pixel; on an all-white picture it stays empty, which the caller checks
    // with isEmpty.
    QRect box;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Only pure white is skipped, so the grey edges of anti-aliased text count as ink and
            // the box covers the whole outline of the stamp.
            if (picture.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

class PhotoTabCaptureTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsWindowFixture> f;

    void type(const char* box, const QString& text) { f->find<QLineEdit>(box)->setText(text); }
    // Recorded boxes are cleared first, so only what this one click shows is compared; a second
    // box or another text fails the check.
    void confirmed(const char* button, const QString& message)
    {
        f->fake->boxes.clear();
        f->click(button);
        QCOMPARE(f->fake->texts(), QStringList{message});
    }

private slots:
    void init() { f = std::make_unique<SettingsWindowFixture>(); }
    void cleanup() { f.reset(); }

    // JPEG → BMP, 300 → 600 dpi, prefix "P_" and the stamp "测试" at a 20,
    // 30 margin, all through the tab; then a capture on a white camera.
    void tabSettingsReachTheStoredPhoto()
    {
        AppSettings& s = settings();
        s.CapWidth = 640;
        s.CapHeight = 480;
        // The frame size, not the camera's 640 × 480, is the size of the stored photo checked
        // below.
        s.ProofreadFrameWidth = 200;
        s.ProofreadFrameHeight = 260;
        s.ProofreadFrameGap = 3;
        s.PhotoWidthDPI = s.PhotoHeightDPI = 300;
        // The maximum of 600 lets the 600 typed into the resolution boxes be accepted.
        s.PhotoWidthDPIMax = s.PhotoHeightDPIMax = 600;
        s.PhotoSaveFlag = QStringLiteral("F");
        s.PhotoSaveFile = {f->station->file("photos"), QStringLiteral("JPEG 文件交换格式(*.jpg)"),
                           QString(), QString(), QString()};
        s.PhotoSaveFileLastName = QStringLiteral(".jpg");
        s.EndSaveFlag = true;
        s.PhotoTextFlag = QStringLiteral("F");
        s.PhotoTextFontName = s.StampFontPending.name = QStringLiteral("WenQuanYi Micro Hei");
        s.PhotoTextFontSize = s.StampFontPending.size = 14;
        s.PhotoTextFontColor = 0;
        s.PhotoTextTrans = 0;
        s.ButtonsStat[1] = false; // direct naming: the stamp text is typed
        s.OptionEzToPicTime = 10;

        f->window->selectTab(3);
        f->choose("storageFormatList", QStringLiteral("BMP  Windows 位图(*.bmp)"));
        QTest::mouseClick(f->find<QCheckBox>("prefixCheck"), Qt::LeftButton);
        type("prefixBox", QStringLiteral("P_"));
        // The prefix "P_" together with the direct name "S7" typed later gives the stored file
        // P_S7.bmp.
        confirmed("storageConfirmButton", QStringLiteral("照片存放设置完成。"));
        type("dpiXBox", QStringLiteral("600"));
        type("dpiYBox", QStringLiteral("600"));
        confirmed("resolutionConfirmButton", QStringLiteral("已成功对照片打印分辨率进行设置。"));
        f->fake->boxes.clear();
        QTest::mouseClick(f->find<QCheckBox>("stampCheck"), Qt::LeftButton);
        // The flag turns to "T" on the click itself, before the stamp is confirmed.
        QCOMPARE(s.PhotoTextFlag, QStringLiteral("T"));
        type("stampLeftBox", QStringLiteral("20"));
        type("stampTopBox", QStringLiteral("30"));
        confirmed("stampConfirm", QStringLiteral("插入文字设置操作完成。"));
        f->window->close();

        // A white still as the camera's picture means every pixel in the stored photo that is not
        // white comes from the stamp.
        const QString still = f->station->file("white.png");
        QImage white(640, 480, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(white.save(still));
        qputenv("KELVORA_CAMERA", CameraChoice::file(still).text().toUtf8());
        const ScopedCaptureTimings instant{{0, 0, 0}};
        const test::FakeSound sound;
        fChildCatch capture(nullptr, nullptr);
        capture.show();
        auto* captureButton = capture.findChild<QPushButton*>(QStringLiteral("captureButton"));
        QTest::mouseClick(capture.findChild<QPushButton*>(QStringLiteral("videoSwitch")),
                          Qt::LeftButton);
        // The capture button is used only after it is enabled and at least one frame has been
        // painted, so there is a frame to cut.
        QTRY_VERIFY(captureButton->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(capture.videoControl()->paintedFrames() > 0, 5000);
        capture.findChild<QLineEdit*>(QStringLiteral("directName"))->setText(QStringLiteral("S7"));
        capture.findChild<QLineEdit*>(QStringLiteral("directText"))
            ->setText(QStringLiteral("测试"));
        f->fake->boxes.clear();
        QTest::mouseClick(captureButton, Qt::LeftButton);
        // The joined texts are empty only if no box was recorded at all; any message shows in full
        // in the failure output.
        QCOMPARE(f->fake->texts().join(QLatin1Char('|')), QString());

        const QString stored = f->station->file("photos/P_S7.bmp");
        QVERIFY(QFileInfo(stored).isFile());
        QImageReader reader(stored);
        QCOMPARE(reader.format(), QByteArray("bmp"));
        const QImage photo = reader.read().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(photo.size(), QSize(200, 260));
        // 600 dots per inch as pixels per metre.
        QCOMPARE(photo.dotsPerMeterX(), 23622);
        // 600 dots per inch over 0.0254 m per inch is about 23622.05, stored as 23622.
        QCOMPARE(photo.dotsPerMeterY(), 23622);
        // The stamp starts at its margins: nothing above or left of them,
        // the text's ink just inside, and the rest of the photo white.
        const QRect ink = inked(photo);
        QVERIFY2(!ink.isEmpty(), "no stamp in the photo");
        // The ranges allow for the blank space a glyph has before its ink, up to 4 pixels on the
        // left and 10 at the top.
        QVERIFY2(ink.left() >= 20 && ink.left() <= 24, qPrintable(QString::number(ink.left())));
        QVERIFY2(ink.top() >= 30 && ink.top() <= 40, qPrintable(QString::number(ink.top())));
        // The size bounds reject a single stray pixel and ink spread over most of the 200 × 260
        // photo.
        QVERIFY(ink.width() > 10 && ink.width() < 100);
        QVERIFY(ink.height() > 5 && ink.height() < 40);
    }
};

QTEST_MAIN(PhotoTabCaptureTest)
#include "tst_phototab_capture.moc"
