/*
 * Tests Shapekit's twips and pixels conversions, giving each data row a fixed dpi source. init()
 * installs a sink that records every message in boxes, so each test checks both the result and
 * whether an error was reported. cleanup() removes the sink again. The rows cover rounding half to
 * even, direction, negative lengths, the 32-bit limits and a zero dpi.
 */
#include <QtTest>

#include "shapekit/Shapekit.h"

// One message as captured by the sink.
struct Box
{
    shapekit::MessageIcon icon;
    QString title;
    QString text;
};

class TestConversions : public QObject
{
    Q_OBJECT

    QList<Box> boxes;

private slots:
    void init()
    {
        boxes.clear();
        // cleanup() empties the sink after each test, so later messages never reach this object's
        // boxes.
        shapekit::setMessageSink(
            [this](shapekit::MessageIcon i, const QString& t, const QString& x) {
                boxes.append({i, t, x});
            });
    }
    void cleanup() { shapekit::setMessageSink({}); }

    void pixelsToTwips_data()
    {
        QTest::addColumn<int>("dpiX");
        QTest::addColumn<int>("dpiY");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("twips");
        // At 96 dpi one pixel is 1440 / 96 = 15 twips.
        QTest::addRow("96 dpi, 1 px across") << 96 << 96 << 1 << 0 << 15;
        QTest::addRow("120 dpi, 1 px across") << 120 << 96 << 1 << 0 << 12;
        // Direction 7 selects dpiY = 120, and 1440 / 120 = 12.
        QTest::addRow("any non-zero direction is vertical") << 96 << 120 << 1 << 7 << 12;
        QTest::addRow("144 dpi, 1 px") << 144 << 144 << 1 << 0 << 10;
        // 1440/7 = 205.714.. -> 206
        QTest::addRow("7 dpi rounds to nearest") << 7 << 7 << 1 << 0 << 206;
        // 1440 / 2880 = 0.5 rounds to 0; 3 pixels give 1.5, rounded to 2.
        QTest::addRow("half rounds to even (down)") << 2880 << 2880 << 1 << 0 << 0;
        QTest::addRow("half rounds to even (up)") << 2880 << 2880 << 3 << 0 << 2;
        QTest::addRow("negative lengths") << 96 << 96 << -2 << 0 << -30;
        // 1491308 * 15 = 22369620; 1491308 is the largest count whose product with 1440 fits in
        // qint32.
        QTest::addRow("largest length that fits") << 96 << 96 << 1491308 << 0 << 22369620;
    }
    void pixelsToTwips()
    {
        QFETCH(int, dpiX);
        QFETCH(int, dpiY);
        QFETCH(int, pixels);
        QFETCH(int, direction);
        QFETCH(int, twips);
        // The source answers dpiX for direction 0 and dpiY for any other.
        Shapekit k([=](qint32 d) { return d == 0 ? dpiX : dpiY; });
        QCOMPARE(k.gFunPixelsToTwips(pixels, direction), twips);
        // A valid conversion must show no message.
        QVERIFY(boxes.isEmpty());
    }

    void twipsToPixels_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::addRow("1440 twips at 96 dpi") << 96 << 1440 << 96;
        QTest::addRow("one pixel at 96 dpi") << 96 << 15 << 1;
        // 112 / 1440 * 96 = 7.47.
        QTest::addRow("7.47 px rounds to 7") << 96 << 112 << 7;
        // At 1 dpi, 3600 twips are 2.5 pixels and 5040 twips are 3.5.
        QTest::addRow("half to even 2.5 -> 2") << 1 << 3600 << 2;
        QTest::addRow("half to even 3.5 -> 4") << 1 << 5040 << 4;
        // -0.5 rounds to the even neighbour, 0.
        QTest::addRow("negative half -0.5 -> 0") << 1 << -720 << 0;
    }
    void twipsToPixels()
    {
        QFETCH(int, dpi);
        QFETCH(int, twips);
        QFETCH(int, pixels);
        Shapekit k([=](qint32) { return dpi; });
        // Direction 1 is passed, but this source ignores it.
        QCOMPARE(k.gFunTwipsToPixels(twips, 1), pixels);
        QVERIFY(boxes.isEmpty());
    }

    // Failures show one box titled "Error: <number>" with the description and give 0.
    void failures_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The titles show the error numbers: 6 for overflow, 11 for division by zero.
        QTest::addRow("product just overflows") << 96 << 1491309 << "Error: 6"
                                                << "Overflow";
        QTest::addRow("negative product overflows") << 96 << -1491309 << "Error: 6"
                                                    << "Overflow";
        QTest::addRow("no dpi") << 0 << 1 << "Error: 11"
                                << "Division by zero";
    }
    void failures()
    {
        QFETCH(int, dpi);
        QFETCH(int, pixels);
        QFETCH(QString, title);
        QFETCH(QString, text);
        Shapekit k([=](qint32) { return dpi; });
        QCOMPARE(k.gFunPixelsToTwips(pixels, 0), 0);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, shapekit::MessageIcon::Critical);
        QCOMPARE(boxes[0].title, title);
        QCOMPARE(boxes[0].text, text);
    }

    void twipsToPixelsOverflow()
    {
        Shapekit k([](qint32) { return 2880; });
        // 2147483647 / 1440 * 2880 = 4294967294 pixels, beyond qint32.
        QCOMPARE(k.gFunTwipsToPixels(std::numeric_limits<qint32>::max(), 0), 0);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].title, QStringLiteral("Error: 6"));
    }

    void realScreen()
    {
        // The default source reads the screen; offscreen reports a sane dpi.
        Shapekit k;
        QVERIFY(k.gFunPixelsToTwips(1, 0) > 0);
    }
};

QTEST_MAIN(TestConversions)
#include "tst_conversions.moc"
