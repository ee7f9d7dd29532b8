/*
 * Tests the camera side of capture: the frame ring that keeps the live picture's recent frames
 * under a byte budget, the video capture control grabbing and showing pictures from synthetic,
 * file and device sources, turning GStreamer caps into formats and picking a preferred one, saving
 * and resolving the camera choice, and the source and format dialogs. Tests that touch files work
 * in a TempStation, so saved choices and grabbed bitmaps land in a throwaway station folder.
 * initTestCase runs before every other slot, whatever their order here, and sets up GStreamer and
 * the environment for all of them.
 */
#include <QtTest>

#include "base/StationFolder.h"
#include "capture/CaptureDevice.h"
#include "capture/FrameRing.h"
#include "capture/VideoCaptureControl.h"
#include "capture/VideoDialogs.h"
#include "capture/camera/Gst.h"
#include "capture/camera/GstCamera.h"
#include "capture/tests/TestVideos.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"

#include <QApplication>

using namespace kelvora;

namespace {

// Writes a format as width x height @ rate numerator / denominator, for example {640, 480, 30, 1}
// becomes "640x480@30/1". This is the same text parseFormat reads and the data tables compare
// against.
QString formatText(const CameraFormat& f)
{
    return QStringLiteral("%1x%2@%3/%4").arg(f.width).arg(f.height).arg(f.fpsNum).arg(f.fpsDen);
}

QStringList formatTexts(const QList<CameraFormat>& formats)
{
    QStringList texts;
    for (const CameraFormat& f : formats)
        texts << formatText(f);
    return texts;
}

// The whole text must match. An empty or malformed text gives {}, and the "default" row relies on
// that to leave the synthetic camera at its own size of 640 × 480.
CameraFormat parseFormat(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)x(\\d+)@(\\d+)/(\\d+)$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
            m.captured(4).toInt()};
}

// If QVERIFY fails here, it returns from this helper only. The test is marked failed, but the
// caller carries on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Makes the station's tmp folder on every call, so a grab can be written there straight away. The
// synthetic test counts the files in this folder.
QString tmpFile(const test::TempStation& station, const QString& name)
{
    QDir().mkpath(station.file(QStringLiteral("tmp")));
    return station.file(QStringLiteral("tmp/") + name);
}

} // namespace

class TestCamera : public QObject
{
    Q_OBJECT

private slots:
    // The live picture's last pictures, fed 25 a second for two seconds: all
    // of the span while they fit the budget; pictures too large for it are
    // kept further apart, the span still covered and the budget never passed.
    void lastPicturesBounded_data()
    {
        // At 640 × 480 every picture fed 40 ms apart fits the budget. At 1280 × 720 only every
        // second one does, so the kept pictures are 80 ms apart.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("apart"); // milliseconds between the pictures kept
        QTest::newRow("640 × 480") << QSize(640, 480) << 40;
        QTest::newRow("1280 × 720") << QSize(1280, 720) << 80;
    }
    void lastPicturesBounded()
    {
        QFETCH(QSize, size);
        QFETCH(int, apart);
        using namespace std::chrono;
        FrameRing ring;
        // The timestamps are made up as start + 40 ms × i, so two seconds at 25 a second are fed
        // without waiting.
        const FrameRing::Clock::time_point start = FrameRing::Clock::now();
        for (int i = 0; i < 50; ++i) {
            ring.add(QImage(size, QImage::Format_RGB32), start + milliseconds(40 * i));
            // Checked after every add, so the budget may not be passed even for a moment.
            QVERIFY(ring.bytes() <= FrameRing::kBudget);
        }
        // Every timestamp is at or after start, so asking from one millisecond before it returns
        // everything still kept.
        const QList<KeptFrame> kept = ring.after(start - milliseconds(1));
        // Fence-post count: a span covered at a fixed spacing holds span / spacing + 1 pictures,
        // counting both ends.
        QCOMPARE(kept.size(), FrameRing::kSpan.count() / apart + 1);
        for (qsizetype i = 1; i < kept.size(); ++i)
            QCOMPARE(kept[i].at - kept[i - 1].at, milliseconds(apart));
        // The newest kept picture lies within one spacing of the last one fed (at 1960 ms). This
        // shows that thinning drops older pictures rather than the newest.
        QVERIFY(start + milliseconds(40 * 49) - kept.last().at < milliseconds(apart));
        ring.clear();
        QCOMPARE(ring.bytes(), 0);
    }

