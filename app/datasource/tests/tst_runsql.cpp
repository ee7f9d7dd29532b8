/*
 * Exercises RunSql and the connection-string helpers beside it against real engines and fake
 * dialogs. A FakeDialogs made before a call records every message box RunSql raises instead of
 * showing it, so each test reads and counts boxes after the call; a fresh one per case keeps
 * counts apart. The cases cover the first-word rule that marks action statements, the text of
 * driver error boxes, how the code argument picks a client or server cursor, how refused
 * statements and connections are reported, password masking and removal in connection strings, and
 * the program's own history and work-table databases.
 */
#include "TestSources.h"
#include "datasource/ConnectionString.h"
#include "datasource/OwnDatabases.h"
#include "datasource/RunSql.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTest>

using namespace kelvora;
using kelvora::test::Engine;
using kelvora::test::FakeDialogs;

namespace {

// Lines of an error box are separated by a lone carriage return, not CR LF; every expected text
// below is built with this.
const QString kCr = QString(QChar(13));

// A box as ShowDbErrors builds it, for an error without a help file.
void verifyDbErrorBox(const test::RecordedBox& box)
{
    // Checks only the fixed frame of the box, so it holds whatever the driver's message says: the
    // code line, the indented description, the Source and NativeError lines and the closing
    // no-help line. A box for an error with a help file ends differently and would fail here.
    QCOMPARE(box.icon, MsgIcon::Critical);
    QCOMPARE(box.title, QStringLiteral("错误信息"));
    QVERIFY2(box.text.startsWith(QStringLiteral("Error   #-2147467259") + kCr +
                                 QStringLiteral("       ")),
             qPrintable(box.text));
    QVERIFY2(box.text.endsWith(kCr + QStringLiteral("No Help file available")),
             qPrintable(box.text));
    QVERIFY(box.text.contains(kCr + QStringLiteral("       (Source:   ")));
    QVERIFY(box.text.contains(kCr + QStringLiteral("       (NativeError:   ")));
}

// Returns the text between the SQL State label and the next ')' after it, so "(SQL   State:
// 42S02)" gives "42S02"; without the label it returns an empty string, which callers treat as a
// failure.
QString sqlStateOf(const QString& box)
{
    const QString head = QStringLiteral("(SQL   State:   ");
    const qsizetype at = box.indexOf(head);
    if (at < 0)
        return {};
    const qsizetype begin = at + head.size();
    // If no ')' follows, indexOf gives -1, the length turns negative and QString::mid returns
    // everything to the end of the box.
    return box.mid(begin, box.indexOf(QLatin1Char(')'), begin) - begin);
}

} // namespace

// Each slot is a Qt test case; a slot ending in _data fills the rows that the slot of the same
// name runs once per row.
class RunSqlTest : public QObject
{
    Q_OBJECT

private slots:
    void firstWordRule_data()
    {
        QTest::addColumn<QString>("sql");
        // Whether isActionStatement counts the text as an action statement.
        QTest::addColumn<bool>("action");
        QTest::newRow("Jet delete") << "DELETE * FROM tb" << true;
        QTest::newRow("lower-case delete") << "delete from tb" << true;
        QTest::newRow("update") << "Update t Set a = 1" << true;
        QTest::newRow("insert") << "INSERT INTO t VALUES (1)" << true;
        QTest::newRow("lower-case select") << "select * from t" << false;
        QTest::newRow("create") << "CREATE TABLE t (a INT)" << false;
        // The rule is a substring search: a part of a key word counts, and a
        // leading blank leaves an empty first word, which every text contains.
        QTest::newRow("part of a key word") << "SERT x" << true;
        QTest::newRow("leading blank") << " SELECT * FROM t" << true;
        // With no space before FROM the whole text is taken as the first word, and no key word
        // contains it, so the result is false.
        QTest::newRow("tab is not a blank") << "DELETE\tFROM t" << false;
    }
    void firstWordRule()
    {
        QFETCH(QString, sql);
        QFETCH(bool, action);
        QCOMPARE(isActionStatement(sql), action);
    }

