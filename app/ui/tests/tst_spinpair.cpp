#include <QtTest>

#include "ui/SpinPair.h"

#include <QLineEdit>
#include <QSpinBox>

using namespace kelvora;

// A pair as the settings window has them: frame width, 10 to 630.
class TestSpinPair : public QObject
{
    Q_OBJECT

private slots:
    void typingMovesTheButtonAndKeepsTheText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("button");
        QTest::addRow("whole number") << QStringLiteral("260") << 260;
        QTest::addRow("blanks around") << QStringLiteral("  307 ") << 307;
        QTest::addRow("half to even") << QStringLiteral("12.5") << 12;
        QTest::addRow("leading number") << QStringLiteral("276px") << 276;
        QTest::addRow("no number") << QStringLiteral("abc") << 10;
        QTest::addRow("above the limit") << QStringLiteral("700") << 630;
        QTest::addRow("beyond any integer") << QStringLiteral("1e300") << 630;
        QTest::addRow("below the limit") << QStringLiteral("-1e300") << 10;
    }
    void typingMovesTheButtonAndKeepsTheText()
    {
        QFETCH(QString, typed);
        QFETCH(int, button);
        SpinPair pair(QStringLiteral("frameWidth"), 10, 295, 630);
        QCOMPARE(pair.box()->objectName(), QStringLiteral("frameWidthBox"));
        QCOMPARE(pair.text(), QStringLiteral("295"));
        pair.box()->setText(typed);
        QCOMPARE(pair.spin()->value(), button);
        QCOMPARE(pair.text(), typed);
    }

    void steppingShowsTheNumberInTheBox()
    {
        SpinPair pair(QStringLiteral("frameGap"), 2, 3, 10);
        pair.setText(QStringLiteral(" 7.4"));
        pair.spin()->stepUp();
        QCOMPARE(pair.text(), QStringLiteral("8"));
        pair.spin()->stepDown();
        pair.spin()->stepDown();
        QCOMPARE(pair.text(), QStringLiteral("6"));
    }
};

QTEST_MAIN(TestSpinPair)
#include "tst_spinpair.moc"
