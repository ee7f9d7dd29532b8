// The text stamp of the tab "照片管理": the check box, the font and colour
// choices that wait for "完成", the range checks, the preview and its scale,
// the stand-in for a font that is not installed, and the preview being the
// very stamp a capture makes.

#include "SettingsWindowFixture.h"

#include "capture/CameraChoice.h"
#include "capture/ImageFiles.h"
#include "capture/PhotoConverter.h"
#include "capture/StampSetup.h"
#include "capture/VideoCaptureControl.h"
#include "capture/fChildCatch.h"
#include "settingswindow/PhotoTab.h"
#include "settingswindow/StampSettings.h"

#include <QColorSpace>
#include <QLabel>

using namespace kelvora;
using test::SettingsWindowFixture;

namespace {

const QString kCjk = QStringLiteral("WenQuanYi Micro Hei");

QImage rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// Pixels of the picture that are not `background`.
int pixelsOtherThan(const QImage& picture, QRgb background)
{
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += picture.pixel(x, y) != background;
    return n;
}

} // namespace

class PhotoTabStampTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsWindowFixture> f;

    QLineEdit* box(const char* pair) const
    {
        return f->find<QLineEdit>((QByteArray(pair) + "Box").constData());
    }
    QLabel* label(const char* name) const { return f->find<QLabel>(name); }
    QString scale() const { return box("stampScale")->text(); }
    QImage previewShown() const { return rgb(label("stampPhoto")->pixmap().toImage()); }
    void openTab() { f->window->selectTab(3); }
    void setFrame(QSize size)
    {
        settings().ProofreadFrameWidth = qint16(size.width());
        settings().ProofreadFrameHeight = qint16(size.height());
    }
    // The font settings and the font last chosen, as at start-up.
    static void setFont(const QString& name, qint16 size)
    {
        AppSettings& s = settings();
        s.PhotoTextFontName = name;
        s.PhotoTextFontSize = size;
        s.StampFontPending = {name,
                              s.PhotoTextFontBold,
                              s.PhotoTextFontItalic,
                              s.PhotoTextFontStrikethru,
                              s.PhotoTextFontUnderline,
                              size};
    }