    void errorBoxText()
    {
        // The aggregate sets, in order, the number, description, source, SQL state, native error,
        // an empty help file and help context 0, as the expected text below shows.
        db::DbError e{-2147467259,
                      QStringLiteral("表 nope 不存在"),
                      QStringLiteral("ODBC"),
                      QStringLiteral("42S02"),
                      -1305,
                      {},
                      0};
        // Without a help file the last line is the fixed no-help text.
        QCOMPARE(formatDbError(e), QStringLiteral("Error   #-2147467259\r"
                                                  "       表 nope 不存在\r"
                                                  "       (Source:   ODBC)\r"
                                                  "       (SQL   State:   42S02)\r"
                                                  "       (NativeError:   -1305)\r"
                                                  "No Help file available"));
        // Once a help file is set, the no-help line is replaced by HelpFile and HelpContext lines
        // and the text ends in two carriage returns.
        e.helpFile = QStringLiteral("help.chm");
        e.helpContext = 5003;
        QCOMPARE(formatDbError(e), QStringLiteral("Error   #-2147467259\r"
                                                  "       表 nope 不存在\r"
                                                  "       (Source:   ODBC)\r"
                                                  "       (SQL   State:   42S02)\r"
                                                  "       (NativeError:   -1305)\r"
                                                  "       (HelpFile:   help.chm)\r"
                                                  "       (HelpContext:   5003)\r\r"));
    }

