// The eyes of the real portrait, placed and turned as a camera would show
// it: open or covered, the head's roll, and the distance between the eyes.

#include "capture/EyeLandmarks.h"
#include "capture/tests/Portrait.h"

#include <QFileInfo>
#include <QtTest>

#include <memory>

using namespace kelvora;

namespace {

// Open eyes measure about 0.3, shut ones under 0.2.
constexpr double kClosedBelow = 0.2;

// The camera's picture of the portrait with its face box at `centre`,
// `side` wide, turned by `degrees` about the face.
QImage turned(QPointF centre, double side, double degrees)
{
    const QImage upright = test::scene({{centre, side}});
    QImage picture(upright.size(), QImage::Format_RGB32);
    picture.fill(QColor(150, 150, 150));
    QPainter p(&picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(centre);
    p.rotate(degrees);
    p.translate(-centre);
    p.drawImage(0, 0, upright);
    return picture;
}

QRect faceBox(QPointF centre, double side)
{
    return QRectF(centre - QPointF(side, side) / 2, QSizeF(side, side)).toRect();
}

} // namespace

class TestEyes : public QObject
{
    Q_OBJECT

    std::unique_ptr<EyeLandmarks> m_eyes;

private slots:
    void initTestCase()
    {
        if (!QFileInfo::exists(test::kPortrait))
            QSKIP("the scikit-image portrait is not installed");
        if (EyeLandmarks::modelPath().isEmpty())
            QSKIP("the landmark model is not installed");
        m_eyes = std::make_unique<EyeLandmarks>();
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
        const EyeMeasures m = m_eyes->measure(turned(centre, side, degrees), box);
        QVERIFY(m.eyesOpen(kClosedBelow));
        // The portrait's own head leans about 3° to its left.
        const double own = m_eyes->measure(turned(centre, side, 0), box).rollDegrees();
        QVERIFY2(own > 2.0 && own < 4.5, qPrintable(QString::number(own)));
        QVERIFY2(std::abs(m.rollDegrees() - own - degrees) < 1.0,
                 qPrintable(QString::number(m.rollDegrees())));
        // Its eyes lie about 0.44 of its face box apart.
        QVERIFY2(std::abs(m.eyeDistance() / side - 0.44) < 0.02,
                 qPrintable(QString::number(m.eyeDistance() / side)));
    }

    // A skin-coloured band over the eyes reads as eyes shut.
    void covered()
    {
        const QPointF centre(320, 230);
        const double side = 140;
        QImage picture = test::scene({{centre, side}});
        const QRect box = faceBox(centre, side);
        QPainter(&picture).fillRect(QRectF(box.left(), box.top() + 0.2 * side, side, 0.2 * side),
                                    QColor(205, 160, 130));
        QVERIFY(!m_eyes->measure(picture, box).eyesOpen(kClosedBelow));
    }
};

QTEST_MAIN(TestEyes)
#include "tst_eyes.moc"