private slots:
    void init()
    {
        f = std::make_unique<SettingsWindowFixture>();
        AppSettings& s = settings();
        setFrame({300, 200});
        s.PhotoTextFlag = QStringLiteral("T");
        s.PhotoTextLeft = 10;
        s.PhotoTextTop = 20;
        s.PhotoTextTrans = 0;
        s.PhotoTextFontColor = 0x0000FF; // red
        setFont(kCjk, 16);
    }
    void cleanup() { f.reset(); }

    // Unchecking greys both groups and shows the logo picture; checking
    // brings the preview back. The setting follows at once, without "完成".
    void checkBoxSwitchesTheStampAtOnce()
    {
        openTab();
        auto* check = f->find<QCheckBox>("stampCheck");
        QVERIFY(check->isChecked());
        QVERIFY(label("stampPhoto")->isVisible());
        QCOMPARE(scale(), QStringLiteral("100%"));

        const char* controls[] = {
            "stampFontButton",        "stampColourButton",  "stampLeftBox", "stampTopBox",
            "stampTransBox",          "stampPreviewButton", "stampConfirm", "stampBackColourButton",
            "stampPhotoColourButton", "stampScaleBox"};
        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(settings().PhotoTextFlag, QStringLiteral("F"));
        for (const char* name : controls)
            QVERIFY2(!f->find<QWidget>(name)->isEnabled(), name);
        QVERIFY(check->isEnabled());
        QVERIFY(label("stampIconGrey")->isVisible());
        QVERIFY(!label("stampIconColour")->isVisible());
        QVERIFY(label("stampLogo")->isVisible());
        QVERIFY(!label("stampLogo")->pixmap().isNull());
        QVERIFY(!label("stampPhoto")->isVisible());
        QCOMPARE(scale(), QString());

        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(settings().PhotoTextFlag, QStringLiteral("T"));
        for (const char* name : controls)
            QVERIFY2(f->find<QWidget>(name)->isEnabled(), name);
        QVERIFY(label("stampIconColour")->isVisible());
        QVERIFY(!label("stampLogo")->isVisible());
        QVERIFY(label("stampPhoto")->isVisible());
        QCOMPARE(scale(), QStringLiteral("100%"));
        QCOMPARE(f->fake->texts(), QStringList());

        // Set up with the stamp off: the same grey state.
        f->window->close();
        settings().PhotoTextFlag = QStringLiteral("F");
        f->window = new fChildWindows(nullptr, nullptr);
        f->window->show();
        openTab();
        QVERIFY(!f->find<QCheckBox>("stampCheck")->isChecked());
        QVERIFY(label("stampLogo")->isVisible());
        QVERIFY(!f->find<QWidget>("stampConfirm")->isEnabled());
    }

    // "完成" checks left, top and transparency in that order against the
    // frame (300 × 200) and 100; the refused box starts again from "0".
    void confirmChecksTheRanges_data()
    {
        QTest::addColumn<QStringList>("typed"); // left, top, transparency
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("boxesAfter");
        QTest::addColumn<QList<int>>("stored"); // left, top, transparency
        const QList<int> unchanged{10, 20, 0};
        QTest::addRow("left = frame width, top = frame height")
            << QStringList{"300", "200", "100"} << QStringList{kStampDone}
            << QStringList{"300", "200", "100"} << QList<int>{300, 200, 100};
        QTest::addRow("left one more")
            << QStringList{"301", "20", "0"} << QStringList{"左边距最大值为300。"}
            << QStringList{"0", "20", "0"} << unchanged;
        QTest::addRow("left and top too large: left first")
            << QStringList{"301", "201", "0"} << QStringList{"左边距最大值为300。"}
            << QStringList{"0", "201", "0"} << unchanged;
        QTest::addRow("top one more")
            << QStringList{"10", "201", "0"} << QStringList{"上边距最大值为200。"}
            << QStringList{"10", "0", "0"} << unchanged;
        QTest::addRow("top negative")
            << QStringList{"10", "-1", "0"} << QStringList{"上边距最小值为0。"}
            << QStringList{"10", "0", "0"} << unchanged;
        QTest::addRow("transparency 101")
            << QStringList{"10", "20", "101"} << QStringList{"透明度最大值为100。"}
            << QStringList{"10", "20", "0"} << unchanged;
        QTest::addRow("transparency not a number")
            << QStringList{"10", "20", "半"} << QStringList{"透明度应为数字型数据。"}
            << QStringList{"10", "20", "0"} << unchanged;
        QTest::addRow("left empty") << QStringList{"", "20", "0"} << QStringList{"左边距不可为空。"}
                                    << QStringList{"0", "20", "0"} << unchanged;
        QTest::addRow("halves to even")
            << QStringList{" 12.5 ", "13.5", "49.5"} << QStringList{kStampDone}
            << QStringList{" 12.5 ", "13.5", "49.5"} << QList<int>{12, 14, 50};
    }
    void confirmChecksTheRanges()
    {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, boxesAfter);
        QFETCH(QList<int>, stored);
        openTab();
        const char* pairs[] = {"stampLeft", "stampTop", "stampTrans"};
        for (int i = 0; i < 3; ++i)
            box(pairs[i])->setText(typed[i]);
        f->click("stampConfirm");
        QCOMPARE(f->fake->texts(), messages);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(box(pairs[i])->text(), boxesAfter[i]);
        const AppSettings& s = settings();
        QCOMPARE((QList<int>{s.PhotoTextLeft, s.PhotoTextTop, s.PhotoTextTrans}), stored);
        const bool refused = stored == QList<int>{10, 20, 0};
        QCOMPARE(f->fake->boxes.last().title, refused ? kErrorTitle : kNoticeTitle);
    }

    // The font dialog's choice (its colour too) waits for "完成": "预览"
    // before it asks for "完成" and draws nothing; after it draws in the
    // new colour. Cancel changes nothing.
    void fontWaitsForConfirm()
    {
        openTab();
        const QImage red = previewShown();

        f->fake->chooseFont(std::nullopt);
        f->click("stampFontButton");
        QCOMPARE(f->fake->fontShown.family(), kCjk);
        QCOMPARE(f->fake->fontShown.pointSize(), 16);
        QCOMPARE(f->fake->fontColourShown, QColor(255, 0, 0));
        f->click("stampPreviewButton");
        QCOMPARE(f->fake->texts(), QStringList());

        QFont chosen(QStringLiteral("DejaVu Sans"));
        chosen.setPointSizeF(20.5); // rounds to 20
        chosen.setBold(true);
        chosen.setUnderline(true);
        f->fake->chooseFont(chosen, QColor(0, 0, 255));
        f->click("stampFontButton");
        const AppSettings& s = settings();
        QCOMPARE(s.PhotoTextFontName, kCjk);
        QCOMPARE(s.PhotoTextFontSize, qint16(16));
        QVERIFY(!s.PhotoTextFontBold);
        QCOMPARE(s.PhotoTextFontColor, 0x0000FF);
        QCOMPARE(s.StampFontPending,
                 (StampFont{QStringLiteral("DejaVu Sans"), true, false, false, true, 20}));

        f->click("stampPreviewButton");
        QCOMPARE(f->fake->texts(), QStringList{kStampNotConfirmed});
        QCOMPARE(f->fake->boxes.last().title, kNoticeTitle);
        QCOMPARE(previewShown(), red);

        f->click("stampConfirm");
        QCOMPARE(s.PhotoTextFontName, QStringLiteral("DejaVu Sans"));
        QCOMPARE(s.PhotoTextFontSize, qint16(20));
        QVERIFY(s.PhotoTextFontBold && s.PhotoTextFontUnderline);
        QCOMPARE(s.PhotoTextFontColor, 0xFF0000);
        f->click("stampPreviewButton");
        QCOMPARE(f->fake->texts(), (QStringList{kStampNotConfirmed, kStampDone}));
        const QImage blue = previewShown();
        QVERIFY(blue != red);
        int bluish = 0;
        for (int y = 0; y < blue.height(); ++y)
            for (int x = 0; x < blue.width(); ++x)
                bluish += qBlue(blue.pixel(x, y)) > 200 && qRed(blue.pixel(x, y)) < 60;
        QVERIFY(bluish > 20);

        // A typed margin differs from the settings as a number, not as text.
        box("stampLeft")->setText(QStringLiteral(" 10.0 "));
        f->click("stampPreviewButton");
        QCOMPARE(f->fake->texts().size(), 2);
        box("stampLeft")->setText(QStringLiteral("10.4"));
        f->click("stampPreviewButton");
        QCOMPARE(f->fake->texts().last(), kStampNotConfirmed);
    }

    // The confirmed transparency is what the converter gets, for the preview
    // and the capture alike: 100 hides the stamp, 0 shows it.
    void transparencyReachesTheConverter_data()
    {
        QTest::addColumn<QString>("percent");
        QTest::addColumn<int>("converter");
        QTest::addRow("0") << "0" << 0;
        QTest::addRow("10") << "10" << 25;
        QTest::addRow("30") << "30" << 76;
        QTest::addRow("50") << "50" << 127;
        QTest::addRow("70") << "70" << 178;
        QTest::addRow("90") << "90" << 229;
        QTest::addRow("100") << "100" << 255;
    }
    void transparencyReachesTheConverter()
    {
        QFETCH(QString, percent);
        QFETCH(int, converter);
        openTab();
        box("stampTrans")->setText(percent);
        f->click("stampConfirm");
        f->click("stampPreviewButton");
        QCOMPARE(f->fake->texts(), QStringList{kStampDone});
        PhotoConverter c;
        setUpStamp(c, settings(), kStampSampleText);
        QCOMPARE(c.StampTransparency(), converter);
        const int stamped = pixelsOtherThan(previewShown(), qRgb(255, 255, 255));
        if (converter == 255)
            QCOMPARE(stamped, 0);
        else if (converter == 0)
            QVERIFY(stamped > 100);
    }

    // Frames that do not fit the 329 × 249 area are previewed at half size.
    void previewScale_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QString>("scale");
        QTest::addRow("400 x 300") << QSize(400, 300) << QSize(200, 150) << "50%";
        QTest::addRow("300 x 200") << QSize(300, 200) << QSize(300, 200) << "100%";
        QTest::addRow("327 x 247, the largest whole")
            << QSize(327, 247) << QSize(327, 247) << "100%";
        QTest::addRow("328 x 100") << QSize(328, 100) << QSize(164, 50) << "50%";
        QTest::addRow("301 x 249, odd halves") << QSize(301, 249) << QSize(150, 124) << "50%";
    }
    void previewScale()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, shown);
        QFETCH(QString, scale);
        setFrame(frame);
        openTab();
        QCOMPARE(this->scale(), scale);
        QLabel* photo = label("stampPhoto");
        QCOMPARE(photo->geometry(),
                 QRect(QPoint((329 - shown.width()) / 2, (249 - shown.height()) / 2), shown));
        QCOMPARE(previewShown().size(), shown);
        QCOMPARE(readPicture(f->station->file("tmp/BrowseTextTmp_old.bmp")).size(), frame);
    }

    // A stamp font that is not installed: the tab says so, and the stamp is
    // drawn in the station's CJK font.
    void missingFontFallsBack()
    {
        setFont(QStringLiteral("Kelvora Missing Sans"), 16);
        openTab();
        QCOMPARE(
            label("stampFontHint")->text(),
            QStringLiteral("字体“Kelvora Missing Sans”未安装，将以“WenQuanYi Micro Hei”显示。"));
        const QImage missing = previewShown();
        QVERIFY(pixelsOtherThan(missing, qRgb(255, 255, 255)) > 100);

        setFont(kCjk, 16);
        f->window->photoTab()->ShowStampSettings();
        QCOMPARE(label("stampFontHint")->text(), QString());
        f->click("stampPreviewButton");
        QCOMPARE(f->fake->texts(), QStringList());
        QCOMPARE(previewShown(), missing);
    }

    // A preview that cannot be written shows the failure and leaves the
    // tab usable.
    void previewFailureIsShown()
    {
        openTab();
        const QString blocked = f->station->file("tmp/BrowseTextTmp_new.jpg");
        QFile::remove(blocked);
        QVERIFY(QDir().mkdir(blocked)); // a folder where the picture goes
        f->click("stampPreviewButton");
        QCOMPARE(f->fake->boxes.size(), 1);
        QCOMPARE(f->fake->boxes[0].icon, MsgIcon::None);
        QVERIFY(!label("stampPhoto")->isVisible());
        QCOMPARE(scale(), QString());
        QVERIFY(QDir().rmdir(blocked));
        f->click("stampPreviewButton");
        QCOMPARE(f->fake->boxes.size(), 1);
        QVERIFY(label("stampPhoto")->isVisible());
    }

    // The preview is the stamp a capture makes, pixel for pixel: a white
    // still picture as the camera gives a white photo, as blank as the
    // preview's, and the capture stamps "预览插入文字内容" onto it. Both are
    // stored as JPEG by the same writer from the same pixels (only their
    // print resolutions differ), so their decoded pixels must be equal.
    void previewIsTheCapturedStamp()
    {
        AppSettings& s = settings();
        s.CapWidth = 640;
        s.CapHeight = 480;
        s.ProofreadFrameGap = 3;
        s.PhotoTextTrans = 30;
        s.PhotoTextFontBold = true;
        setFont(kCjk, 18);
        const QString still = f->station->file("white.png");
        QImage white(640, 480, QImage::Format_RGB32);
        white.fill(Qt::white);
        QVERIFY(white.save(still));
        qputenv("KELVORA_CAMERA", CameraChoice::file(still).text().toUtf8());
        const ScopedCaptureTimings instant{{0, 0, 0}};
        s.ButtonsStat[1] = false; // direct naming
        s.OptionEzToPicTime = 10;
        s.PhotoSaveFlag = QStringLiteral("F");
        s.EndSaveFlag = true;
        s.PhotoSaveFile = {f->station->file("photos"), QStringLiteral("JPEG 文件交换格式(*.jpg)"),
                           QString(), QString(), QString()};
        s.PhotoWidthDPI = s.PhotoHeightDPI = 300;

        openTab();
        const QImage preview = previewShown();
        QCOMPARE(preview.size(), QSize(300, 200));
        QVERIFY(pixelsOtherThan(preview, qRgb(255, 255, 255)) > 100);
        f->window->close();

        QPointer<fChildCatch> capture = new fChildCatch(nullptr, nullptr);
        capture->show();
        QVERIFY(QTest::qWaitForWindowExposed(capture));
        QTest::mouseClick(capture->findChild<QPushButton*>(QStringLiteral("videoSwitch")),
                          Qt::LeftButton);
        QTRY_VERIFY(capture->findChild<QPushButton*>(QStringLiteral("captureButton"))->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(capture->videoControl()->paintedFrames() > 0, 5000);
        capture->findChild<QLineEdit*>(QStringLiteral("directName"))
            ->setText(QStringLiteral("stamped"));
        capture->findChild<QLineEdit*>(QStringLiteral("directText"))->setText(kStampSampleText);
        QTest::mouseClick(capture->findChild<QPushButton*>(QStringLiteral("captureButton")),
                          Qt::LeftButton);
        QCOMPARE(f->fake->texts(), QStringList());
        QImage stored = rgb(readPicture(f->station->file("photos/stamped.jpg")));
        // The stored photo names its colour space (sRGB); the pixels are compared.
        QVERIFY(stored.colorSpace().isValid());
        stored.setColorSpace(QColorSpace());
        QCOMPARE(stored.size(), preview.size());
        QVERIFY(stored == preview);
        delete capture.data();
    }
};

QTEST_MAIN(PhotoTabStampTest)
#include "tst_phototab_stamp.moc"
