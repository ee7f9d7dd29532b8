#include <QtTest>

#include "shapekit/KeyColourShape.h"
#include "shapekit/PictureBox.h"
#include "shapekit/Shapekit.h"

#include <QPainter>

using shapekit::NumberedError;
using shapekit::PictureBox;

namespace {

const QColor kKey(0x12, 0x34, 0x56);
constexpr qint32 kKeyCode = 0x563412; // the same colour as 0x00BBGGRR

// A picture in a neutral colour with the listed pixels in the key colour.
QImage picture(QSize size, const QList<QPoint>& keyPixels)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (const QPoint& p : keyPixels)
        img.setPixelColor(p, kKey);
    return img;
}

// The cells of a w x h area that the region leaves out, as text for a readable failure.
QString holes(const QRegion& region, int w, int h)
{
    QString s;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            s += region.contains(QPoint(x, y)) ? QLatin1Char('#') : QLatin1Char('.');
        s += QLatin1Char('\n');
    }
    return s;
}

QRegion shape(const QImage& img, qint16 space, bool horizontal = true)
{
    const double w = img.width();
    const double h = img.height();
    const double inner = horizontal ? w : h;
    const double outer = horizontal ? h : w;
    return shapekit::regionWithoutRuns(
        shapekit::scanKeyColourRuns(img, inner, outer, space, kKeyCode), inner, outer);
}

} // namespace

class TestShaping : public QObject
{
    Q_OBJECT

private slots:
    void pixelColourIsBgrAndMinusOneOutside()
    {
        const QImage img = picture({2, 2}, {{1, 0}});
        QCOMPARE(shapekit::pixelColour(img, 1, 0), kKeyCode);
        QCOMPARE(shapekit::pixelColour(img, 0, 0), 0xFFFFFF);
        QCOMPARE(shapekit::pixelColour(img, 2, 0), -1);
        QCOMPARE(shapekit::pixelColour(img, 0, -1), -1);
    }

    // The alignment frame: gap 4 around a 102 x 126 hole.
    void alignmentFrameRuns()
    {
        QImage img(110, 134, QImage::Format_RGB32);
        img.fill(kKey);
        const auto runs = shapekit::scanKeyColourRuns(img, 110, 134, 4, kKeyCode);
        QCOMPARE(runs.size(), size_t(126));
        for (size_t i = 0; i < runs.size(); ++i) {
            QCOMPARE(runs[i].row, 4.0 + double(i));
            QCOMPARE(runs[i].first, 4.0);
            QCOMPARE(runs[i].last, 105.0);
        }
        const QRegion r = shapekit::regionWithoutRuns(runs, 110, 134);
        QCOMPARE(r, QRegion(0, 0, 110, 134) - QRegion(4, 4, 102, 126));
    }

