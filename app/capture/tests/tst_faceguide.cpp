// Faces in real portraits placed where the test wants them in a camera
// picture: found where they are, the hint for a face out of place, the frame
// moved to a face, and the checks before a photo is stored.

#include "capture/FaceGuide.h"
#include "capture/FaceTracker.h"
#include "capture/VideoCaptureControl.h"
#include "capture/tests/Portrait.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace kelvora;

namespace {

using test::kCamera;
using test::kPortrait;
using test::Placed;
using test::scene;

// An alignment frame of the usual 3:4 shape, in the middle of the picture.
const QRect kFrame(200, 80, 240, 320);

// A face box whose eye line sits at `eyesFromBottom` of the frame's height.
Placed inFrame(double xOffset, double box, double eyesFromBottom = 0.52)
{
    const double eyeY = kFrame.top() + kFrame.height() * (1.0 - eyesFromBottom);
    return {QPointF(QRectF(kFrame).center().x() + xOffset, eyeY - 0.4 * box + box / 2), box};
}

QRect faceAt(const Placed& p)
{
    return QRectF(p.centre - QPointF(p.box, p.box) / 2, QSizeF(p.box, p.box)).toRect();
}

// The portrait as it was taken, its flag and model beside the head.
QImage asTaken()
{
    QImage picture(kCamera, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter(&picture).drawImage(QPoint(100, 20), QImage(kPortrait));
    return picture;
}
// A frame round its head and shoulders.
const QRect kAsTakenFrame(173, 20, 300, 420);

QImage blurred(const QImage& picture)
{
    return picture.scaled(picture.size() / 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

class TestFaceGuide : public QObject
{
    Q_OBJECT

    std::unique_ptr<FaceDetector> m_detector;
    const EyeFinder* m_eyes = nullptr;

private slots:
    void initTestCase()
    {
        if (!QFileInfo::exists(kPortrait))
            QSKIP("the scikit-image portrait is not installed");
        m_detector = std::make_unique<FaceDetector>();
        if (EyeFinder::landmarkModelPath().isEmpty())
            QSKIP("the landmark model is not installed");
        m_eyes = sharedEyes();
        QVERIFY(m_eyes && !m_eyes->simpler());
    }

    void findsTheFaceWhereItIs_data()
    {
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<double>("box");
        QTest::newRow("middle") << QPointF(320, 240) << 140.0;
        QTest::newRow("top left, small") << QPointF(130, 110) << 90.0;
        QTest::newRow("right, large") << QPointF(470, 260) << 190.0;
    }
    void findsTheFaceWhereItIs()
    {
        QFETCH(QPointF, centre);
        QFETCH(double, box);
        const QList<QRect> faces = m_detector->faces(scene({{centre, box}}));
        QVERIFY(!faces.isEmpty());
        const QRect found = faces.front();
        QVERIFY2(
            QLineF(QRectF(found).center(), centre).length() < 0.15 * box,
            qPrintable(
                QStringLiteral("found at %1,%2").arg(found.center().x()).arg(found.center().y())));
        QVERIFY(std::abs(found.width() - box) < 0.25 * box);
    }

    void guidesTheFaceIntoTheZone_data()
    {
        QTest::addColumn<double>("xOffset");
        QTest::addColumn<double>("box");
        QTest::addColumn<double>("eyes");
        QTest::addColumn<QString>("hint");
        QTest::newRow("in the zone") << 0.0 << 140.0 << 0.52 << QString();
        QTest::newRow("too far left") << -70.0 << 140.0 << 0.52 << "请向右移动";
        QTest::newRow("too far right") << 70.0 << 140.0 << 0.52 << "请向左移动";
        QTest::newRow("too small") << 0.0 << 90.0 << 0.52 << "请靠近一些";
        QTest::newRow("too large") << 0.0 << 200.0 << 0.45 << "请离远一些";
        QTest::newRow("too low") << 0.0 << 140.0 << 0.36 << "请向上移动";
    }
    void guidesTheFaceIntoTheZone()
    {
        QFETCH(double, xOffset);
        QFETCH(double, box);
        QFETCH(double, eyes);
        QFETCH(QString, hint);
        const QList<QRect> faces = m_detector->faces(scene({inFrame(xOffset, box, eyes)}));
        QCOMPARE(adviceText(adviseFace(faces, kFrame, FaceRules())), hint);
    }

    void frameGoesToTheFace()
    {
        // Off to the right and high: the frame follows it.
        const QImage picture = scene({{QPointF(470, 190), 140.0}});
        const QList<QRect> faces = m_detector->faces(picture);
        QVERIFY(!faces.isEmpty());
        QVERIFY(adviseFace(faces, kFrame, FaceRules()) != FaceAdvice::InZone);
        const QRect moved = frameToFace(faces.front(), kFrame, kCamera, FaceRules());
        QCOMPARE(moved.size(), kFrame.size());
        QCOMPARE(adviseFace(faces, moved, FaceRules()), FaceAdvice::InZone);
        const PhotoCheck check = checkPhoto(picture, moved, *m_detector, m_eyes, PhotoRules());
        QVERIFY2(check.passed(), qPrintable(check.outcome()));

        // At the picture's edge the frame stays inside the picture.
        const QImage edge = scene({{QPointF(600, 100), 140.0}});
        const QRect kept = frameToFace(m_detector->faces(edge).value(0, QRect(560, 60, 140, 140)),
                                       kFrame, kCamera, FaceRules());
        QVERIFY(QRect(QPoint(0, 0), kCamera).contains(kept));
    }

    void checksBeforeStoring_data()
    {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QString>("reason"); // empty: the check passes

        const QImage good = scene({inFrame(0, 140)});
        QTest::newRow("good portrait") << good << kFrame << QString();
        QTest::newRow("no face") << scene({}) << kFrame << "未检测到人脸";
        QTest::newRow("two faces")
            << scene({{QPointF(230, 240), 110.0}, {QPointF(410, 240), 110.0}})
            << QRect(100, 60, 440, 360) << "检测到多张人脸";
        QTest::newRow("face cut by the frame")
            << good << kFrame.translated(-kFrame.width() / 2 - 20, 0) << "人脸未完全在对校框内";
        QTest::newRow("dark") << scene({inFrame(0, 140)}, 0.3) << kFrame << "照片过暗";
        QTest::newRow("blurred") << blurred(good) << kFrame << "照片模糊";
        QImage shaded = good;
        {
            // Light from the right: the face darkens towards its left side.
            const QRect face = faceAt(inFrame(0, 140));
            QLinearGradient shade(face.left(), 0, face.right(), 0);
            shade.setColorAt(0, QColor(0, 0, 0, 230));
            shade.setColorAt(1, QColor(0, 0, 0, 0));
            QPainter(&shaded).fillRect(QRect(0, 0, face.right(), 480), shade);
        }
        QTest::newRow("half-shaded face") << shaded << kFrame << "面部光照不均";
        QTest::newRow("cluttered backdrop") << asTaken() << kAsTakenFrame << "背景不均匀";

        const QRect face = faceAt(inFrame(0, 140));
        // Eyes drawn shut: lids over each eye where the open portrait shows it.
        QImage covered = good;
        {
            const EyeMeasures open = m_eyes->measure(good, m_detector->faces(good).value(0));
            QPainter p(&covered);
            p.setBrush(QColor(205, 160, 130));
            const QSizeF lid(0.22 * face.width(), 0.09 * face.height());
            for (QPointF eye : {open.leftEye, open.rightEye}) {
                p.setPen(Qt::NoPen);
                p.drawEllipse(eye, lid.width() / 2, lid.height() / 2);
                // The lashes of a shut eye.
                p.setPen(QPen(QColor(60, 40, 30), 2));
                p.drawLine(eye - QPointF(lid.width() / 2.5, 0),
                           eye + QPointF(lid.width() / 2.5, 0));
            }
        }
        QTest::newRow("eyes covered") << covered << kFrame << "眼睛可能闭着";
        // The head levelled first, then tilted as the subject would.
        for (double degrees : {-12.0, -5.0, 5.0, 12.0})
            QTest::addRow("head tilted %g°", degrees)
                << test::turned(good, face.center(), degrees - test::kPortraitRoll) << kFrame
                << (std::abs(degrees) > 8 ? QStringLiteral("头部倾斜") : QString());
        // The same framing from a camera with fewer pixels.
        const double lower = 0.7;
        QTest::newRow("eyes too few pixels apart")
            << good.scaled(good.size() * lower, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            << QRectF(QRectF(kFrame).topLeft() * lower, QRectF(kFrame).size() * lower).toRect()
            << "两眼间距不足";
    }
    void checksBeforeStoring()
    {
        QFETCH(QImage, picture);
        QFETCH(QRect, frame);
        QFETCH(QString, reason);
        const PhotoCheck check = checkPhoto(picture, frame, *m_detector, m_eyes, PhotoRules());
        if (reason.isEmpty()) {
            QVERIFY2(check.passed(), qPrintable(check.outcome()));
            QCOMPARE(check.outcome(), QStringLiteral("通过"));
        } else {
            QVERIFY2(check.reasons.contains(reason), qPrintable(check.outcome()));
            QCOMPARE(check.question(),
                     QStringLiteral("照片可能不符合要求：%1。仍然保存吗？").arg(check.outcome()));
        }
    }

    // The worker looks at every other picture at most and never holds up
    // the one offering them.
    void trackerSkipsPictures()
    {
        FaceTracker tracker;
        QSignalSpy found(&tracker, &FaceTracker::facesFound);
        const QImage picture = scene({inFrame(0, 140)});
        int taken = 0;
        for (int i = 0; i < 12; ++i)
            taken += tracker.offer(picture) ? 1 : 0;
        QVERIFY(taken >= 1);
        QVERIFY(taken <= 6);
        QTRY_COMPARE(found.size(), taken);
        QCOMPARE(found.first().at(0).value<QList<QRect>>().size(), 1);
    }

    // The capture window's guidance on a live picture: the hint, the frame
    // moved to the face, and the capture by itself once the face stays.
    void guidanceOnTheLivePicture()
    {
        QTemporaryDir dir;
        const QString still = dir.filePath(QStringLiteral("still.png"));
        QVERIFY(scene({{QPointF(470, 190), 140.0}}).save(still));

        QWidget area;
        area.resize(650, 490);
        auto* video = new VideoCaptureControl(&area);
        video->setGeometry(5, 5, 640, 480);
        video->useCamera(CameraChoice::file(still));
        auto* frame = new QWidget(&area);
        frame->setGeometry(kFrame.translated(5, 5));
        FaceGuidance guidance(
            video,
            [&] {
                return CaptureGeometry{area.size(), video->geometry(), frame->geometry(), 0};
            },
            [&](QPoint p) { frame->move(p); });
        guidance.setHandsFree(50);
        QSignalSpy hints(&guidance, &FaceGuidance::hintChanged);
        QSignalSpy captures(&guidance, &FaceGuidance::captureWanted);
        area.show();

        QTRY_VERIFY_WITH_TIMEOUT(!hints.isEmpty(), 5000);
        QCOMPARE(hints.last().at(0).toString(), QStringLiteral("请向左移动"));
        QVERIFY(captures.isEmpty());

        QVERIFY(guidance.frameToFace());
        QTRY_COMPARE_WITH_TIMEOUT(guidance.advice(), FaceAdvice::InZone, 5000);
        QCOMPARE(hints.last().at(0).toString(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(captures.size(), 1, 5000);
        // Once per record: the face staying on asks for no second capture.
        QTest::qWait(200);
        QCOMPARE(captures.size(), 1);
        guidance.rearm();
        QTRY_COMPARE_WITH_TIMEOUT(captures.size(), 2, 5000);
    }
};

QTEST_MAIN(TestFaceGuide)
#include "tst_faceguide.moc"
