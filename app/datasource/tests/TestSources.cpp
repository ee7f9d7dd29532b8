/*
 * Builds the databases the engine-parameterised tests use. SQLite sources are new empty files in
 * one temporary folder kept for the program's lifetime, numbered by a serial so that each call
 * gets its own file. PostgreSQL sources all share one database per test program, created on first
 * use and dropped by a post routine at application exit; each test instead starts by clearing the
 * public schema. Server settings come from environment variables, most with defaults.
 */
#include "TestSources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace kelvora::test {
namespace {

// A function-local static is created on first use, and its files stay until the program ends.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// An unset variable and an empty one are treated alike: both give the fallback.
QString pgAttribute(const char* variable, const char* fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

QString pgConnStr(const QString& database)
{
    // The port has no fallback; freshSource reaches this only when KELVORA_PG_PORT is set.
    return QStringLiteral("DRIVER={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3;Uid=%4;")
        .arg(pgAttribute("KELVORA_PG_HOST", "127.0.0.1"), qEnvironmentVariable("KELVORA_PG_PORT"),
             database, pgAttribute("KELVORA_PG_USER", "kelvora"));
}

// One database per test program; each test empties its schema.
QString pgTestDatabase()
{
    static QString name;
    // The name is cached after the first call, so later calls, including the one from
    // dropPgTestDatabase, return it without touching the server.
    if (!name.isEmpty())
        return name;
    // The process id keeps test programs running at the same time apart, e.g. pid 4321 gives
    // kelvora_test_4321.
    name = QStringLiteral("kelvora_test_%1").arg(QCoreApplication::applicationPid());
    db::Connection admin;
    admin.open(pgConnStr(pgAttribute("KELVORA_PG_DB", "postgres")));
    // Dropping first clears a database left behind by an earlier process that had the same id.
    admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
    admin.execute(QStringLiteral("CREATE DATABASE ") + name + QStringLiteral(" ENCODING 'UTF8'"));
    return name;
}

// Drops the test program's database while the application is still alive
// (Qt's database drivers are gone by the time static objects die).
void dropPgTestDatabase()
{
    // Any failure is swallowed, since a post routine has nowhere to report it.
    try {
        db::Connection admin;
        admin.open(pgConnStr(pgAttribute("KELVORA_PG_DB", "postgres")));
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + pgTestDatabase());
    } catch (const std::exception&) {
    }
}

} // namespace

// Opens a connection of its own, closed when c leaves scope. Statements run in order, and the
// first one that throws stops the rest.
void TestSource::run(const QStringList& statements) const
{
    db::Connection c;
    c.open(connStr);
    for (const QString& s : statements)
        c.execute(s);
}

void addEngineRows()
{
    QTest::addColumn<int>("engine");
    QTest::newRow("sqlite") << int(Engine::SqliteNative);
    QTest::newRow("sqlite-odbc") << int(Engine::SqliteOdbc);
    QTest::newRow("postgres") << int(Engine::Postgres);
}

std::optional<TestSource> freshSource(Engine engine, QString* skipReason)
{
    static int serial = 0;
    if (engine == Engine::Postgres) {
        if (qEnvironmentVariableIsEmpty("KELVORA_PG_PORT")) {
            *skipReason = QStringLiteral("KELVORA_PG_PORT is not set: no PostgreSQL server to "
                                         "test against (scripts/test.sh starts one)");
            return std::nullopt;
        }
        try {
            // The initializer runs at most once per program, so the database is created and the
            // cleanup registered once. If pgTestDatabase throws, the static stays uninitialised
            // and the next call tries again.
            static const bool dropAtExit = [] {
                pgTestDatabase();
                qAddPostRoutine(dropPgTestDatabase);
                return true;
            }();
            Q_UNUSED(dropAtExit);
            TestSource s{engine,
                         pgConnStr(pgTestDatabase()),
                         {},
                         QStringLiteral("BYTEA"),
                         QStringLiteral("TIMESTAMP")};
            // CASCADE also removes the views and tables a previous test left, so every test starts
            // with an empty schema.
            s.run({QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE"),
                   QStringLiteral("CREATE SCHEMA public")});
            return s;
        } catch (const db::DatabaseError& e) {
            *skipReason = QStringLiteral("PostgreSQL is not reachable: ") + e.description();
            return std::nullopt;
        }
    }
    const QString file = folder().filePath(QStringLiteral("source-%1.db").arg(++serial));
    sqlite3* handle = nullptr;
    // Opening and closing the file creates it empty, so it exists before any connection opens it.
    sqlite3_open(QFile::encodeName(file).constData(), &handle);
    sqlite3_close(handle);
    return TestSource{engine,
                      QStringLiteral("DRIVER={SQLite3};Database=") + file,
                      file,
                      QStringLiteral("BLOB"),
                      QStringLiteral("DATETIME"),
                      engine == Engine::SqliteOdbc ? db::SqliteRoute::Odbc
                                                   : db::SqliteRoute::Native};
}

} // namespace kelvora::test
