/*
 * Exercises record sets on each engine listed by addEngineRows: cursor movement and its limits,
 * writing edits back, refusing writes to rows that cannot be matched exactly once, statements with
 * quoted names and bound values, and SQLite reads compared between the native and ODBC routes.
 * Most tests fetch a fresh source through KV_FETCH_SOURCE, fill it with fixture statements through
 * TestSource::run, and open record sets through RunSql. fake.boxes, checked to be empty at the
 * end, shows that no message box came up. SQLite-only tests call freshSource directly and switch
 * routes with ScopedSqliteRoute.
 */
#include "TestSources.h"
#include "datasource/BinaryFile.h"
#include "datasource/RunSql.h"
#include "testsupport/FakeDialogs.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvora;
using kelvora::test::Engine;
using kelvora::test::FakeDialogs;

namespace {

// Five students, S1 to S5, with Chinese names.
void createRoster(const test::TestSource& src)
{
    // The photo column's type is the source's blobType, since engines spell it differently. photo
    // and ext are left NULL by the inserts.
    src.run({QStringLiteral("CREATE TABLE roster (学号 VARCHAR(20) PRIMARY KEY, 姓名 VARCHAR(40), "
                            "年龄 INTEGER, photo %1, ext VARCHAR(10))")
                 .arg(src.blobType)});
    const QStringList names{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
                            QStringLiteral("赵六"), QStringLiteral("钱七")};
    QStringList inserts;
    // With i from 0, rows get keys S1 to S5 and ages 17 to 21, e.g. i = 2 gives S3, 王五, 19.
    for (int i = 0; i < names.size(); ++i)
        inserts.append(
            QStringLiteral("INSERT INTO roster (学号, 姓名, 年龄) VALUES ('S%1', '%2', %3)")
                .arg(i + 1)
                .arg(names[i])
                .arg(17 + i));
    src.run(inserts);
}

std::unique_ptr<db::RecordSet> select(const test::TestSource& src, const QString& sql)
{
    // RunSql returns nullptr for a statement without rows, as the DELETE calls below check.
    return RunSql(sql, QStringLiteral("O"), src.connStr);
}

// Only Failure counts; any other exception reaches the test framework.
template <typename F> bool throwsFailure(F&& f)
{
    try {
        f();
    } catch (const Failure&) {
        return true;
    }
    return false;
}

} // namespace

class RecordSetTest : public QObject
{
    Q_OBJECT

private slots:
    void navigation_data() { test::addEngineRows(); }
    void navigation()
    {
        KV_FETCH_SOURCE(src);
        createRoster(src);
        FakeDialogs fake;
        auto rs = select(src, QStringLiteral("SELECT 学号, 姓名 FROM roster ORDER BY 学号"));
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 5);
        QCOMPARE(rs->fieldCount(), 2);
        QCOMPARE(rs->fieldName(1), QStringLiteral("姓名"));
        // A fresh non-empty set sits on its first record, so it is at neither bof nor eof.
        QVERIFY(!rs->bof() && !rs->eof());
        QCOMPARE(rs->value(0).toString(), QStringLiteral("S1"));
        QCOMPARE(rs->value(QStringLiteral("姓名")).toString(), QStringLiteral("张三"));

        rs->moveLast();
        QCOMPARE(rs->value(0).toString(), QStringLiteral("S5"));
        // Stepping past the last record gives eof. value and moveNext then throw Failure, yet
        // movePrevious still returns to S5.
        rs->moveNext();
        QVERIFY(rs->eof() && !rs->bof());
        QVERIFY(throwsFailure([&] { rs->value(0); }));
        QVERIFY(throwsFailure([&] { rs->moveNext(); }));
        rs->movePrevious();
        QCOMPARE(rs->value(0).toString(), QStringLiteral("S5"));

