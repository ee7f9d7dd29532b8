/*
 * Drives a real fChildCatch window through a simulated picture day: a card scanner types codes
 * into the jump field, F9 captures, and the operator moves on without waiting for the window. init
 * unpacks the working files, sets up quick capture to JPEG files, and binds a SQLite roster of
 * twelve pupils. The data-driven test covers plain preview holds, best-frame selection with a face
 * check, overwrite questions answered while the next card is scanned, and a one-second camera
 * dropout. It then retakes anyone left without a new photo and checks the photo files and the
 * capture history order. cleanup closes the video and waits for it to settle before the window is
 * deleted.
 */
#include <QtTest>

#include "capture/CameraChoice.h"
#include "capture/CaptureDevice.h"
#include "capture/FaceGuide.h"
#include "capture/VideoCaptureControl.h"
#include "capture/fChildCatch.h"
#include "capture/tests/Portrait.h"
#include "datasource/BinaryFile.h"
#include "datasource/OwnDatabases.h"
#include "datasource/RunSql.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/FakeSound.h"
#include "testsupport/TempStation.h"
#include "testsupport/TestRoster.h"
#include "testsupport/UnpluggableCamera.h"
#include "testsupport/WedgeScanner.h"
#include "ui/WorkingFiles.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

using namespace kelvora;

namespace {

constexpr int kPupils = 12;
// The pause between a scan and F9, standing in for the pupil posing.
constexpr int kPoseMs = 300;

QString pupil(int i)
{
    // pupil(0) gives "P01" and pupil(11) gives "P12"; the two-digit padding keeps the directory's
    // name order the same as index order, which the final photos() comparison needs.
    return QStringLiteral("P%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

} // namespace

// A picture day as it runs: a keyboard-wedge scanner types each pupil's
// card code and Return, the pupil poses, the operator presses F9 and goes
// straight on to the next pupil, whatever the window is still doing. Each
// pupil ends with one photo under their own code, the history lists them in
// the order they were scanned, and every key not carried out was said.
class TestPictureDay : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempStation> station;
    std::unique_ptr<test::FakeDialogs> fake;
    std::unique_ptr<test::FakeSound> sound;
    const ScopedCaptureTimings instant{{0, 0, 0}};
    // QPointer becomes null if the window is destroyed elsewhere, which cleanup relies on.
    QPointer<fChildCatch> window;

    template <typename T> T* child(const char* name)
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }
    bool videoOpen()
    {
        // The tag alone is not enough: the switch must be enabled again, which shows it is not in
        // the middle of a toggle.
        return window->videoTag() == QLatin1String("Open") && button("videoSwitch")->isEnabled();
    }
    bool readyForTheNext()
    {
        // The preview label must also be hidden, so a preview hold still on screen counts as not
        // ready.
        return videoOpen() && button("captureButton")->isEnabled() &&
               !child<QLabel>("previewPicture")->isVisible();
    }
    int errorCues() const
    {
        // Counts plays of the station's temporary error sound file recorded by FakeSound.
        return int(sound->played.count(station->file("tmp/ErrorSoundTmp.wav")));
    }

    void scan(const QString& code) { test::scanCard(code, child<QLineEdit>("jumpNumber")); }
    void pressF9() { QTest::keyClick(window, Qt::Key_F9); }

