#pragma once

// The real engines the tests run against: an SQLite file opened natively, the
// same kind of file through the SQLite3 ODBC driver, and PostgreSQL through
// its ODBC driver (a server on loopback named by KELVORA_PG_HOST,
// KELVORA_PG_PORT, KELVORA_PG_USER and KELVORA_PG_DB; without
// KELVORA_PG_PORT its cases are skipped).

#include "datasource/Database.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace kelvora::test {

enum class Engine
{
    SqliteNative,
    SqliteOdbc,
    Postgres
};

struct TestSource
{
    Engine engine;
    QString connStr;
    QString file; // the SQLite file; empty for PostgreSQL
    // Column types in the engine's own spelling.
    QString blobType;
    QString dateTimeType;
    // How the SQLite file is opened: put in force with db::ScopedSqliteRoute
    // while the source is used (KV_FETCH_SOURCE does).
    db::SqliteRoute route = db::SqliteRoute::Native;

    // Runs fixture statements through a connection of our own layer.
    void run(const QStringList& statements) const;
};

// Rows "sqlite", "sqlite-odbc", "postgres" with an int column "engine".
void addEngineRows();

// A fresh, empty database of the engine for one test (the previous one is
// dropped), or nullopt with skipReason set.
std::optional<TestSource> freshSource(Engine engine, QString* skipReason);

} // namespace kelvora::test

// Fetches the source of the current data row, or skips the test; its route
// is in force until the test ends.
#define KV_FETCH_SOURCE(var)                                                                       \
    QFETCH(int, engine);                                                                           \
    QString kvSkipReason_;                                                                         \
    const auto var##Opt_ =                                                                         \
        kelvora::test::freshSource(kelvora::test::Engine(engine), &kvSkipReason_);                 \
    if (!var##Opt_)                                                                                \
        QSKIP(qPrintable(kvSkipReason_));                                                          \
    const kelvora::test::TestSource& var = *var##Opt_;                                             \
    const kelvora::db::ScopedSqliteRoute var##Route_(var.route)