    // Every key pixel from 2*space on becomes a hole `space` up and left of it.
    void holesCellByCell_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QPoint>>("keys");
        QTest::addColumn<int>("space");
        QTest::addColumn<QString>("expected");
        QTest::addRow("space 0, single pixels, a run and the edges")
            << QSize(6, 4) << QList<QPoint>{{0, 0}, {5, 0}, {1, 1}, {2, 1}, {3, 1}, {5, 3}} << 0
            << QStringLiteral(".####.\n#...##\n######\n#####.\n");
        QTest::addRow("space 1 shifts up-left, first two rows and columns untested")
            << QSize(6, 4) << QList<QPoint>{{0, 0}, {1, 1}, {2, 2}, {3, 2}, {5, 3}, {1, 3}} << 1
            << QStringLiteral("######\n#..###\n####.#\n######\n");
        QTest::addRow("no key pixel: the full rectangle")
            << QSize(4, 3) << QList<QPoint>{} << 0 << QStringLiteral("####\n####\n####\n");
        QTest::addRow("everything keyed, space 0: nothing left")
            << QSize(3, 2) << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}} << 0
            << QStringLiteral("...\n...\n");
    }
    void holesCellByCell()
    {
        QFETCH(QSize, size);
        QFETCH(QList<QPoint>, keys);
        QFETCH(int, space);
        QFETCH(QString, expected);
        const QRegion r = shape(picture(size, keys), qint16(space));
        QCOMPARE(holes(r, size.width(), size.height()), expected);
        QVERIFY(r.boundingRect().isEmpty() || QRect(QPoint(0, 0), size).contains(r.boundingRect()));
    }

    // Without the horizontal scan only the bounds change places: rows run to
    // the width, columns to the height, the outline is height x width.
    void verticalScanExchangesBounds()
    {
        const QRegion r = shape(picture({3, 2}, {{0, 0}, {1, 1}}), 0, false);
        QCOMPARE(r.boundingRect(), QRect(0, 0, 2, 3));
        QCOMPARE(holes(r, 2, 3), QStringLiteral(".#\n#.\n##\n"));
    }

    void overflowIs16Bit_data()
    {
        QTest::addColumn<double>("inner");
        QTest::addColumn<double>("outer");
        QTest::addColumn<int>("space");
        QTest::addColumn<bool>("overflows");
        QTest::addRow("2*space too large") << 4.0 << 4.0 << 16384 << true;
        QTest::addRow("2*space just fits") << 4.0 << 4.0 << 16383 << false;
        QTest::addRow("extent beyond 16 bits") << 32768.0 << 1.0 << 0 << true;
        QTest::addRow("column counter steps past 32767") << 32767.0 << 0.0 << 0 << true;
        QTest::addRow("largest extent that completes") << 32766.0 << 0.0 << 0 << false;
        QTest::addRow("extent rounds half to even") << 32766.5 << 0.0 << 0 << false;
    }
    void overflowIs16Bit()
    {
        QFETCH(double, inner);
        QFETCH(double, outer);
        QFETCH(int, space);
        QFETCH(bool, overflows);
        const QImage img = picture({4, 4}, {{0, 0}});
        try {
            shapekit::scanKeyColourRuns(img, inner, outer, qint16(space), kKeyCode);
            QVERIFY(!overflows);
        } catch (const NumberedError& e) {
            QVERIFY(overflows);
            QCOMPARE(e.number(), shapekit::kOverflow);
        }
    }

    // A negative space shifts rows down; a run in the last row then overflows.
    void rowShiftOverflows()
    {
        const QImage tall = picture({1, 32767}, {{0, 32766}});
        QVERIFY_THROWS_EXCEPTION(NumberedError,
                                 shapekit::scanKeyColourRuns(tall, 1, 32766, -2, kKeyCode));
        const auto runs = shapekit::scanKeyColourRuns(tall, 1, 32766, -1, kKeyCode);
        QCOMPARE(runs.size(), size_t(1));
        QCOMPARE(runs[0].row, 32767.0);
    }

    // The program's use: a filled box becomes a hollow frame.
    void shapeMeMasksTheBox()
    {
        QWidget area;
        area.resize(200, 200);
        auto* box = new PictureBox(&area);
        box->setGeometry(20, 30, 110, 134);
        box->fill(kKey);
        Shapekit().ShapeMe(4, kKeyCode, true, box);
        QCOMPARE(box->mask(), QRegion(0, 0, 110, 134) - QRegion(4, 4, 102, 126));
    }

    // Painted inside a coloured parent, the parent shows through the hole.
    void backgroundShowsThroughTheHole()
    {
        QWidget area;
        area.setAutoFillBackground(true);
        QPalette pal = area.palette();
        pal.setColor(QPalette::Window, Qt::green);
        area.setPalette(pal);
        area.resize(200, 200);
        auto* box = new PictureBox(&area);
        box->setGeometry(20, 30, 110, 134);
        box->fill(kKey);
        Shapekit().ShapeMe(4, kKeyCode, true, box);
        const QImage shot = area.grab().toImage();
        QCOMPARE(shot.pixelColor(20, 30), kKey);          // border, top-left
        QCOMPARE(shot.pixelColor(20 + 3, 30 + 70), kKey); // left border, last column of it
        QCOMPARE(shot.pixelColor(20 + 4, 30 + 4), QColor(Qt::green)); // first hole pixel
        QCOMPARE(shot.pixelColor(20 + 105, 30 + 129), QColor(Qt::green));
        QCOMPARE(shot.pixelColor(20 + 106, 30 + 130), kKey);
    }

    void shapeMeOnAnEmptyShapeHidesEverything()
    {
        PictureBox box;
        box.resize(3, 2);
        box.fill(kKey);
        Shapekit().ShapeMe(0, kKeyCode, true, &box);
        QVERIFY(!box.mask().isEmpty());
        QVERIFY((box.mask() & QRegion(box.rect())).isEmpty());
    }

    // Anything but a picture box fails with an error the caller sees and
    // keeps its shape; so does an overflow.
    void shapeMeFailures()
    {
        QWidget form;
        form.resize(50, 50);
        form.setMask(QRegion(0, 0, 10, 10));
        try {
            Shapekit().ShapeMe(0, kKeyCode, true, &form);
            QFAIL("a form was accepted");
        } catch (const NumberedError& e) {
            QCOMPARE(e.number(), shapekit::kTypeMismatch);
        }
        QCOMPARE(form.mask(), QRegion(0, 0, 10, 10));
        QVERIFY_THROWS_EXCEPTION(NumberedError, Shapekit().ShapeMe(0, kKeyCode, true, nullptr));

        PictureBox box;
        box.resize(10, 10);
        box.fill(kKey);
        QVERIFY_THROWS_EXCEPTION(NumberedError, Shapekit().ShapeMe(20000, kKeyCode, true, &box));
        QVERIFY(box.mask().isEmpty());
    }

    // The persistent image follows the box's size, also before it is shown.
    void pictureBoxKeepsItsImage()
    {
        PictureBox box;
        box.resize(4, 3);
        box.fill(Qt::red);
        QCOMPARE(box.image().size(), QSize(4, 3));
        QImage dot(1, 1, QImage::Format_RGB32);
        dot.fill(Qt::blue);
        box.setImage(dot);
        QVERIFY(box.pictureHandle() != 0);
        box.resize(6, 3);
        QCOMPARE(box.image().size(), QSize(6, 3));
        QCOMPARE(box.image().pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(box.image().pixelColor(5, 2), QColor(Qt::red));
    }
};

QTEST_MAIN(TestShaping)
#include "tst_shaping.moc"