    // Column 2 holds the stored photo path; completeBaseName reduces it to the pupil code, in the
    // order the rows come back.
    QStringList historyNames()
    {
        QStringList names;
        auto rs = RunSql(QStringLiteral("SELECT * FROM tab_history"), QStringLiteral("M"),
                         db::historyConnectionString());
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            names << QFileInfo(rs->value(2).toString()).completeBaseName();
        return names;
    }
    QStringList photos()
    {
        QStringList stems;
        // The listing holds plain files only, in QDir's default name order.
        for (const QString& f :
             QDir(station->file("photos")).entryList(QDir::Files | QDir::NoDotAndDotDot))
            stems << QFileInfo(f).completeBaseName();
        return stems;
    }

private slots:
    void init()
    {
        resetSettings();
        station = std::make_unique<test::TempStation>();
        fake = std::make_unique<test::FakeDialogs>();
        sound = std::make_unique<test::FakeSound>();
        qputenv("KELVORA_CAMERA", "synthetic");
        UnpackWorkingFiles();
        AppSettings& s = settings();
        s.ProofreadFrameGap = 4;
        s.ProofreadFrameWidth = 240;
        s.ProofreadFrameHeight = 320;
        s.ProofreadFrameColor = 0x0000FF;
        s.CapWidth = 640;
        s.CapHeight = 480;
        s.OptionQuick = true;
        s.CExec = 0x78; // F9
        s.PhotoTextFlag = QStringLiteral("F");
        s.PhotoSaveFlag = QStringLiteral("F");
        s.EndSaveFlag = true;
        s.PhotoSaveFile = {station->file("photos"), QStringLiteral("JPEG 文件交换格式(*.jpg)"),
                           QString(), QString(), QString()};
        s.PhotoWidthDPI = s.PhotoHeightDPI = 300;
        s.Scan.ScanFind = true;
        QList<QStringList> rows;
        for (int i = 0; i < kPupils; ++i)
            rows << QStringList{pupil(i), QStringLiteral("学生%1").arg(i), QStringLiteral("一班")};
        test::bindSqliteRoster(station->file("roster.db"), rows);
    }
    void cleanup()
    {
        // The unplug flag is static, so it is cleared here in case a row ended while it was still
        // set.
        test::UnpluggableCamera::unplugged = false;
        // An open video is closed, and the switch is awaited, before the window is deleted.
        if (window && window->videoTag() == QLatin1String("Open")) {
            QTest::mouseClick(button("videoSwitch"), Qt::LeftButton);
            QTRY_VERIFY(button("videoSwitch")->isEnabled());
        }
        delete window.data();
        sound.reset();
        fake.reset();
        station.reset();
        qunsetenv("KELVORA_CAMERA");
    }

