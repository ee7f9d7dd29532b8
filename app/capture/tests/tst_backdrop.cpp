// The backdrop of a real portrait laid on synthetic backdrops replaced by the
// standard colours: the backdrop takes the colour, the face keeps every
// pixel, the outline is blended; a doubtful separation and a photo without a
// face leave the photo as it was.

#include "capture/Backdrop.h"
#include "capture/FaceGuide.h"
#include "capture/tests/Portrait.h"

#include <QFileInfo>
#include <QtTest>

#include <cstdlib>

using namespace kelvora;
using test::Backdrop;

namespace {

// What a replaced photo shows, measured against the outline the subject was
// cut along.
struct Measure
{
    double backdropInColour = 0; // share of backdrop pixels near the target colour
    int faceChanged = 0;         // face pixels that differ from the source
    double edgeBlended = 0;      // share of outline pixels partly subject
};

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Whether any pixel within `reach` of (x, y) is (or is not) subject.
bool anyWithin(const QImage& subject, int x, int y, int reach, bool inside)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint p(x + dx, y + dy);
            if (subject.rect().contains(p) && (qGray(subject.pixel(p)) > 0) == inside)
                return true;
        }
    return false;
}

Measure measure(const test::BackdropScene& scene, const BackdropResult& result, const QRect& face,
                QRgb target)
{
    Measure m;
    const QImage out = result.photo.convertToFormat(QImage::Format_RGB32);
    const QPointF centre = QRectF(face).center();
    int backdrop = 0, inColour = 0, edge = 0, blended = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const bool isSubject = qGray(scene.subject.pixel(x, y)) > 0;
            if (!anyWithin(scene.subject, x, y, 4, true)) {
                ++backdrop;
                inColour += near(out.pixel(x, y), target, 10);
            }
            if (isSubject && anyWithin(scene.subject, x, y, 1, false)) {
                ++edge;
                const int a = qGray(result.alpha.pixel(x, y));
                blended += a > 10 && a < 245;
            }
            const double ex = (x - centre.x()) / (0.35 * face.width());
            const double ey = (y - centre.y()) / (0.40 * face.height());
            if (ex * ex + ey * ey <= 1.0 && out.pixel(x, y) != scene.photo.pixel(x, y))
                ++m.faceChanged;
        }
    m.backdropInColour = double(inColour) / backdrop;
    m.edgeBlended = double(blended) / edge;
    return m;
}

} // namespace

class TestBackdrop : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!QFileInfo::exists(test::kPortrait))
            QSKIP("the scikit-image portrait is not installed");
        if (FaceDetector::modelPath().isEmpty())
            QSKIP("the face model is not installed");
    }

    void replaced_data()
    {
        QTest::addColumn<Backdrop>("backdrop");
        QTest::addColumn<QRgb>("target");
        const QList<std::pair<const char*, Backdrop>> backdrops{{"plain", Backdrop::Plain},
                                                                {"gradient", Backdrop::Gradient},
                                                                {"creased", Backdrop::Creased}};
        const QList<std::pair<const char*, QRgb>> targets{
            {"white", qRgb(255, 255, 255)}, {"blue", qRgb(67, 142, 219)}, {"red", qRgb(255, 0, 0)}};
        for (const auto& [bName, backdrop] : backdrops)
            for (const auto& [tName, target] : targets)
                QTest::addRow("%s to %s", bName, tName) << backdrop << target;
    }

    void replaced()
    {
        QFETCH(Backdrop, backdrop);
        QFETCH(QRgb, target);
        const test::BackdropScene scene = test::backdropScene(backdrop);
        const FaceDetector detector;
        const QList<QRect> faces = detector.faces(scene.photo);
        QCOMPARE(faces.size(), 1);

        const BackdropResult result = replaceBackdrop(scene.photo, detector, target);
        QCOMPARE(result.verdict, BackdropVerdict::Replaced);
        QVERIFY(result.reason.isEmpty());
        QCOMPARE(result.photo.size(), scene.photo.size());
        const Measure m = measure(scene, result, faces.first(), target);
        QVERIFY2(m.backdropInColour >= 0.99, qPrintable(QString::number(m.backdropInColour)));
        QCOMPARE(m.faceChanged, 0);
        QVERIFY2(m.edgeBlended >= 0.25, qPrintable(QString::number(m.edgeBlended)));
    }

    // A backdrop about the colour of the face cannot be told from it, nor a
    // cluttered one from what lies around the head: the photo comes back
    // unchanged with the reason, unless the operator insists.
    void doubtful_data()
    {
        QTest::addColumn<Backdrop>("backdrop");
        QTest::addColumn<QString>("reason");
        QTest::newRow("skin") << Backdrop::Skin << "背景与面部难以分开";
        QTest::newRow("cluttered") << Backdrop::Own << "背景不均匀";
    }
    void doubtful()
    {
        QFETCH(Backdrop, backdrop);
        QFETCH(QString, reason);
        const test::BackdropScene scene = test::backdropScene(backdrop);
        const FaceDetector detector;
        const QRgb blue = qRgb(67, 142, 219);
        const BackdropResult result = replaceBackdrop(scene.photo, detector, blue);
        QCOMPARE(result.verdict, BackdropVerdict::Doubtful);
        QCOMPARE(result.reason, reason);
        QCOMPARE(result.photo, scene.photo);

        const BackdropResult forced = replaceBackdrop(scene.photo, detector, blue, true);
        QVERIFY(forced.photo != scene.photo);
        QVERIFY(near(forced.photo.pixel(3, 3), blue, 10));
    }

    void noFace()
    {
        test::BackdropScene scene = test::backdropScene(Backdrop::Plain);
        // Only the shoulders: the head is painted over with the backdrop.
        QPainter(&scene.photo).fillRect(QRect(0, 0, 295, 300), QColor(196, 204, 214));
        const FaceDetector detector;
        const BackdropResult result = replaceBackdrop(scene.photo, detector, qRgb(255, 255, 255));
        QCOMPARE(result.verdict, BackdropVerdict::NoFace);
        QCOMPARE(result.photo, scene.photo);
        QVERIFY(result.alpha.isNull());
    }
};

QTEST_MAIN(TestBackdrop)
#include "tst_backdrop.moc"
