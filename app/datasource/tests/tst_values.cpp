/*
 * Checks that db::valueText turns a value and its column type into display text, and that a value
 * it cannot show as its column's type yields empty text with the source's own text kept in raw.
 * valueText_data lists cases as value, column type, expected text and expected raw, and valueText
 * fetches each case and compares both parts. accessDates runs the same conversion over every field
 * of an Access fixture, read in IDCol order, and skips when the fixture file is absent.
 */
#include <QtTest>

#include "datasource/Database.h"
#include "datasource/RecordSet.h"
#include "datasource/ValueText.h"

using namespace kelvora;

// Roster values become text the way people read them, whatever source they
// come from.
class TestValues : public QObject
{
    Q_OBJECT

private slots:
    void valueText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QMetaType>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("raw");
        const QMetaType dateTime = QMetaType::fromType<QDateTime>();
        const QMetaType text = QMetaType::fromType<QString>();
        // A date-time at midnight shows only its date, while one with a time (next row) adds
        // hours, minutes and seconds.
        QTest::addRow("date at midnight")
            << QVariant(QDateTime(QDate(2021, 12, 2), QTime(0, 0))) << dateTime << "2021-12-02"
            << "";
        QTest::addRow("date with a time")
            << QVariant(QDateTime(QDate(2021, 12, 2), QTime(8, 30, 5))) << dateTime
            << "2021-12-02 08:30:05"
            << "";
        QTest::addRow("date alone") << QVariant(QDate(1999, 1, 31)) << QMetaType() << "1999-01-31"
                                    << "";
        // The column type decides: this string in a date-time column is no date, so text is empty
        // and raw keeps it, while the same string in a text column (next row) passes through as
        // text.
        QTest::addRow("a reader's impossible date")
            << QVariant(QStringLiteral("1900-01-00 00:00:00")) << dateTime << ""
            << "1900-01-00 00:00:00";
        QTest::addRow("the same text in a text column")
            << QVariant(QStringLiteral("1900-01-00 00:00:00")) << text << "1900-01-00 00:00:00"
            << "";
        QTest::addRow("null") << QVariant(dateTime) << dateTime << ""
                              << "";
        // Doubles show without exponent or trailing fraction, so 12345678.0 gives "12345678" and
        // 0.1 gives "0.1".
        QTest::addRow("large number") << QVariant(12345678.0) << QMetaType() << "12345678"
                                      << "";
        QTest::addRow("fraction") << QVariant(0.1) << QMetaType() << "0.1"
                                  << "";
        QTest::addRow("integer") << QVariant(qlonglong(20210001)) << QMetaType() << "20210001"
                                 << "";
        // Spaces around the name survive, so values are not trimmed.
        QTest::addRow("text") << QVariant(QStringLiteral(" 张三 ")) << text << " 张三 "
                              << "";
    }
    void valueText()
    {
        QFETCH(QVariant, value);
        QFETCH(QMetaType, column);
        QFETCH(QString, text);
        QFETCH(QString, raw);
        const db::ValueText t = db::valueText(value, column);
        QCOMPARE(t.text, text);
        QCOMPARE(t.raw, raw);
    }

    // The Access reader on a Jet 4 file with dates it can and cannot read.
    void accessDates()
    {
        const QString file = QStringLiteral(KELVORA_SHARED_FIXTURES "/access/DateTestDatabase.mdb");
        if (!QFileInfo::exists(file))
            QSKIP("the shared Access fixtures are not there");
        db::Connection c;
        c.open(QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=") + file);
        auto rs = c.openRecordSet(
            QStringLiteral("SELECT IDCol, DateTimeCol, DateCol, ShortTextCol FROM DateTest "
                           "ORDER BY IDCol"));
        QStringList texts, raws;
        // Each row adds its four fields in order, so field f of row n sits at index 4n + f.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const db::ValueText t = db::valueText(rs->value(i), rs->fieldType(i));
                texts << t.text;
                raws << t.raw;
            }
        }
        QCOMPARE(texts.mid(0, 4), (QStringList{"1", "2021-12-02", "2021-12-02", "Hello"}));
        // Years the reader cannot handle are no dates: empty, with what it gave.
        QCOMPARE(texts.mid(4, 4), (QStringList{"2", "", "", "Year 1999"}));
        // Indices 5 and 6 are the two date columns of the second row: their text is empty, yet raw
        // must hold what the reader returned.
        QVERIFY(!raws[5].isEmpty() && !raws[6].isEmpty());
        QCOMPARE(texts.mid(8, 4), (QStringList{"3", "", "", "Pre-1900 years"}));
    }
};

QTEST_GUILESS_MAIN(TestValues)
#include "tst_values.moc"