    void scanPoseCaptureNext_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("bestFrame"); // and the check before storing
        QTest::addColumn<bool>("questions"); // every other pupil has a photo already
        QTest::addColumn<int>("dropsOutAt"); // the pupil whose scan the camera drops out at
        QTest::newRow("preview hold 1 s") << 1000 << false << false << -1;
        QTest::newRow("best frame and the check") << 1000 << true << false << -1;
        QTest::newRow("answered while the next card is scanned") << 1000 << false << true << -1;
        QTest::newRow("the camera drops out for a second") << 1000 << false << false << 5;
    }
    void scanPoseCaptureNext()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, bestFrame);
        QFETCH(bool, questions);
        QFETCH(int, dropsOutAt);
        AppSettings& s = settings();
        s.OptionEzToPicTime = holdMs;
        s.OptionCover = questions;
        // Every camera the window opens is wrapped in UnpluggableCamera, so the static unplugged
        // flag reaches it.
        const ScopedCameraFactory factory(
            [](const CameraChoice& c) { return std::make_unique<test::UnpluggableCamera>(c); });
        window = new fChildCatch(nullptr, nullptr);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (bestFrame) {
            if (!QFileInfo::exists(test::kPortrait))
                QSKIP("the scikit-image portrait is not installed");
            s.Quality.BestFrame = true;
            s.Face.FaceCheck = qint16(FaceCheckMode::Ask);
            const QString still = station->file("portrait.png");
            // The still is a generated scene with one entry at (323, 251) and 140.0, saved as the
            // camera's only source.
            QVERIFY(test::scene({{QPointF(323, 251), 140.0}}).save(still));
            window->videoControl()->useCamera(CameraChoice::file(still));
        } else {
            window->videoControl()->useCamera(CameraChoice::synthetic({640, 480, 30, 1}));
        }
        QStringList existing;
        if (questions) {
            QVERIFY(QDir().mkpath(station->file("photos")));
            // Odd indices give P02, P04 … P12: six pupils whose files hold placeholder bytes that
            // a new capture must replace.
            for (int i = 1; i < kPupils; i += 2) {
                existing << pupil(i);
                db::saveBinaryFile(station->file("photos/" + pupil(i) + ".jpg"), "earlier photo");
            }
        }
        QTest::mouseClick(button("soundSwitch"), Qt::LeftButton);
        QTest::mouseClick(button("videoSwitch"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(readyForTheNext(), 10000);

        // On each question the operator reads, the next pupil steps up and
        // has the card scanned, and then the operator agrees.
        int current = 0;
        bool nextScanned = false;
        bool boxStayedForTheOperator = true;
        // One handler is queued for each expected question, six in the questions row and none
        // otherwise.
        for (qsizetype q = 0; q < existing.size(); ++q) {
            fake->onTheRealBox([&](QWidget* box) {
                // The handler scans the next card while the question is still up and records that,
                // so the main loop will not scan it again.
                if (current + 1 < kPupils) {
                    scan(pupil(current + 1));
                    nextScanned = true;
                }
                QTest::qWait(150);
                QPointer<QMessageBox> asked = qobject_cast<QMessageBox*>(box);
                // If the scan's Return closed the box, the flag records it and nothing is clicked.
                if (!asked || !asked->isVisible()) {
                    boxStayedForTheOperator = false;
                    return;
                }
                QTest::mouseClick(asked->button(QMessageBox::Yes), Qt::LeftButton);
            });
        }

        QStringList order; // the pupils in the order their captures were pressed
        // current is shared by reference with the handlers, which read it to know who is next.
        for (current = 0; current < kPupils; ++current) {
            if (current == dropsOutAt) {
                test::UnpluggableCamera::unplugged = true;
                // The timer fires from inside the event loop run by the later waits, bringing the
                // camera back after one second.
                QTimer::singleShot(1000, [] { test::UnpluggableCamera::unplugged = false; });
            }
            // The video closed by itself: the operator opens it again once
            // the camera is back.
            if (window->videoTag() == QLatin1String("Close")) {
                QTRY_VERIFY_WITH_TIMEOUT(!test::UnpluggableCamera::unplugged, 5000);
                QTRY_VERIFY(button("videoSwitch")->isEnabled());
                QTest::mouseClick(button("videoSwitch"), Qt::LeftButton);
            }
            // std::exchange returns the flag and clears it, so a card already scanned during a
            // question is not scanned twice.
            if (!std::exchange(nextScanned, false))
                scan(pupil(current));
            QTest::qWait(kPoseMs);
            pressF9();
            order << pupil(current);
        }
        QTRY_VERIFY_WITH_TIMEOUT(readyForTheNext(), 10000);
        QVERIFY(boxStayedForTheOperator);

        // Whoever went without a photo was told of, and comes back.
        const QStringList first = photos();
        QStringList missing;
        // A pupil counts as missing if there is no file, or if the file was there before; the next
        // loop clears those whose placeholder was replaced.
        for (int i = 0; i < kPupils; ++i)
            if (!first.contains(pupil(i)) || existing.contains(pupil(i)))
                missing << pupil(i);
        for (const QString& p : std::as_const(existing)) {
            if (db::loadBinaryFile(station->file("photos/" + p + ".jpg")) != "earlier photo")
                missing.removeOne(p);
        }
        if (dropsOutAt < 0) {
            QCOMPARE(missing, QStringList());
            QCOMPARE(errorCues(), 0);
        } else {
            QVERIFY(!missing.isEmpty());
            const qsizetype failures = std::count_if(
                fake->boxes.cbegin(), fake->boxes.cend(),
                [](const test::RecordedBox& b) { return b.icon == MsgIcon::Critical; });
            // The camera's own notice, and a word for every pupil lost.
            QCOMPARE(errorCues() + failures - 1, missing.size());
        }
        for (const QString& p : std::as_const(missing)) {
            // Each retake waits until the window is ready, since the retakes are the operator's
            // second pass.
            QTRY_VERIFY_WITH_TIMEOUT(readyForTheNext(), 5000);
            scan(p);
            QTest::qWait(kPoseMs);
            pressF9();
            // A retaken pupil moves to the end of the expected order, so the history must list
            // each pupil once, at their last capture.
            order.removeOne(p);
            order << p;
        }
        QTRY_VERIFY_WITH_TIMEOUT(readyForTheNext(), 10000);

        QStringList everyone;
        for (int i = 0; i < kPupils; ++i)
            everyone << pupil(i);
        // Exactly one file per pupil, P01 to P12 in name order.
        QCOMPARE(photos(), everyone);
        QCOMPARE(historyNames(), order);
        for (const QString& p : std::as_const(existing))
            QVERIFY(db::loadBinaryFile(station->file("photos/" + p + ".jpg")) != "earlier photo");
        QVERIFY(fake->scriptUsedUp());
        // No modal dialog may be left open at the end.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
};

QTEST_MAIN(TestPictureDay)
#include "tst_pictureday.moc"
