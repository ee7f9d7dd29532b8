/*
 * Tests the readers behind RunSql and db::Connection: connection-string parsing, catalogs of
 * tables and columns, read-only Access and dBASE sources, the code page Jet 3 text is decoded in,
 * and dBASE snapshots taken on two threads at once. Fixture files are built as needed:
 * writeStudentDbf writes a GBK dBASE table with shapelib, and jet3Copy copies an Access sample
 * with a patched header and replaced text. Read-only sources are shown to be untouched by
 * comparing SHA-256 digests of the file before and after a refused write. Tests that need the
 * shared Access samples skip when those are absent.
 */
#include "TestSources.h"
#include "datasource/CodePages.h"
#include "datasource/ConnectionString.h"
#include "datasource/RunSql.h"
#include "datasource/files/SourceSnapshots.h"
#include "testsupport/FakeDialogs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <shapefil.h>

#include <thread>

using namespace kelvora;
using kelvora::test::Engine;
using kelvora::test::FakeDialogs;

namespace {

const QString kNwind = QStringLiteral(KELVORA_SHARED_FIXTURES "/access/nwind.mdb");
const QString kDateTest = QStringLiteral(KELVORA_SHARED_FIXTURES "/access/DateTestDatabase.mdb");

// Returns an empty array when the file cannot be opened.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString accessString(const QString& file)
{
    // The User Id and Password attributes are left empty, with spaces around '='.
    return QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=") + file +
           QStringLiteral(";User Id = ;Password = ");
}

QString dbaseString(const QString& folder)
{
    // A folder of DBF files acts as the database, each file being a table.
    return QStringLiteral("Provider=MSDASQL.1;Driver=Microsoft Visual Foxpro "
                          "Driver;SourceType=DBF;SourceDB=") +
           folder;
}

QByteArray gbk(const char* utf8)
{
    // Turns UTF-8 source text into GBK bytes for the fixture files.
    QStringEncoder enc("GBK");
    return enc.encode(QString::fromUtf8(utf8));
}

// STUDENT.DBF marked as code page 936: names and values in GBK, one deleted
// record, one record with blank number, date and logical fields.
void writeStudentDbf(const QString& folder)
{
    // The second argument is the code page marker shapelib writes into the file's header.
    DBFHandle dbf = DBFCreateEx(
        QFile::encodeName(folder + QStringLiteral("/STUDENT.DBF")).constData(), "LDID/77");
    QVERIFY(dbf);
    // Only the first field is checked; the field indices 0 to 6 used below follow the order the
    // fields are added.
    QVERIFY(DBFAddField(dbf, gbk("学号").constData(), FTString, 10, 0) == 0);
    DBFAddField(dbf, gbk("姓名").constData(), FTString, 20, 0);
    DBFAddField(dbf, gbk("年龄").constData(), FTInteger, 3, 0);
    DBFAddField(dbf, gbk("身高").constData(), FTDouble, 5, 2);
    DBFAddNativeFieldType(dbf, gbk("生日").constData(), 'D', 8, 0);
    DBFAddNativeFieldType(dbf, gbk("在校").constData(), 'L', 1, 0);
    DBFAddField(dbf, "NOTE", FTString, 10, 0);
    // Each row: id, name, age, height, birth date as yyyyMMdd text, and a logical character.
    const struct
    {
        const char* id;
        const char* name;
        int age;
        double height;
        const char* born;
        char present;
    } rows[] = {{"S1", "张三", 17, 1.75, "20070501", 'T'},
                {"S9", "删除", 99, 0, "20000101", 'F'},
                {"S2", "李四", -1, 0, "", '?'}};
    // Record index, following row order.
    int r = 0;
    for (const auto& row : rows) {
        DBFWriteStringAttribute(dbf, r, 0, row.id);
        DBFWriteStringAttribute(dbf, r, 1, gbk(row.name).constData());
        // A negative age marks the row whose number and date fields are written as null.
        if (row.age >= 0) {
            DBFWriteIntegerAttribute(dbf, r, 2, row.age);
            DBFWriteDoubleAttribute(dbf, r, 3, row.height);
            // shapelib writes dates as numbers; the raw text goes in directly.
            DBFWriteAttributeDirectly(dbf, r, 4, const_cast<char*>(row.born));
        } else {
            DBFWriteNULLAttribute(dbf, r, 2);
            DBFWriteNULLAttribute(dbf, r, 3);
            DBFWriteNULLAttribute(dbf, r, 4);
        }
        // The third row's '?' is what the reader must return as null, as dbaseFolder checks.
        DBFWriteLogicalAttribute(dbf, r, 5, row.present);
        // NOTE is written as an empty string, which reads back as empty text, not null.
        DBFWriteStringAttribute(dbf, r, 6, "");
        ++r;
    }
    // Record 1 (S9) is marked deleted, so readers must skip it and count two records.
    DBFMarkRecordDeleted(dbf, 1, 1);
    DBFClose(dbf);
}

// RC4, the cipher over the header fields of an Access file.
QByteArray rc4(const QByteArray& key, QByteArray data)
{
    unsigned char box[256];
    // Key schedule: the box starts as 0 to 255 and is shuffled by the key bytes, taken cyclically.
    for (int i = 0; i < 256; ++i)
        box[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + box[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(box[i], box[j]);
    }
    // Each data byte is XORed with the next keystream byte, so running the same key twice gives
    // the input back; jet3Copy relies on this to decrypt, patch and re-encrypt.
    for (int n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + box[i]) & 0xFF;
        std::swap(box[i], box[j]);
        data[n] = static_cast<char>(data[n] ^ box[(box[i] + box[j]) & 0xFF]);
    }
    return data;
}

// A copy of a Jet 3 file as another machine would have written it: the
// header declares the code page and sort order given, and every occurrence of
// one text is replaced by bytes of the same length.
QString jet3Copy(const QString& file, const QString& folder, quint16 codePage, quint16 sortOrder,
                 const QByteArray& text, const QByteArray& replacement)
{
    // Returns an empty path if the sample cannot be read or the copy cannot be fully written.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = in.readAll();
    const QByteArray key("\xC7\xDA\x39\x6B", 4);
    constexpr int kStart = 0x18;
    constexpr int kLength = 126;
    // The header fields are encrypted, so the region of kLength bytes from kStart is decrypted
    // before the two fields are written.
    QByteArray header = rc4(key, bytes.mid(kStart, kLength));
    // Writes a little-endian 16-bit value at an absolute file offset, turned into a header index
    // by subtracting kStart: 0x3A becomes index 0x22.
    const auto put16 = [&](int at, quint16 value) {
        header[at - kStart] = char(value & 0xFF);
        header[at - kStart + 1] = char(value >> 8);
    };
    put16(0x3A, sortOrder);
    put16(0x3C, codePage);
    // Re-encrypting with the same key puts the header back in the form the reader expects.
    bytes.replace(kStart, kLength, rc4(key, header));
    // Every occurrence is replaced; the replacement must be the same length so no offset in the
    // file moves.
    bytes.replace(text, replacement);
    const QString path = folder + QStringLiteral("/copy.mdb");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

class SourcesTest : public QObject
{
    Q_OBJECT

private slots:
    void connectionStrings_data()
    {
        QTest::addColumn<QString>("connStr");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // Lookup ignores the case of the key, drops braces around a value and trims surrounding
        // spaces.
        QTest::newRow("dBASE folder") << dbaseString(QStringLiteral("D:\\roster")) << "SourceDB"
                                      << "D:\\roster";
        QTest::newRow("driver in braces")
            << accessString(QStringLiteral("C:\\a b\\名单.mdb")) << "driver"
            << "Microsoft Access Driver (*.mdb)";
        // The appended text lands after "Password = ", so User Id must still read as empty.
        QTest::newRow("spaced key") << accessString(QStringLiteral("x.mdb")) + "admin"
                                    << "User Id"
                                    << "";
        QTest::newRow("password last") << "DBQ=x;User Id = admin;Password = qo jm"
                                       << "password"
                                       << "qo jm";
        // Inside braces ';' is part of the value and "}}" reads as one '}'.
        QTest::newRow("braced value") << "DRIVER={SQLite3};Database={/tmp/a;b}}c.db};X=1"
                                      << "Database"
                                      << "/tmp/a;b}c.db";
        // An absent key gives an empty string.
        QTest::newRow("absent") << "DSN=roster"
                                << "Database"
                                << "";
    }
    void connectionStrings()
    {
        QFETCH(QString, connStr);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(db::attribute(db::parseConnectionString(connStr), key), value);
        // sqliteConnectionString must quote a path holding ';' and '}' so it parses back to the
        // same path.
        const QString file = QStringLiteral("/tmp/a;b}c.db");
        QCOMPARE(db::attribute(db::parseConnectionString(db::sqliteConnectionString(file)),
                               QStringLiteral("Database")),
                 file);
    }

    // Every table and view a user made, in the source's order, and none of
    // the engine's own (an AUTOINCREMENT key and ANALYZE give SQLite its
    // sqlite_sequence and sqlite_stat1); columns of exactly the table named,
    // in column order.
    void catalog_data() { test::addEngineRows(); }
    void catalog()
    {
        KV_FETCH_SOURCE(src);
        const bool postgres = src.engine == Engine::Postgres;
        src.run(
            {postgres ? QStringLiteral("CREATE TABLE zeta (z SERIAL PRIMARY KEY)")
                      : QStringLiteral("CREATE TABLE zeta (z INTEGER PRIMARY KEY AUTOINCREMENT)"),
             QStringLiteral("INSERT INTO zeta DEFAULT VALUES"),
             QStringLiteral("CREATE TABLE a_b (x INTEGER, y VARCHAR(5))"),
             QStringLiteral("CREATE INDEX a_b_y ON a_b (y)"),
             QStringLiteral("CREATE TABLE aXb (q INTEGER)"),
             QStringLiteral("CREATE TABLE 学生 (学号 VARCHAR(10), 姓名 VARCHAR(10), 班级 INTEGER)"),
             QStringLiteral("CREATE VIEW v AS SELECT 姓名, 学号 FROM 学生"),
             QStringLiteral("ANALYZE")});
        db::Connection c;
        c.open(src.connStr);
        // Confirms the setup really made the two sqlite-prefixed tables the catalog must hide.
        if (!postgres) {
            const auto own = c.openRecordSet(
                QStringLiteral("SELECT name FROM sqlite_master WHERE name LIKE 'sqlite%'"));
            QCOMPARE(own->recordCount(), 2);
        }
        const QStringList tables = c.tables();
        // PostgreSQL folds unquoted names to lower case, so aXb is listed as axb, and only the set
        // of names is compared there.
        if (postgres) {
            QCOMPARE(QSet<QString>(tables.begin(), tables.end()),
                     (QSet<QString>{"zeta", "a_b", "axb", "学生", "v"}));
        } else {
            QCOMPARE(tables, (QStringList{"zeta", "a_b", "aXb", "学生", "v"}));
        }
        // a_b sits beside aXb: a lookup that treated '_' as a wildcard would take the columns of
        // both.
        QCOMPARE(c.columns(QStringLiteral("a_b")), (QStringList{"x", "y"}));
        QCOMPARE(c.columns(QStringLiteral("学生")), (QStringList{"学号", "姓名", "班级"}));
        QCOMPARE(c.columns(QStringLiteral("v")), (QStringList{"姓名", "学号"}));
        // An unknown table throws DatabaseError and leaves exactly one error on the connection,
        // naming the table.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, c.columns(QStringLiteral("nope")));
        QCOMPARE(c.errors().size(), 1);
        QVERIFY(c.errors()[0].description.contains(QLatin1String("nope")));
        // A SQLite or PostgreSQL connection is writable, unlike the Access and dBASE sources
        // below.
        QVERIFY(!c.isReadOnly());
    }

    void accessFile()
    {
        if (!QFile::exists(kNwind))
            QSKIP("the Access sample is not beside the source tree (../shared/fixtures/access)");
        // Taken before anything opens the file, to prove at the end that nothing wrote to it.
        const QByteArray before = digest(kNwind);
        const QString cs = accessString(kNwind);
        db::Connection c;
        c.open(cs);
        QVERIFY(c.isReadOnly());
        // The user tables in the file's catalog order, no MSys… table.
        QCOMPARE(c.tables(),
                 (QStringList{"Order Details", "Orders", "Products", "Shippers", "Categories",
                              "Customers", "Employees", "Suppliers", "Umsätze"}));
        QCOMPARE(c.columns(QStringLiteral("Shippers")),
                 (QStringList{"ShipperID", "CompanyName", "Phone"}));

        FakeDialogs fake;
        auto rs = RunSql(QStringLiteral("SELECT * FROM Shippers"), QStringLiteral("M"), cs);
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 3);
        QCOMPARE(rs->value(QStringLiteral("CompanyName")).toString(),
                 QStringLiteral("Speedy Express"));
        QCOMPARE(rs->value(0).toInt(), 1);
        // Bracketed names are accepted.
        auto one =
            RunSql(QStringLiteral("SELECT [CompanyName] FROM [Shippers] WHERE ShipperID = 2"),
                   QStringLiteral("M"), cs);
        QCOMPARE(one->value(0).toString(), QStringLiteral("United Package"));
        auto employees = RunSql(QStringLiteral("SELECT LastName, BirthDate, Photo FROM Employees"),
                                QStringLiteral("M"), cs);
        QVERIFY(employees->recordCount() > 0);
        // A date field reads as a valid date and time, and a binary field as its bytes.
        QVERIFY(employees->value(1).toDateTime().isValid());
        QVERIFY(employees->value(2).toByteArray().size() > 1000);
        // The duplicate and empty checks of the field choice run as written.
        auto duplicates = RunSql(QStringLiteral("Select * From Customers Where CustomerID In "
                                                "(Select CustomerID From Customers Group By "
                                                "CustomerID Having Count(*) > 1)"),
                                 QStringLiteral("M"), cs);
        QVERIFY(duplicates);
        QCOMPARE(duplicates->recordCount(), 0);
        // A table whose name has a non-ASCII letter can be queried.
        QVERIFY(RunSql(QStringLiteral("SELECT * FROM Umsätze"), QStringLiteral("M"), cs));
        QCOMPARE(fake.boxes.size(), 0);

        // Read-only: a write fails through the error boxes and changes nothing.
        QVERIFY(RunSql(QStringLiteral("DELETE * FROM Shippers"), QStringLiteral("M"), cs) ==
                nullptr);
        // The refused write raises exactly one box, sourced from the Access reader and mentioning
        // read-only.
        QCOMPARE(fake.boxes.size(), 1);
        QVERIFY2(fake.boxes[0].text.contains(QLatin1String("read-only")),
                 qPrintable(fake.boxes[0].text));
        QVERIFY(fake.boxes[0].text.contains(QLatin1String("(Source:   Access reader)")));
        // A write through an open record set throws instead of showing a box.
        rs->setValue(1, QStringLiteral("Slow Express"));
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, rs->update());
        QCOMPARE(RunSql(QStringLiteral("SELECT * FROM Shippers"), QStringLiteral("M"), cs)
                     ->recordCount(),
                 3);
        QCOMPARE(digest(kNwind), before);

        fake.boxes.clear();
        // A missing Access file fails with one box naming the path.
        QVERIFY(RunSql(QStringLiteral("SELECT * FROM Shippers"), QStringLiteral("M"),
                       accessString(QStringLiteral("/nowhere/roster.mdb"))) == nullptr);
        QCOMPARE(fake.boxes.size(), 1);
        QVERIFY(fake.boxes[0].text.contains(QLatin1String("/nowhere/roster.mdb")));
    }

