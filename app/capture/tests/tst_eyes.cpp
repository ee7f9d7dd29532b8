// The eyes of the real portrait, placed and turned as a camera would show
// it: open or covered, the head's roll, and the distance between the eyes;
// and the simpler open-eye model used where the landmarks' model is missing.

#include "capture/FaceGuide.h"
#include "capture/tests/Portrait.h"

#include <QFileInfo>
#include <QtTest>

#include <memory>

using namespace kelvora;

namespace {

// Open eyes measure about 0.3, shut ones under 0.2.
constexpr double kClosedBelow = 0.2;

QRect faceBox(QPointF centre, double side)
{
    return QRectF(centre - QPointF(side, side) / 2, QSizeF(side, side)).toRect();
}

} // namespace

class TestEyes : public QObject
{
    Q_OBJECT

    std::unique_ptr<EyeFinder> m_eyes;

private slots:
    void initTestCase()
    {
        if (!QFileInfo::exists(test::kPortrait))
            QSKIP("the scikit-image portrait is not installed");
        if (EyeFinder::landmarkModelPath().isEmpty())
            QSKIP("the landmark model is not installed");
        m_eyes = std::make_unique<EyeFinder>();
        QVERIFY(!m_eyes->simpler());
    }

    void placedAndTurned_data()
    {
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("degrees");
        for (double side : {90.0, 140.0, 200.0})
            for (double degrees : {0.0, -5.0, 5.0, -12.0, 12.0})
                QTest::addRow("%g px, %g°", side, degrees) << side << degrees;
    }
    void placedAndTurned()
    {
        QFETCH(double, side);
        QFETCH(double, degrees);
        const QPointF centre(320, 230);
        const QRect box = faceBox(centre, side);
        const EyeMeasures m =
            m_eyes->measure(test::turned(test::scene({{centre, side}}), centre, degrees), box);
        QVERIFY(m.eyesOpen(kClosedBelow));
        const double own = m_eyes->measure(test::scene({{centre, side}}), box).rollDegrees();
        QVERIFY2(std::abs(own - test::kPortraitRoll) < 1.0, qPrintable(QString::number(own)));
        QVERIFY2(std::abs(m.rollDegrees() - own - degrees) < 1.0,
                 qPrintable(QString::number(m.rollDegrees())));
        // Its eyes lie about 0.44 of its face box apart.
        QVERIFY2(std::abs(m.eyeDistance() / side - 0.44) < 0.02,
                 qPrintable(QString::number(m.eyeDistance() / side)));
    }

    // A skin-coloured band over the eyes reads as eyes shut, to both models.
    void covered()
    {
        const QPointF centre(320, 230);
        const double side = 140;
        const QRect box = faceBox(centre, side);
        QImage picture = test::scene({{centre, side}});
        const QImage open = picture;
        QPainter(&picture).fillRect(QRectF(box.left(), box.top() + 0.2 * side, side, 0.2 * side),
                                    QColor(205, 160, 130));
        QVERIFY(!m_eyes->measure(picture, box).eyesOpen(kClosedBelow));

        const QString simplerPath = EyeFinder::eyeModelPath();
        if (simplerPath.isEmpty())
            QSKIP("the open-eye model is not installed");
        const auto simpler = visionLibrary().eyeCascade(simplerPath);
        QVERIFY(simpler);
        const EyeMeasures seen = simpler->measure(open, box);
        QCOMPARE(seen.known, EyeMeasures::Known::Openness);
        QVERIFY(seen.eyesOpen(kClosedBelow));
        QVERIFY(!simpler->measure(picture, box).eyesOpen(kClosedBelow));
    }
};

QTEST_MAIN(TestEyes)
#include "tst_eyes.moc"