        rs->moveFirst();
        // The start mirrors the end: stepping before the first record gives bof, another
        // movePrevious throws, and moveNext returns to S1.
        rs->movePrevious();
        QVERIFY(rs->bof() && !rs->eof());
        QVERIFY(throwsFailure([&] { rs->movePrevious(); }));
        rs->moveNext();
        QCOMPARE(rs->value(0).toString(), QStringLiteral("S1"));

        // move takes a zero-based absolute position among the five records: 2 gives S3, 4 gives
        // S5, 5 gives eof, and -1 gives bof.
        rs->move(2);
        QCOMPARE(rs->value(QStringLiteral("学号")).toString(), QStringLiteral("S3"));
        rs->move(4);
        QCOMPARE(rs->value(0).toString(), QStringLiteral("S5"));
        rs->move(5);
        QVERIFY(rs->eof());
        rs->move(-1);
        QVERIFY(rs->bof());
        QVERIFY(throwsFailure([&] { rs->value(QStringLiteral("no such field")); }));

        // With no rows, moveFirst and moveLast do not throw and leave the set at both bof and eof.
        auto empty = select(src, QStringLiteral("SELECT 学号 FROM roster WHERE 1 = 0"));
        QVERIFY(empty);
        QCOMPARE(empty->recordCount(), 0);
        QVERIFY(empty->bof() && empty->eof());
        empty->moveFirst();
        empty->moveLast();
        QVERIFY(empty->bof() && empty->eof());
        QVERIFY(throwsFailure([&] { empty->value(0); }));
        QCOMPARE(fake.boxes.size(), 0);
    }

    // A photo goes from a file into the binary field and back out unchanged;
    // new rows, implicit writes on moving, cancelled edits.
    void writeBack_data() { test::addEngineRows(); }
    void writeBack()
    {
        KV_FETCH_SOURCE(src);
        createRoster(src);
        QTemporaryDir dir;
        // Four leading bytes plus 70000 bytes of i*31 mod 256 make 70004 bytes, a value of many
        // kilobytes.
        QByteArray photo("\xff\xd8\xff\xe0", 4);
        for (int i = 0; i < 70000; ++i)
            photo.append(char(i * 31 % 256));
        const QString photoFile = dir.filePath(QStringLiteral("TmpPhotoResult.jpg"));
        db::saveBinaryFile(photoFile, photo);

        auto rs =
            select(src, QStringLiteral("SELECT 学号, 姓名, photo, ext FROM roster ORDER BY 学号"));
        // Position 2 is S3, the only record that gets a photo and ext.
        rs->move(2);
        rs->setValue(QStringLiteral("photo"), db::loadBinaryFile(photoFile));
        rs->setValue(3, QStringLiteral("jpg"));
        QVERIFY(rs->editing());
        // Editing starts with setValue and ends with update.
        rs->update();
        QVERIFY(!rs->editing());

        // Moving away from an edited record writes it.
        rs->moveFirst();
        // No update is called; the moveNext that follows writes this name, as check confirms
        // below.
        rs->setValue(1, QStringLiteral("张三丰"));
        rs->moveNext();
        // A cancelled edit changes nothing.
        rs->setValue(1, QStringLiteral("不要"));
        // cancelUpdate throws the edit away and shows the stored value again.
        rs->cancelUpdate();
        QCOMPARE(rs->value(1).toString(), QStringLiteral("李四"));
        rs->addNew();
        rs->setValue(0, QStringLiteral("S6"));
        rs->setValue(1, QStringLiteral("孙八"));
        // addNew followed by update inserts S6, and the open set's count grows to 6.
        rs->update();
        QCOMPARE(rs->recordCount(), 6);

        // A second set reads the table afresh, so it shows what actually reached the database.
        auto check =
            select(src, QStringLiteral("SELECT 学号, 姓名, photo, ext FROM roster ORDER BY 学号"));
        QCOMPARE(check->recordCount(), 6);
        QCOMPARE(check->value(1).toString(), QStringLiteral("张三丰"));
        // S1 never got a photo, so the field is NULL.
        QVERIFY(check->isNull(2));
        check->moveNext();
        QCOMPARE(check->value(1).toString(), QStringLiteral("李四"));
        check->moveNext();
        QCOMPARE(check->value(QStringLiteral("photo")).toByteArray(), photo);
        QCOMPARE(check->value(QStringLiteral("ext")).toString(), QStringLiteral("jpg"));
        check->moveLast();
        QCOMPARE(check->value(1).toString(), QStringLiteral("孙八"));

        check->move(2);
        const QString exported = dir.filePath(QStringLiteral("S3.jpg"));
        // CreateOnly writes a new file. A second CreateOnly write to the same path throws and
        // leaves the first content in place.
        db::saveBinaryFile(exported, check->value(2).toByteArray(), db::SaveMode::CreateOnly);
        QCOMPARE(db::loadBinaryFile(exported), photo);
        QVERIFY(throwsFailure(
            [&] { db::saveBinaryFile(exported, QByteArray("x"), db::SaveMode::CreateOnly); }));
        QCOMPARE(db::loadBinaryFile(exported), photo);
    }

    // A record that cannot be found exactly once is not written, and nothing changes.
    void refusedWrites_data() { test::addEngineRows(); }
    void refusedWrites()
    {
        KV_FETCH_SOURCE(src);
        createRoster(src);
        // nokey has no key, and the two identical x rows cannot be told apart.
        src.run({QStringLiteral("CREATE TABLE nokey (a VARCHAR(10), b INTEGER)"),
                 QStringLiteral("INSERT INTO nokey VALUES ('x', 1)"),
                 QStringLiteral("INSERT INTO nokey VALUES ('x', 1)"),
                 QStringLiteral("INSERT INTO nokey VALUES ('y', 2)")});
        const auto count = [&](const QString& where) {
            return select(src, QStringLiteral("SELECT * FROM nokey WHERE ") + where)->recordCount();
        };

        auto rs = select(src, QStringLiteral("SELECT a, b FROM nokey ORDER BY a"));
        // Ordered by a, the last record is the single y row, so the update matches exactly one
        // row.
        rs->moveLast();
        rs->setValue(1, 3);
        rs->update(); // the only 'y' row
        QCOMPARE(count(QStringLiteral("b = 3")), 1);

        // The first record is one of two identical x rows. update throws DatabaseError and stays
        // in edit mode until cancelUpdate; both x rows keep b = 1.
        rs->moveFirst();
        rs->setValue(1, 9);
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, rs->update());
        QVERIFY(rs->editing());
        rs->cancelUpdate();
        QCOMPARE(count(QStringLiteral("b = 9")), 0);
        QCOMPARE(count(QStringLiteral("a = 'x' AND b = 1")), 2);

        // A grouped row has no single table row behind it, so its update is refused.
        auto grouped = select(src, QStringLiteral("SELECT a, COUNT(*) AS n FROM nokey GROUP BY a"));
        grouped->setValue(0, QStringLiteral("z"));
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, grouped->update());
        QCOMPARE(count(QStringLiteral("a = 'z'")), 0);

        // The record was removed after it was read.
        auto roster = select(src, QStringLiteral("SELECT 学号, 姓名 FROM roster ORDER BY 学号"));
        FakeDialogs fake;
        // S1 is deleted after roster was read. Updating it then matches no row and throws, leaving
        // four rows.
        QVERIFY(RunSql(QStringLiteral("DELETE FROM roster WHERE 学号 = 'S1'"), QStringLiteral("O"),
                       src.connStr) == nullptr);
        roster->setValue(1, QStringLiteral("回来"));
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, roster->update());
        QCOMPARE(select(src, QStringLiteral("SELECT * FROM roster"))->recordCount(), 4);
        QCOMPARE(fake.boxes.size(), 0);
    }

    // Names are quoted in the source's dialect and values bound: quotes and
    // apostrophes in them change nothing about the statement.
    void safeStatements_data() { test::addEngineRows(); }
    void safeStatements()
    {
        KV_FETCH_SOURCE(src);
        // The space in the table name and the double quote in the column name only parse when
        // quoted and escaped.
        const QString table = QStringLiteral("学生 名单");
        const QString column = QStringLiteral("姓\"名");
        {
            db::Connection c;
            c.open(src.connStr);
            // SqlStatement is built from pieces: text goes in as written, name quotes an
            // identifier in the source's dialect, and value adds a bound value.
            c.execute(db::SqlStatement(QStringLiteral("CREATE TABLE "))
                          .name(table)
                          .text(QStringLiteral(" (id INTEGER PRIMARY KEY, "))
                          .name(column)
                          .text(QStringLiteral(" VARCHAR(40))")));
            for (const auto& [id, name] :
                 {std::pair{1, QStringLiteral("O'Brien")}, std::pair{2, QStringLiteral("张三")}})
                c.execute(db::SqlStatement(QStringLiteral("INSERT INTO "))
                              .name(table)
                              .text(QStringLiteral(" VALUES ("))
                              .value(id)
                              .text(QStringLiteral(", "))
                              .value(name)
                              .text(QStringLiteral(")")));
        }
        FakeDialogs fake;
        const auto find = [&](const QString& value) {
            return RunSql(db::SqlStatement(QStringLiteral("SELECT "))
                              .names({QStringLiteral("id"), column})
                              .text(QStringLiteral(" FROM "))
                              .name(table)
                              .text(QStringLiteral(" WHERE "))
                              .name(column)
                              .text(QStringLiteral(" = "))
                              .value(value),
                          QStringLiteral("O"), src.connStr);
        };
        auto rs = find(QStringLiteral("O'Brien"));
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 1);
        QCOMPARE(rs->value(column).toString(), QStringLiteral("O'Brien"));
        // An apostrophe-laden value is bound as one literal, so it matches no row.
        QCOMPARE(find(QStringLiteral("x' OR '1'='1"))->recordCount(), 0);

        // A record set opened from a statement is written back like any other.
        rs->setValue(1, QStringLiteral("O'Neil"));
        rs->update();
        QCOMPARE(find(QStringLiteral("O'Neil"))->recordCount(), 1);

        QVERIFY(RunSql(db::SqlStatement(QStringLiteral("DELETE FROM "))
                           .name(table)
                           .text(QStringLiteral(" WHERE "))
                           .name(column)
                           .text(QStringLiteral(" = "))
                           .value(QStringLiteral("张三")),
                       QStringLiteral("O"), src.connStr) == nullptr);
        QCOMPARE(find(QStringLiteral("张三"))->recordCount(), 0);
        QCOMPARE(fake.boxes.size(), 0);
    }

    // One SQLite file, read natively and through ODBC: the same values.
    void sqliteRoutesAgree()
    {
        QString reason;
        const auto src = test::freshSource(Engine::SqliteNative, &reason);
        src->run({QStringLiteral("CREATE TABLE t (名 TEXT, n INTEGER, r REAL, b BLOB, d DATETIME)"),
                  QStringLiteral("INSERT INTO t VALUES ('张三', 42, 2.5, x'00ff10', "
                                 "'2024-03-09 14:05:06')"),
                  QStringLiteral("INSERT INTO t VALUES (NULL, NULL, NULL, NULL, NULL)")});
        const QString sql = QStringLiteral("SELECT * FROM t");
        FakeDialogs fake;
        // native opens before the route switches; odbc opens after, and the ODBC route stays in
        // force until throughOdbc leaves scope at the end of the function.
        auto native = RunSql(sql, QStringLiteral("M"), src->connStr);
        const db::ScopedSqliteRoute throughOdbc(db::SqliteRoute::Odbc);
        auto odbc = RunSql(sql, QStringLiteral("M"), src->connStr);
        QVERIFY(native && odbc);
        QCOMPARE(odbc->recordCount(), native->recordCount());
        QCOMPARE(odbc->fieldCount(), native->fieldCount());
        // Both sets walk in step. NULL-ness is compared on every field, and values only where they
        // are not NULL.
        for (; !native->eof(); native->moveNext(), odbc->moveNext()) {
            for (int i = 0; i < native->fieldCount(); ++i) {
                QCOMPARE(odbc->fieldName(i), native->fieldName(i));
                QCOMPARE(odbc->isNull(i), native->isNull(i));
                if (!native->isNull(i))
                    QCOMPARE(odbc->value(i), native->value(i));
            }
        }
        native->moveFirst();
        // The DATETIME text comes back as a QDateTime, and the blob literal as its three bytes.
        QCOMPARE(native->value(4).toDateTime(), QDateTime(QDate(2024, 3, 9), QTime(14, 5, 6)));
        QCOMPARE(native->value(3).toByteArray(), QByteArray("\x00\xff\x10", 3));
        QCOMPARE(fake.boxes.size(), 0);
    }

    // Reads of one table come back with the values and in the order a whole
    // read gives, whatever the table's shape; other queries as written. The
    // ODBC route, which reads every row at once, is the reference.
    void sqliteReadsOfOneTable_data()
    {
        // sql may hold ? markers, and values fills them in order.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("whole table")
            << QStringLiteral("SELECT 姓名, 学号 FROM t") << QVariantList{};
        QTest::newRow("star, alias") << QStringLiteral("SELECT * FROM t AS a") << QVariantList{};
        QTest::newRow("qualified")
            << QStringLiteral("SELECT a.学号, a.d FROM \"t\" a") << QVariantList{};
        QTest::newRow("bound condition")
            << QStringLiteral("SELECT 学号, 姓名 FROM t WHERE 学号 > ? AND 姓名 LIKE ?")
            << QVariantList{QStringLiteral("S2"), QStringLiteral("%")};
        QTest::newRow("ordered") << QStringLiteral("SELECT 学号 FROM t ORDER BY 学号 DESC")
                                 << QVariantList{};
        QTest::newRow("counted") << QStringLiteral("SELECT COUNT(*) FROM t") << QVariantList{};
        QTest::newRow("view") << QStringLiteral("SELECT * FROM v") << QVariantList{};
        QTest::newRow("without row ids") << QStringLiteral("SELECT * FROM w") << QVariantList{};
        QTest::newRow("own rowid column") << QStringLiteral("SELECT * FROM r") << QVariantList{};
        // In SQLite, WHERE 0 is false, so this gives an empty set.
        QTest::newRow("empty") << QStringLiteral("SELECT 学号 FROM t WHERE 0") << QVariantList{};
    }
    void sqliteReadsOfOneTable()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, values);
        QString reason;
        const auto src = test::freshSource(Engine::SqliteNative, &reason);
        // Keys inserted out of order: the key index's order is not the table's.
        src->run({QStringLiteral("CREATE TABLE t (学号 TEXT PRIMARY KEY, 姓名 TEXT, photo BLOB, "
                                 "d DATETIME)"),
                  QStringLiteral("INSERT INTO t VALUES ('S4', '赵六', randomblob(9000), NULL)"),
                  QStringLiteral("INSERT INTO t VALUES ('S1', '张三', NULL, '2024-03-09')"),
                  QStringLiteral("INSERT INTO t VALUES ('S3', NULL, x'00', NULL)"),
                  QStringLiteral("INSERT INTO t VALUES ('S2', '李四', NULL, NULL)"),
                  QStringLiteral("CREATE VIEW v AS SELECT 姓名 FROM t"),
                  QStringLiteral("CREATE TABLE w (k TEXT PRIMARY KEY, x INTEGER) WITHOUT ROWID"),
                  QStringLiteral("INSERT INTO w VALUES ('b', 1), ('a', 2)"),
                  QStringLiteral("CREATE TABLE r (rowid TEXT, x INTEGER)"),
                  QStringLiteral("INSERT INTO r VALUES ('z', 1), ('y', 2)")});
        // Each marker in the text takes the next value.
        const QStringList parts = sql.split(QLatin1Char('?'));
        // For example, "... 学号 > ? AND 姓名 LIKE ?" splits into three parts: the first starts the
        // statement, then value S2, then text " AND 姓名 LIKE ", then value %, then empty text.
        db::SqlStatement statement(parts.front());
        for (qsizetype i = 1; i < parts.size(); ++i)
            statement.value(values.at(i - 1)).text(parts.at(i));
        FakeDialogs fake;
        db::Connection native;
        native.open(src->connStr);
        // lazy opens under the default native route, and whole opens after the switch to ODBC.
        const auto lazy = native.openRecordSet(statement);
        const db::ScopedSqliteRoute throughOdbc(db::SqliteRoute::Odbc);
        db::Connection odbc;
        odbc.open(src->connStr);
        const auto whole = odbc.openRecordSet(statement);
        QCOMPARE(lazy->recordCount(), whole->recordCount());
        QCOMPARE(lazy->fieldCount(), whole->fieldCount());
        // The loop is driven by whole. Checking lazy->eof afterwards proves lazy has no extra
        // rows.
        for (; !whole->eof(); whole->moveNext(), lazy->moveNext()) {
            for (int i = 0; i < whole->fieldCount(); ++i) {
                QCOMPARE(lazy->fieldName(i), whole->fieldName(i));
                QCOMPARE(lazy->isNull(i), whole->isNull(i));
                if (!whole->isNull(i))
                    QCOMPARE(lazy->value(i), whole->value(i));
            }
        }
        QVERIFY(lazy->eof());
    }

    // A roster lists its records in the order they were entered, also when
    // only the key is shown (the key's index alone would list them by key).
    void sqliteKeyOnlyInTableOrder()
    {
        QString reason;
        const auto src = test::freshSource(Engine::SqliteNative, &reason);
        src->run({QStringLiteral("CREATE TABLE t (学号 TEXT PRIMARY KEY, 姓名 TEXT)"),
                  QStringLiteral("INSERT INTO t VALUES ('S4', 'a'), ('S1', 'b'), ('S3', 'c')")});
        db::Connection c;
        c.open(src->connStr);
        // Only the key is selected, yet the expected order S4, S1, S3 is the order of insertion,
        // not key order.
        const auto rs = c.openRecordSet(QStringLiteral("SELECT 学号 FROM t"));
        QStringList keys;
        for (; !rs->eof(); rs->moveNext())
            keys << rs->value(0).toString();
        QCOMPARE(keys,
                 (QStringList{QStringLiteral("S4"), QStringLiteral("S1"), QStringLiteral("S3")}));
    }

    // A row removed by someone else after the roster was read shows empty
    // rather than failing, and the others still read.
    void sqliteRowGoneSinceRead()
    {
        QString reason;
        const auto src = test::freshSource(Engine::SqliteNative, &reason);
        createRoster(*src);
        db::Connection c;
        c.open(src->connStr);
        // Rows come in insertion order S1 to S5, so the next record is S2.
        const auto rs = c.openRecordSet(QStringLiteral("SELECT 学号, 姓名 FROM roster"));
        QCOMPARE(rs->value(0).toString(), QStringLiteral("S1"));
        // S2 is deleted through a separate connection after rs was opened.
        src->run({QStringLiteral("DELETE FROM roster WHERE 学号 = 'S2'")});
        rs->moveNext();
        // The vanished row reads as NULL rather than throwing, and the next record, S3, still
        // reads normally.
        QVERIFY(rs->isNull(0));
        rs->moveNext();
        QCOMPARE(rs->value(1).toString(), QStringLiteral("王五"));
    }
};

QTEST_MAIN(RecordSetTest)
#include "tst_recordset.moc"