    // The page Jet 3 text is decoded in, from the header's code page and
    // sort order, and what that page makes of bytes stored in it.
    void jet3CodePages_data()
    {
        // The page the header declares, its sort order, the page expected, bytes in that page and
        // the text they decode to.
        QTest::addColumn<int>("declared");
        QTest::addColumn<int>("sortOrder");
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addRow("Western declared")
            << 1252 << 0x0409 << 1252 << QByteArray("Ums\xE4tze") << QStringLiteral("Umsätze");
        QTest::addRow("Chinese declared")
            << 936 << 0x0804 << 936 << QByteArray("\xD1\xA7\xC9\xFA") << QStringLiteral("学生");
        // A declared page wins over the sort order.
        QTest::addRow("declared over the sort order")
            << 1251 << 0x0804 << 1251 << QByteArray("\xC8\xE2\xE0\xED") << QStringLiteral("Иван");
        // With no page declared, the sort order chooses the page.
        QTest::addRow("none declared, Chinese sort order")
            << 0 << 0x0804 << 936 << QByteArray("\xD1\xA7\xC9\xFA") << QStringLiteral("学生");
        QTest::addRow("none declared, Taiwan sort order")
            << 0 << 0x0404 << 950 << QByteArray("\xBE\xC7\xA5\xCD") << QStringLiteral("學生");
        QTest::addRow("none declared, Japanese sort order")
            << 0 << 0x0411 << 932 << QByteArray("\x8A\x77\x90\xB6") << QStringLiteral("学生");
        QTest::addRow("none declared, Korean sort order")
            << 0 << 0x0412 << 949 << QByteArray("\xC7\xD0\xBB\xFD") << QStringLiteral("학생");
        // A sort order of 0x0409 with nothing declared falls back to 936, as do the UTF-16 page
        // 1200 and an unknown page.
        QTest::addRow("none declared, general sort order")
            << 0 << 0x0409 << 936 << QByteArray("\xD1\xA7\xC9\xFA") << QStringLiteral("学生");
        QTest::addRow("UTF-16 is no page of Jet 3 text")
            << 1200 << 0x0409 << 936 << QByteArray("\xD1\xA7") << QStringLiteral("学");
        // A truncated last character decodes to U+FFFD instead of being dropped.
        QTest::addRow("unknown page")
            << 12345 << 0 << 936 << QByteArray("\xD1\xA7\xC9") << QStringLiteral("学\uFFFD");
    }
    void jet3CodePages()
    {
        QFETCH(int, declared);
        QFETCH(int, sortOrder);
        QFETCH(int, codePage);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(db::detail::jet3CodePage(declared, sortOrder), codePage);
        db::detail::CodePageDecoder decode(db::detail::codePageEncoding(codePage));
        QCOMPARE(decode(bytes), text);
        // Each text stands alone: a half character before does not spill over.
        decode(QByteArray("\xD1"));
        QCOMPARE(decode(bytes), text);
    }