    void blankConnectionString_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("select") << "SELECT * FROM tb";
        QTest::newRow("delete") << "DELETE * FROM tb";
        QTest::newRow("empty text") << "";
    }
    void blankConnectionString()
    {
        QFETCH(QString, sql);
        FakeDialogs fake;
        // A connection string of blanks only is refused whatever the statement, even an empty one:
        // RunSql returns null and shows exactly one box with a fixed message, not the formatted
        // error frame.
        QVERIFY(RunSql(sql, QStringLiteral("M"), QStringLiteral("   ")) == nullptr);
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].icon, MsgIcon::Critical);
        QCOMPARE(fake.boxes[0].title, QStringLiteral("错误信息"));
        QCOMPARE(fake.boxes[0].text, QStringLiteral("未发现数据源名称并且未指定默认驱动程序。"));
    }

    // Rows come from test::addEngineRows; KV_FETCH_SOURCE yields the row's source, whose run
    // executes setup statements and whose connStr and engine the test reads.
    void statementsAndCursors_data() { test::addEngineRows(); }
    void statementsAndCursors()
    {
        KV_FETCH_SOURCE(src);
        src.run({QStringLiteral("CREATE TABLE tb (id VARCHAR(50) PRIMARY KEY)"),
                 QStringLiteral("INSERT INTO tb VALUES ('1')"),
                 QStringLiteral("INSERT INTO tb VALUES ('2')"),
                 QStringLiteral("INSERT INTO tb VALUES ('3')")});
        FakeDialogs fake;

        // Code "O" opens a client-side cursor, so the record count is known at once.
        auto rs = RunSql(QStringLiteral("select * from tb"), QStringLiteral("O"), src.connStr);
        QVERIFY(rs);
        QCOMPARE(rs->recordCount(), 3);
        QCOMPARE(rs->cursorLocation(), db::CursorLocation::Client);
        // Lower-case "o", "M" and "D" all give a server-side cursor, so only an upper-case O picks
        // the client side; trailing blanks after the statement are accepted.
        for (const char* code : {"o", "M", "D"}) {
            auto other = RunSql(QStringLiteral("SELECT id FROM tb  "), QString::fromLatin1(code),
                                src.connStr);
            QVERIFY(other);
            QCOMPARE(other->cursorLocation(), db::CursorLocation::Server);
        }

        // An empty statement returns null and, as the box count checked below shows, raises no
        // box.
        QVERIFY(RunSql(QString(), QStringLiteral("M"), src.connStr) == nullptr);

        // The Jet form on SQLite; PostgreSQL has only the standard one.
        const QString clear = src.engine == Engine::Postgres ? QStringLiteral("DELETE FROM tb")
                                                             : QStringLiteral("DELETE * FROM tb");
        // A successful action statement also returns null with no box, so callers tell success
        // from failure only by the boxes.
        QVERIFY(RunSql(clear, QStringLiteral("M"), src.connStr) == nullptr);
        QCOMPARE(fake.boxes.size(), 0);
        // The record set opened before keeps its rows; a new query sees the change.
        QCOMPARE(rs->recordCount(), 3);
        QCOMPARE(RunSql(QStringLiteral("SELECT * FROM tb"), QStringLiteral("M"), src.connStr)
                     ->recordCount(),
                 0);
    }

    void refusedStatementsShowDriverErrors_data() { test::addEngineRows(); }
    void refusedStatementsShowDriverErrors()
    {
        KV_FETCH_SOURCE(src);
        src.run({QStringLiteral("CREATE TABLE t (a INTEGER)")});
        // Three refusals: a missing table in a query, a missing table in an action statement, and
        // a syntax error. Each gets its own FakeDialogs so its boxes are checked alone.
        for (const QString& sql :
             {QStringLiteral("SELECT * FROM nope"), QStringLiteral("UPDATE nope SET a = 1"),
              QStringLiteral("SELECT * FROM t WHERE")}) {
            FakeDialogs fake;
            QVERIFY(RunSql(sql, QStringLiteral("O"), src.connStr) == nullptr);
            QVERIFY2(!fake.boxes.isEmpty(), qPrintable(sql));
            // RunSql may show more than one box for one refusal; each must carry the error frame.
            for (const test::RecordedBox& box : fake.boxes)
                verifyDbErrorBox(box);
            QVERIFY(!sqlStateOf(fake.boxes[0].text).isEmpty());
            // The driver's description has to name the missing table.
            if (sql.contains(QLatin1String("nope")))
                QVERIFY2(fake.boxes[0].text.contains(QLatin1String("nope")),
                         qPrintable(fake.boxes[0].text));
            // On PostgreSQL the SQL state is checked exactly; other engines only need a non-empty
            // one.
            if (src.engine == Engine::Postgres && sql.contains(QLatin1String("nope")))
                QCOMPARE(sqlStateOf(fake.boxes[0].text), QStringLiteral("42P01"));
        }
    }

    void refusedConnections_data()
    {
        // Each row gives a connection that cannot open, whether SQLite goes through ODBC, and a
        // text the first box must contain.
        QTest::addColumn<QString>("connStr");
        QTest::addColumn<bool>("throughOdbc");
        QTest::addColumn<QString>("expected");
        // A file in a directory that does not exist, so the open must fail rather than create the
        // file.
        const QString missing = QDir::tempPath() + QStringLiteral("/kelvora-no-such-dir/x.db");
        QTest::newRow("missing SQLite file")
            << QStringLiteral("DRIVER={SQLite3};Database=") + missing << false << "unable to open";
        QTest::newRow("missing SQLite file, ODBC")
            << QStringLiteral("DRIVER={SQLite3};Database=") + missing << true << "[SQLite]";
        QTest::newRow("unknown driver")
            << "DRIVER={No Such Driver};Database=x" << false << "[unixODBC][Driver Manager]";
        QTest::newRow("unknown data source name")
            << "kelvora-no-such-dsn" << false << "[unixODBC][Driver Manager]";
    }
    void refusedConnections()
    {
        QFETCH(QString, connStr);
        QFETCH(bool, throughOdbc);
        QFETCH(QString, expected);
        // Sets the SQLite route for the scope of this test: the native route reports the engine's
        // own message, the ODBC route one tagged by the ODBC driver.
        const db::ScopedSqliteRoute route(throughOdbc ? db::SqliteRoute::Odbc
                                                      : db::SqliteRoute::Native);
        FakeDialogs fake;
        QVERIFY(RunSql(QStringLiteral("SELECT 1"), QStringLiteral("O"), connStr) == nullptr);
        QVERIFY(!fake.boxes.isEmpty());
        for (const test::RecordedBox& box : fake.boxes)
            verifyDbErrorBox(box);
        QVERIFY2(fake.boxes[0].text.contains(expected), qPrintable(fake.boxes[0].text));
        QVERIFY(!sqlStateOf(fake.boxes[0].text).isEmpty());
        // The failed open must not have created the missing directory.
        QVERIFY(!QFileInfo::exists(QDir::tempPath() + QStringLiteral("/kelvora-no-such-dir")));
    }

    void refusedPostgresConnection()
    {
        // Runs only when a PostgreSQL port is given; host and user fall back to the defaults
        // shown, and the database named does not exist, so the server refuses the connection.
        if (qEnvironmentVariableIsEmpty("KELVORA_PG_PORT"))
            QSKIP("KELVORA_PG_PORT is not set: no PostgreSQL server to test against");
        const QString connStr =
            QStringLiteral("DRIVER={PostgreSQL Unicode};Server=%1;Port=%2;Database=kelvora_nope;"
                           "Uid=%3;")
                .arg(qEnvironmentVariable("KELVORA_PG_HOST", QStringLiteral("127.0.0.1")),
                     qEnvironmentVariable("KELVORA_PG_PORT"),
                     qEnvironmentVariable("KELVORA_PG_USER", QStringLiteral("kelvora")));
        FakeDialogs fake;
        QVERIFY(RunSql(QStringLiteral("SELECT 1"), QStringLiteral("O"), connStr) == nullptr);
        QVERIFY(!fake.boxes.isEmpty());
        verifyDbErrorBox(fake.boxes[0]);
        // The refusal must name the missing database.
        QVERIFY2(fake.boxes[0].text.contains(QLatin1String("kelvora_nope")),
                 qPrintable(fake.boxes[0].text));
        QVERIFY(!sqlStateOf(fake.boxes[0].text).isEmpty());
    }

    // The program's own databases appear on first use; the history takes rows
    // by position and the Jet clearing statement.
    void passwordsAreMasked_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Keys match in any case, spaces around the key and '=' stay as written, and a value of
        // any length becomes six asterisks.
        QTest::addRow("odbc") << "DRIVER={PostgreSQL Unicode};Server=h;UID=u;PWD=s3cret;Port=1"
                              << "DRIVER={PostgreSQL Unicode};Server=h;UID=u;PWD=******;Port=1";
        // A braced value ends only at a single closing brace, so the ';' inside and the doubled
        // "}}" are masked with it instead of splitting the attribute.
        QTest::addRow("braced with semicolon") << "DSN=x;Pwd={a;b}}c};UID=u"
                                               << "DSN=x;Pwd=******;UID=u";
        QTest::addRow("spaced key, last") << "DBQ=C:\\h.mdb;User Id = admin;Password = qojm"
                                          << "DBQ=C:\\h.mdb;User Id = admin;Password = ******";
        QTest::addRow("jet password")
            << "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=x;Data Source=a"
            << "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=******;Data Source=a";
        QTest::addRow("none") << "DRIVER={SQLite3};Database=/a/b.db"
                              << "DRIVER={SQLite3};Database=/a/b.db";
        // An empty password stays empty, not asterisks.
        QTest::addRow("empty password stays empty") << "DSN=x;PWD="
                                                    << "DSN=x;PWD=";
        // Keys that only contain a password-like word, such as PASSWORD1 or DBPWD, are masked too;
        // UID is not.
        QTest::addRow("password-like keys") << "PASSWORD1=a;Pass=b b;DBPWD=c,d;UID=u"
                                            << "PASSWORD1=******;Pass=******;DBPWD=******;UID=u";
        // A quoted value with a doubled quote and a ';' inside is masked whole.
        QTest::addRow("quoted") << "Password=\"a;\"\"b\";Data Source=x"
                                << "Password=******;Data Source=x";
    }
    void passwordsAreMasked()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(db::maskedConnectionString(in), out);
    }

    // What stays of a connection kept where others may read it, and the
    // password put back: it reads as the password again, braces and all.
    void passwordsLeftOut_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("rest");
        // keys lists each removed key as it was written in the input, case included.
        QTest::addColumn<QStringList>("keys");
        // A removed attribute takes its own ';' with it, so its neighbours stay joined by one
        // separator.
        QTest::addRow("odbc, in the middle")
            << "DRIVER={PostgreSQL Unicode};Server=h;UID=u;PWD=s3cret;Port=1"
            << "DRIVER={PostgreSQL Unicode};Server=h;UID=u;Port=1" << QStringList{"PWD"};
        // When the password is last, the ';' before it stays, leaving a trailing separator.
        QTest::addRow("braced with semicolon") << "DSN=x;UID=u;Pwd={a;b}}c}"
                                               << "DSN=x;UID=u;" << QStringList{"Pwd"};
        QTest::addRow("spaced key, last")
            << "DBQ=C:\\h.mdb;User Id = admin;Password = qojm"
            << "DBQ=C:\\h.mdb;User Id = admin;" << QStringList{"Password"};
        QTest::addRow("none") << "DRIVER={SQLite3};Database=/a/b.db"
                              << "DRIVER={SQLite3};Database=/a/b.db" << QStringList{};
        // An empty password is neither removed nor listed.
        QTest::addRow("empty password stays") << "DSN=x;PWD="
                                              << "DSN=x;PWD=" << QStringList{};
    }
    void passwordsLeftOut()
    {
        QFETCH(QString, in);
        QFETCH(QString, rest);
        QFETCH(QStringList, keys);
        const db::PasswordLeftOut out = db::leaveOutPasswords(in);
        QCOMPARE(out.rest, rest);
        QCOMPARE(out.keys, keys);
        // Puts each password back and parses the result: the second holds ';', '}' and outer
        // blanks, so withPassword must quote it for the parser to return it intact without adding
        // or splitting attributes.
        for (const QString& password : {QStringLiteral("p"), QStringLiteral(" a;b}c ")}) {
            const db::ConnectionAttributes back =
                db::parseConnectionString(db::withPassword(out.rest, out.keys, password));
            for (const QString& key : keys)
                QCOMPARE(db::attribute(back, key), password);
            // The round trip yields as many attributes as the original string.
            QCOMPARE(back.size(), db::parseConnectionString(in).size());
        }
    }

    void ownDatabases()
    {
        // TempStation gives the test a station folder of its own; the history database file exists
        // under it once historyConnectionString has been called, as the next check shows.
        test::TempStation station;
        FakeDialogs fake;
        const QString history = db::historyConnectionString();
        QVERIFY(QFileInfo::exists(station.file(QStringLiteral("data/History.db"))));

        // The history table starts empty with four fields; a row is written by position through
        // addNew, setValue and update.
        auto rs = RunSql(QStringLiteral("SELECT * FROM tab_history"), QStringLiteral("M"), history);
        QVERIFY(rs);
        QCOMPARE(rs->fieldCount(), 4);
        QCOMPARE(rs->recordCount(), 0);
        // Read back below by the field name StoreTime and compared for equality.
        const QDateTime when(QDate(2024, 3, 9), QTime(14, 5, 6));
        rs->addNew();
        rs->setValue(0, QStringLiteral("储存为文件"));
        rs->setValue(1, QStringLiteral("/photos/"));
        rs->setValue(2, QStringLiteral("S17张三.jpg"));
        rs->setValue(3, when);
        rs->update();

        // Reassigning rs drops the first record set; the new query must see the stored row.
        rs = RunSql(QStringLiteral("SELECT * FROM tab_history"), QStringLiteral("M"),
                    db::historyConnectionString());
        QCOMPARE(rs->recordCount(), 1);
        QCOMPARE(rs->value(2).toString(), QStringLiteral("S17张三.jpg"));
        QCOMPARE(rs->value(QStringLiteral("StoreTime")).toDateTime(), when);

        // The Jet form of DELETE is accepted on the history database and clears it.
        QVERIFY(RunSql(QStringLiteral("DELETE * FROM tab_history"), QStringLiteral("M"), history) ==
                nullptr);
        QCOMPARE(RunSql(QStringLiteral("SELECT * FROM tab_history"), QStringLiteral("M"), history)
                     ->recordCount(),
                 0);

        // The work-table database has a tb table with an id column; rows are added by field name.
        const QString work = db::workTableConnectionString();
        rs = RunSql(QStringLiteral("SELECT * FROM tb"), QStringLiteral("M"), work);
        for (int k = 1; k <= 3; ++k) {
            rs->addNew();
            rs->setValue(QStringLiteral("id"), QString::number(k));
            rs->update();
        }
        QCOMPARE(
            RunSql(QStringLiteral("SELECT * FROM tb"), QStringLiteral("M"), work)->recordCount(),
            3);
        QVERIFY(RunSql(QStringLiteral("DELETE * FROM tb"), QStringLiteral("M"), work) == nullptr);
        QCOMPARE(
            RunSql(QStringLiteral("SELECT * FROM tb"), QStringLiteral("M"), work)->recordCount(),
            0);
        // None of these steps may raise a box.
        QCOMPARE(fake.boxes.size(), 0);
    }
};

QTEST_MAIN(RunSqlTest)
#include "tst_runsql.moc"