    void initTestCase()
    {
        // Clearing KELVORA_CAMERA stops the machine's environment from steering the camera choice.
        // cameraResolution passes its environment value explicitly instead.
        gst::ensureInitialised();
        qunsetenv("KELVORA_CAMERA");
    }

    void syntheticFramesAreBitmapsOfTheCaptureSize_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSize>("size");
        QTest::newRow("default") << QString() << QSize(640, 480);
        QTest::newRow("320x240") << QStringLiteral("320x240@30/1") << QSize(320, 240);
        QTest::newRow("800x600 at 15") << QStringLiteral("800x600@15/1") << QSize(800, 600);
    }

    void syntheticFramesAreBitmapsOfTheCaptureSize()
    {
        QFETCH(QString, format);
        QFETCH(QSize, size);
        test::TempStation station;
        const QString first = tmpFile(station, QStringLiteral("TestVideo.bmp"));
        const QString second = tmpFile(station, QStringLiteral("TmpSrcBMP.bmp"));
        // The first target already holds junk. Reading a "BM" header back afterwards shows that
        // saveFrame replaces an existing file.
        writeBytes(first, "an older file in the way");

        // Never shown: grabbing works on a hidden control.
        VideoCaptureControl control;
        control.useCamera(CameraChoice::synthetic(parseFormat(format)));
        control.saveFrame(first);
        // The pause lets the synthetic pattern move on, so the two grabs can be told apart.
        QTest::qWait(150);
        control.saveFrame(second);

        QFile file(first);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(2), QByteArray("BM"));
        const QImage a(first), b(second);
        QCOMPARE(a.size(), size);
        QCOMPARE(b.size(), size);
        QVERIFY2(a != b, "the synthetic picture moves");
        // Exactly two files means saveFrame leaves nothing else behind in tmp.
        QCOMPARE(QDir(station.file(QStringLiteral("tmp"))).entryList(QDir::Files).size(), 2);
    }

    void liveControlShowsThePictureUnscaledAndCentred()
    {
        test::TempStation station;
        QWidget area;
        area.resize(650, 490);
        auto* control = new VideoCaptureControl(&area);
        control->setGeometry(0, 0, 650, 490);
        control->setBackgroundColor(QColor(33, 33, 33));
        // A 320 × 240 picture centred in 650 × 490 starts at ((650 − 320) / 2, (490 − 240) / 2) =
        // (165, 125) and ends before (485, 365). The pixel checks below sit on each side of those
        // edges.
        control->useCamera(CameraChoice::synthetic({320, 240, 30, 1}));
        area.show();
        // Waits up to five seconds for more than two painted frames, so the grab shows a live
        // picture and not a first blank paint.
        QTRY_VERIFY_WITH_TIMEOUT(control->paintedFrames() > 2, 5000);

        const QImage shown = control->grab().toImage();
        QCOMPARE(shown.pixelColor(10, 10), QColor(33, 33, 33));
        QCOMPARE(shown.pixelColor(164, 124), QColor(33, 33, 33)); // just outside (165, 125)
        QVERIFY(shown.pixelColor(166, 126) != QColor(33, 33, 33));
        QCOMPARE(shown.pixelColor(486, 366), QColor(33, 33, 33)); // just past the bottom right

        // Hidden, it still grabs the full picture.
        control->hide();
        // Hiding the control must not shrink or stop the grab: it still comes back at the camera's
        // 320 × 240.
        control->saveFrame(tmpFile(station, QStringLiteral("TestVideo.bmp")));
        QCOMPARE(QImage(tmpFile(station, QStringLiteral("TestVideo.bmp"))).size(), QSize(320, 240));
    }

    // A half-size preview shows the whole picture, border included; the grab
    // stays full size.
    void previewAtHalfScaleShowsTheWholePicture()
    {
        test::TempStation station;
        // A 640 × 480 still: a blue border 40 pixels wide around a yellow middle.
        QImage still(640, 480, QImage::Format_RGB32);
        still.fill(QColor(0, 0, 255));
        for (int y = 40; y < 440; ++y)
            for (int x = 40; x < 600; ++x)
                still.setPixelColor(x, y, QColor(250, 250, 0));
        const QString picture = station.file(QStringLiteral("still.png"));
        QVERIFY(still.save(picture));

        VideoCaptureControl control;
        control.resize(320, 240);
        control.useCamera(CameraChoice::file(picture));
        // At half scale the whole still fills the 320 × 240 control, with a border 20 pixels wide.
        // So (5, 5) and (314, 234) are blue and the centre is yellow.
        control.setPictureScale(0.5);
        control.show();
        QTRY_VERIFY_WITH_TIMEOUT(control.paintedFrames() > 0, 5000);
        const QImage half = control.grab().toImage();
        QCOMPARE(half.pixelColor(5, 5), QColor(0, 0, 255));
        QCOMPARE(half.pixelColor(314, 234), QColor(0, 0, 255));
        QCOMPARE(half.pixelColor(160, 120), QColor(250, 250, 0));

        // At full scale the 640 × 480 picture is centred in 320 × 240, offset by (−160, −120).
        // Control pixel (5, 5) then shows picture pixel (165, 125), which is yellow. QTRY waits
        // for the repaint.
        control.setPictureScale(1.0);
        QTRY_COMPARE(control.grab().toImage().pixelColor(5, 5), QColor(250, 250, 0));
        control.saveFrame(tmpFile(station, QStringLiteral("TestVideo.bmp")));
        // The preview scale never affects the saved frame, which stays 640 × 480.
        QCOMPARE(QImage(tmpFile(station, QStringLiteral("TestVideo.bmp"))).size(), QSize(640, 480));
    }

    // Two live pictures never hold the camera together: the one that starts
    // it last has it, and the other gets it back when it is used again.
    void oneControlHoldsTheCamera()
    {
        test::TempStation station;
        const CameraChoice camera = CameraChoice::synthetic({320, 240, 30, 1});
        VideoCaptureControl first, second;
        // Both controls are given the same camera choice. Which one holds it depends on showing
        // and use, not on the order of useCamera.
        first.useCamera(camera);
        second.useCamera(camera);
        first.resize(320, 240);
        second.resize(320, 240);
        first.show();
        QTRY_VERIFY_WITH_TIMEOUT(first.paintedFrames() > 0, 5000);
        QVERIFY(first.holdsCamera());

        second.show();
        // Checked with no wait: showing the second control takes the camera from the first at
        // once.
        QVERIFY(!first.holdsCamera());
        QVERIFY(second.holdsCamera());
        QTRY_VERIFY_WITH_TIMEOUT(second.paintedFrames() > 0, 5000);

        // Grabbing with the first control takes the camera back from the second.
        first.saveFrame(tmpFile(station, QStringLiteral("TestVideo.bmp")));
        QVERIFY(first.holdsCamera());
        QVERIFY(!second.holdsCamera());
        first.release();
        QVERIFY(!first.holdsCamera());
    }

    void pictureFileIsAStillCamera()
    {
        test::TempStation station;
        // A 200 × 150 still, red with a green lower-right quarter. The colour checks show that the
        // grab is neither scaled nor flipped.
        QImage still(200, 150, QImage::Format_RGB32);
        still.fill(QColor(200, 30, 40));
        for (int y = 75; y < 150; ++y)
            for (int x = 100; x < 200; ++x)
                still.setPixelColor(x, y, QColor(10, 220, 90));
        const QString picture = station.file(QStringLiteral("still.png"));
        QVERIFY(still.save(picture));

        VideoCaptureControl control;
        control.useCamera(CameraChoice::file(picture));
        const QString grabbed = tmpFile(station, QStringLiteral("TestVideo.bmp"));
        control.saveFrame(grabbed);
        const QImage frame(grabbed);
        QCOMPARE(frame.size(), QSize(200, 150));
        QCOMPARE(frame.pixelColor(20, 20), QColor(200, 30, 40));
        QCOMPARE(frame.pixelColor(180, 130), QColor(10, 220, 90));
    }

    // Each source fails in a different way: none chosen, a device path that does not exist, a file
    // that does not exist, and a file that is not a video. All must raise DeviceMissing.
    void missingCameraIsReported_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("no camera") << QStringLiteral("none");
        QTest::newRow("device not present") << QStringLiteral("device:/dev/video-not-there");
        QTest::newRow("file missing") << QStringLiteral("file:nothing-here.avi");
        QTest::newRow("file not a video") << QStringLiteral("file:garbage.avi");
    }

    void missingCameraIsReported()
    {
        QFETCH(QString, source);
        test::TempStation station;
        // 4096 bytes of one repeated value make a file that exists but is not a video, for the
        // last row.
        writeBytes(station.file(QStringLiteral("garbage.avi")), QByteArray(4096, '\x5a'));
        CameraChoice choice = CameraChoice::fromText(source);
        // File paths in the table are relative, so they are resolved inside the station.
        // "nothing-here.avi" then points at a file that is really absent.
        if (choice.kind == CameraChoice::Kind::File)
            choice = CameraChoice::file(station.file(choice.path));

        VideoCaptureControl control;
        control.useCamera(choice);
        const QString target = tmpFile(station, QStringLiteral("TestVideo.bmp"));
        QVERIFY_THROWS_EXCEPTION(DeviceMissing, control.saveFrame(target));
        // A failed grab must leave no target file, not even an empty one.
        QVERIFY(!QFileInfo::exists(target));
        // Shown without a camera: only the background, and no crash.
        control.resize(100, 80);
        control.show();
        QCOMPARE(control.grab().toImage().pixelColor(50, 40), control.backgroundColor());
    }

    void stoppedCameraGivesDeviceMissingThenRecovers()
    {
        test::TempStation station;
        // The fixture is 30 frames at 30 frames per second, so the video ends after about a
        // second.
        const QString video = test::makeShortVideo(station.file(QStringLiteral("short.avi")));
        const QString target = tmpFile(station, QStringLiteral("TmpSrcBMP.bmp"));

        VideoCaptureControl control;
        control.resize(200, 150);
        control.useCamera(CameraChoice::file(video));
        control.show();
        control.saveFrame(target);
        QCOMPARE(QImage(target).size(), QSize(160, 120));

        // The video ends while its picture is live: the picture gives way to
        // the background, and the next grab reports the missing device.
        QTRY_COMPARE_WITH_TIMEOUT(control.grab().toImage().pixelColor(100, 75),
                                  control.backgroundColor(), 5000);
        // Removing the earlier grab lets the next check prove that the failed grab wrote nothing.
        QVERIFY(QFile::remove(target));
        QVERIFY_THROWS_EXCEPTION(DeviceMissing, control.saveFrame(target));
        QVERIFY(!QFileInfo::exists(target));

        // The use after that opens the source again.
        control.saveFrame(target);
        QCOMPARE(QImage(target).size(), QSize(160, 120));
    }

    void formatsFromCaps_data()
    {
        QTest::addColumn<QString>("caps");
        QTest::addColumn<QStringList>("formats");
        // Per the expected list, formats come out largest size first and faster rate first within
        // a size. The 640x480@30/1 offered as both raw and jpeg appears once.
        QTest::newRow("fixed sizes, raw and jpeg")
            << QStringLiteral("video/x-raw,format=YUY2,width=640,height=480,framerate={30/1,15/1};"
                              "image/jpeg,width=1280,height=720,framerate=30/1;"
                              "image/jpeg,width=640,height=480,framerate=30/1")
            << QStringList{"1280x720@30/1", "640x480@30/1", "640x480@15/1"};
        QTest::newRow("NTSC rate")
            << QStringLiteral("video/x-raw,width=320,height=240,framerate=30000/1001")
            << QStringList{"320x240@30000/1001"};
        // Ranges give the usual sizes that fit inside them (640 × 480, 352 × 288, 320 × 240), each
        // with the rates 25, 20, 15 and 10 that fall within [10, 25].
        QTest::newRow("ranges give the common values inside")
            << QStringLiteral("video/x-raw,width=[300,700],height=[200,500],framerate=[10/1,25/1]")
            << QStringList{"640x480@25/1", "640x480@20/1", "640x480@15/1", "640x480@10/1",
                           "352x288@25/1", "352x288@20/1", "352x288@15/1", "352x288@10/1",
                           "320x240@25/1", "320x240@20/1", "320x240@15/1", "320x240@10/1"};
        QTest::newRow("encodings we cannot decode")
            << QStringLiteral("video/x-h264,width=1920,height=1080,framerate=30/1")
            << QStringList{};
    }

    void formatsFromCaps()
    {
        QFETCH(QString, caps);
        QFETCH(QStringList, formats);
        // CapsPtr owns the parsed caps. The QVERIFY stops the test on a caps string GStreamer
        // cannot parse, before the null pointer is used.
        gst::CapsPtr parsed(gst_caps_from_string(caps.toUtf8().constData()));
        QVERIFY(parsed);
        QCOMPARE(formatTexts(kelvora::formatsFromCaps(parsed.get())), formats);
    }

    void preferredFormat_data()
    {
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("chosen");
        // 640x480@30/1 wins over a larger size and over faster or slower rates. Failing that, the
        // largest size that fits is taken, such as 352 × 288 rather than 1920 × 1080. A lone large
        // format or only fast rates are still used, and then the slower rate is picked.
        QTest::newRow("640x480 at 30")
            << QStringList{"1280x720@30/1", "640x480@60/1", "640x480@30/1", "640x480@15/1"}
            << "640x480@30/1";
        QTest::newRow("largest that fits")
            << QStringList{"1920x1080@30/1", "352x288@30/1", "160x120@30/1"} << "352x288@30/1";
        QTest::newRow("only large") << QStringList{"1920x1080@30/1"} << "1920x1080@30/1";
        QTest::newRow("only fast") << QStringList{"640x480@90/1", "640x480@60/1"} << "640x480@60/1";
        QTest::newRow("nothing offered") << QStringList{} << "0x0@0/1";
    }

    void preferredFormat()
    {
        QFETCH(QStringList, offered);
        QFETCH(QString, chosen);
        QList<CameraFormat> formats;
        for (const QString& t : offered)
            formats << parseFormat(t);
        QCOMPARE(formatText(kelvora::preferredFormat(formats)), chosen);
    }

    void choiceIsKeptInTheStationFolder()
    {
        test::TempStation station;
        // A fresh station has no saved choice, so loading gives none.
        QCOMPARE(loadCameraChoice(), CameraChoice::none());
        // Each kind is round-tripped through the station folder and through its own text form. The
        // non-ASCII path and device name must survive both.
        for (CameraChoice choice :
             {CameraChoice::synthetic({320, 240, 15, 1}),
              CameraChoice::file(QStringLiteral("/v/清单.avi")),
              CameraChoice::device(QStringLiteral("/dev/video2"), QStringLiteral("USB 摄像头"))}) {
            if (choice.kind == CameraChoice::Kind::Device)
                choice.format = {1280, 720, 30000, 1001};
            saveCameraChoice(choice);
            QCOMPARE(loadCameraChoice(), choice);
            QCOMPARE(CameraChoice::fromText(choice.text()).text(), choice.text());
        }
        QVERIFY(QFileInfo::exists(station.file(QStringLiteral("data/Camera.ini"))));
        // Text that names no known source parses to none rather than to some default camera.
        QCOMPARE(CameraChoice::fromText(QStringLiteral("webcam please")), CameraChoice::none());
    }

    void cameraResolution_data()
    {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("cameraPresent");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("searched");
        // Columns: the environment value, the saved choice, whether the search finds a camera, the
        // expected result, and whether a search may run. An empty value or "auto" uses the saved
        // choice if there is one, and otherwise searches; "auto" falls back to synthetic when
        // nothing is found. A named or misspelled value is used as parsed, never searched, with
        // the saved choice ignored.
        QTest::newRow("nothing at all") << ""
                                        << "none" << false << "none" << true;
        QTest::newRow("first camera found") << ""
                                            << "none" << true << "device:/dev/video0" << true;
        QTest::newRow("saved choice first") << ""
                                            << "file:/v/a.avi" << true << "file:/v/a.avi" << false;
        QTest::newRow("auto without camera") << "auto"
                                             << "none" << false << "synthetic" << true;
        QTest::newRow("auto with camera") << "auto"
                                          << "none" << true << "device:/dev/video0" << true;
        QTest::newRow("auto keeps the saved choice")
            << "auto"
            << "device:/dev/video5" << false << "device:/dev/video5" << false;
        QTest::newRow("named source wins") << "synthetic"
                                           << "device:/dev/video5" << true << "synthetic" << false;
        QTest::newRow("named none") << "none"
                                    << "synthetic" << true << "none" << false;
        QTest::newRow("typing error") << "synthtic"
                                      << "synthetic" << true << "none" << false;
    }

    void cameraResolution()
    {
        QFETCH(QString, environment);
        QFETCH(QString, saved);
        QFETCH(bool, cameraPresent);
        QFETCH(QString, expected);
        QFETCH(bool, searched);
        bool didSearch = false;
        const CameraChoice result =
            resolveCameraChoice(environment, CameraChoice::fromText(saved), [&] {
                didSearch = true;
                return cameraPresent ? QList<CameraChoice>{CameraChoice::device(
                                           QStringLiteral("/dev/video0"), QStringLiteral("Cam"))}
                                     : QList<CameraChoice>{};
            });
        QCOMPARE(result.text(), expected);
        QCOMPARE(didSearch, searched);
    }

    void namedSourceKeepsTheOperatorsFormat()
    {
        // When the environment names the same kind of source as the saved choice, the saved format
        // (320 × 240 at 15) is kept rather than a default.
        const CameraChoice saved = CameraChoice::synthetic({320, 240, 15, 1});
        const CameraChoice result = resolveCameraChoice(QStringLiteral("synthetic"), saved,
                                                        [] { return QList<CameraChoice>{}; });
        QCOMPARE(result.format, saved.format);
    }

    void sourceDialogListsCamerasSyntheticAndFile()
    {
        test::FakeDialogs fake;
        const QList<CameraChoice> cameras{
            CameraChoice::device(QStringLiteral("/dev/video0"), QStringLiteral("USB Camera"))};
        // Entries are listed as the cameras, then the synthetic camera, then a file. So one camera
        // gives three entries, and a current synthetic choice selects entry 1.
        VideoSourceDialog dialog(cameras, CameraChoice::synthetic());
        QCOMPARE(dialog.entries().size(), 3);
        QVERIFY(dialog.entries()[0].contains(QStringLiteral("USB Camera")));
        QCOMPARE(dialog.selectedEntry(), 1);
        QCOMPARE(dialog.choice().kind, CameraChoice::Kind::Synthetic);

        dialog.selectEntry(2); // the file entry, no file yet
        QCOMPARE(dialog.choice(), CameraChoice::none());
        // Scripts the next file dialog to be cancelled, which must leave the choice as none.
        fake.chooseFile(QString()); // cancelled: nothing changes
        dialog.chooseFile();
        QCOMPARE(dialog.choice(), CameraChoice::none());
        // Only one file dialog has opened so far, and it started in the station folder.
        QCOMPARE(fake.dialogFolders, QStringList{StationFolder::path()});
        fake.chooseFile(QStringLiteral("/clips/face.avi"));
        dialog.chooseFile();
        QCOMPARE(dialog.choice(), CameraChoice::file(QStringLiteral("/clips/face.avi")));
        QVERIFY(dialog.entries()[2].contains(QStringLiteral("/clips/face.avi")));

        dialog.selectEntry(0);
        QCOMPARE(dialog.choice(), cameras[0]);
        // Both scripted file dialog answers were used, so no dialog opened more or fewer times
        // than expected.
        QVERIFY(fake.scriptUsedUp());
    }

    void formatDialogOffersRatesPerSize()
    {
        const QList<CameraFormat> offered{{640, 480, 30, 1}, {640, 480, 15, 1}, {320, 240, 30, 1}};
        VideoFormatDialog dialog(QStringLiteral("USB Camera"), offered, {640, 480, 15, 1});
        // Sizes are listed once each, in the order offered. Rates are for the selected size only,
        // and the current 640 × 480 at 15 selects the second rate.
        QCOMPARE(dialog.sizes(), QStringList({"640 × 480", "320 × 240"}));
        QCOMPARE(dialog.rates(), QStringList({"30 帧/秒", "15 帧/秒"}));
        QCOMPARE(dialog.choice(), offered[1]);
        dialog.selectSize(1);
        QCOMPARE(dialog.rates(), QStringList({"30 帧/秒"}));
        QCOMPARE(dialog.choice(), offered[2]);

        // With nothing offered, as for a video file, the dialog's choice is unset.
        VideoFormatDialog fileDialog(QStringLiteral("face.avi"), {}, {});
        QVERIFY(!fileDialog.choice().isSet());
    }

    void dialogChoiceSurvivesARestart()
    {
        test::TempStation station;
        {
            VideoCaptureControl control;
            // The zero-delay timer fires inside the modal dialog's event loop once the dialog is
            // up, so it can choose and accept. A failing QVERIFY here returns from the lambda
            // only.
            QTimer::singleShot(0, this, [] {
                auto* dialog = qobject_cast<VideoSourceDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                // The file entry is last, so the synthetic camera is the second from the end.
                dialog->selectEntry(int(dialog->entries().size()) - 2); // the synthetic camera
                dialog->accept();
            });
            control.showSourceDialog();
            QTimer::singleShot(0, this, [] {
                auto* dialog = qobject_cast<VideoFormatDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                // Choosing the 320 × 240 size leaves its first listed rate, 30, which the
                // restarted control is expected to have.
                dialog->selectSize(int(dialog->sizes().indexOf(QStringLiteral("320 × 240"))));
                dialog->accept();
            });
            control.showFormatDialog();
        }
        VideoCaptureControl restarted;
        QCOMPARE(restarted.camera(), CameraChoice::synthetic({320, 240, 30, 1}));
        const QString target = tmpFile(station, QStringLiteral("TestVideo.bmp"));
        restarted.saveFrame(target);
        QCOMPARE(QImage(target).size(), QSize(320, 240));
    }
};

QTEST_MAIN(TestCamera)
#include "tst_camera.moc"