    // Text of Access files: Jet 4 is Unicode; Jet 3 is read in the page its
    // header implies, also when that is not the Western page mdbtools takes
    // by default.
    void accessText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("codePage"); // -1: the file as it is
        QTest::addColumn<int>("sortOrder");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("text");
        const QString shipper =
            QStringLiteral("SELECT CompanyName FROM Shippers WHERE ShipperID = 1");
        // nwind as it is already declares the Western page.
        QTest::addRow("Jet 3, Western page declared")
            << kNwind << -1 << 0 << "SELECT City FROM Customers WHERE CustomerID = 'CENTC'"
            << "México D.F.";
        QTest::addRow("Jet 4") << kDateTest << -1 << 0
                               << "SELECT LongTextCol FROM DateTest WHERE IDCol = 4"
                               << "Pre-1000 years";
        // The header is patched to declare no page with the 0x0409 sort order; decoding must still
        // take 936 to read the GBK name.
        QTest::addRow("Jet 3 from a Chinese station, no page declared")
            << kNwind << 0 << 0x0409 << shipper << "极速快递服务部";
        QTest::addRow("Jet 3, Chinese page and sort order declared")
            << kNwind << 936 << 0x0804 << shipper << "极速快递服务部";
    }
    void accessText()
    {
        QFETCH(QString, file);
        QFETCH(int, codePage);
        QFETCH(int, sortOrder);
        QFETCH(QString, sql);
        QFETCH(QString, text);
        if (!QFile::exists(file))
            QSKIP("the Access samples are not beside the source tree (../shared/fixtures/access)");
        // Holds the patched copy and is removed when the test ends.
        QTemporaryDir dir;
        if (codePage >= 0) {
            // The Chinese name takes the first shipper's fourteen bytes.
            const QByteArray name = QStringEncoder("GBK").encode(text);
            QCOMPARE(name.size(), 14);
            file = jet3Copy(file, dir.path(), quint16(codePage), quint16(sortOrder),
                            "Speedy Express", name);
            QVERIFY(!file.isEmpty());
        }
        FakeDialogs fake;
        const auto rs = RunSql(sql, QStringLiteral("M"), accessString(file));
        QVERIFY(rs);
        QCOMPARE(rs->value(0).toString(), text);
        QCOMPARE(fake.boxes.size(), 0);
    }

    // The station and the coordinator's page take snapshots on threads of
    // their own: each gets a whole snapshot of its own folder, none another's.
    void snapshotsAcrossThreads()
    {
        QTemporaryDir dir;
        constexpr int kFolders = 8;
        // Sixteen folders, each with its own STUDENT.DBF.
        for (int i = 0; i < 2 * kFolders; ++i) {
            QDir().mkpath(dir.filePath(QString::number(i)));
            writeStudentDbf(dir.filePath(QString::number(i)));
        }
        QStringList paths[2];
        // Thread t takes folders t*8 to t*8+7 and appends only to paths[t], so the two threads
        // never write to the same list.
        const auto take = [&](int thread) {
            for (int i = 0; i < kFolders; ++i)
                paths[thread] << db::detail::snapshotOfDbase(
                    dir.filePath(QString::number(thread * kFolders + i)));
        };
        // The second thread handles folders 8 to 15 while the main thread handles 0 to 7; join
        // comes before either list is read.
        std::thread other(take, 1);
        take(0);
        other.join();
        const QStringList all = paths[0] + paths[1];
        // Sixteen distinct paths: no two calls returned the same snapshot file.
        QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), 2 * kFolders);
        for (const QString& path : all)
            QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
    }

    void dbaseFolder()
    {
        QTemporaryDir dir;
        writeStudentDbf(dir.path());
        {
            // A second table marked UTF-8, so each file's own marker must pick its decoding.
            DBFHandle utf8 = DBFCreateEx(
                QFile::encodeName(dir.filePath(QStringLiteral("utf8.dbf"))).constData(), "UTF-8");
            DBFAddField(utf8, "NAME", FTString, 20, 0);
            DBFWriteStringAttribute(utf8, 0, 0, "王五");
            DBFClose(utf8);
        }
        const QString file = dir.filePath(QStringLiteral("STUDENT.DBF"));
        const QByteArray before = digest(file);
        const QString cs = dbaseString(QDir::toNativeSeparators(dir.path()));

        db::Connection c;
        c.open(cs);
        QVERIFY(c.isReadOnly());
        // Table names are the file names without extension, case kept.
        QCOMPARE(c.tables(), (QStringList{"STUDENT", "utf8"}));
        QCOMPARE(c.columns(QStringLiteral("STUDENT")),
                 (QStringList{"学号", "姓名", "年龄", "身高", "生日", "在校", "NOTE"}));

        FakeDialogs fake;
        auto rs = RunSql(QStringLiteral("SELECT * FROM STUDENT"), QStringLiteral("D"), cs);
        QVERIFY(rs);
        // The deleted record is skipped, leaving S1 and S2.
        QCOMPARE(rs->recordCount(), 2);
        QCOMPARE(rs->value(QStringLiteral("学号")).toString(), QStringLiteral("S1"));
        QCOMPARE(rs->value(QStringLiteral("姓名")).toString(), QStringLiteral("张三"));
        QCOMPARE(rs->value(QStringLiteral("年龄")).toInt(), 17);
        QCOMPARE(rs->value(QStringLiteral("身高")).toDouble(), 1.75);
        // The date stored as yyyyMMdd text reads as a QDate, and 'T' as true.
        QCOMPARE(rs->value(QStringLiteral("生日")).toDate(), QDate(2007, 5, 1));
        QCOMPARE(rs->value(QStringLiteral("在校")).toBool(), true);
        // The empty NOTE reads as empty text, not null.
        QVERIFY(!rs->isNull(6));
        QCOMPARE(rs->value(6).toString(), QString());
        rs->moveNext();
        QCOMPARE(rs->value(1).toString(), QStringLiteral("李四"));
        // The blank number and date fields and the '?' logical read as null.
        QVERIFY(rs->isNull(2) && rs->isNull(3) && rs->isNull(4) && rs->isNull(5));

        auto found = RunSql(QStringLiteral("SELECT 姓名 FROM STUDENT WHERE 学号 = 'S2'"),
                            QStringLiteral("D"), cs);
        QCOMPARE(found->value(0).toString(), QStringLiteral("李四"));
        // The UTF-8 table decodes by its own marker, not the GBK page of the other file.
        QCOMPARE(RunSql(QStringLiteral("SELECT NAME FROM utf8"), QStringLiteral("D"), cs)
                     ->value(0)
                     .toString(),
                 QStringLiteral("王五"));
        QCOMPARE(fake.boxes.size(), 0);

        // Updates are refused with one read-only box, and the file keeps its digest.
        QVERIFY(RunSql(QStringLiteral("UPDATE STUDENT SET 姓名 = 'x'"), QStringLiteral("D"), cs) ==
                nullptr);
        QCOMPARE(fake.boxes.size(), 1);
        QVERIFY2(fake.boxes[0].text.contains(QLatin1String("read-only")),
                 qPrintable(fake.boxes[0].text));
        QCOMPARE(digest(file), before);

        // A changed file is read again.
        {
            // Record 3 is a new record after the three written; the next query must see the change
            // and return S1, S2 and S3, the deleted one still skipped.
            DBFHandle dbf = DBFOpen(QFile::encodeName(file).constData(), "rb+");
            DBFWriteStringAttribute(dbf, 3, 0, "S3");
            DBFWriteStringAttribute(dbf, 3, 1, gbk("孙八").constData());
            DBFClose(dbf);
        }
        QCOMPARE(
            RunSql(QStringLiteral("SELECT * FROM STUDENT"), QStringLiteral("D"), cs)->recordCount(),
            3);

        fake.boxes.clear();
        // A folder that does not exist fails with one box saying so.
        QVERIFY(RunSql(QStringLiteral("SELECT * FROM STUDENT"), QStringLiteral("D"),
                       dbaseString(dir.filePath(QStringLiteral("missing")))) == nullptr);
        QCOMPARE(fake.boxes.size(), 1);
        QVERIFY(fake.boxes[0].text.contains(QLatin1String("dBASE folder not found")));
    }
};

QTEST_MAIN(SourcesTest)
#include "tst_sources.moc"
