// Opening a 100,000-row roster as a record set with its exact count, and
// moving to records anywhere in it, on SQLite (natively and through ODBC) and
// on PostgreSQL through ODBC. Goal: opening under 1 s, moving immediate.
//
// PostgreSQL is measured when KELVORA_PG_PORT names a server (also read:
// KELVORA_PG_HOST, KELVORA_PG_USER, KELVORA_PG_DB); scripts/test.sh starts one.

#include "BenchSources.h"
#include "datasource/RunSql.h"
#include "testsupport/FakeDialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace kelvora;

namespace {

// Must agree with the 100000 written into both SQL inserts, because openRoster checks the record
// count against it and skips the benchmark when they differ.
constexpr int kRows = 100000;
// Leaves out the photo and ext columns, so only text is read; column 1 is 姓名, the value
// moveToRecord reads.
const QString kQuery = QStringLiteral("SELECT 学号, 姓名, 班级, 备注 FROM kelvora_bench_roster");

// Creates the table and fills it in one sqlite3_exec call, with a recursive CTE counting 1 to
// 100000. Row 42 gets key S000042, name 张三42, class 班42 and note "note 42".
QString makeSqliteRoster(const QString& file)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_exec(
        db,
        "CREATE TABLE kelvora_bench_roster (学号 VARCHAR(20) PRIMARY KEY, 姓名 VARCHAR(40), "
        "班级 VARCHAR(20), 备注 VARCHAR(50), photo BLOB, ext VARCHAR(10));"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO kelvora_bench_roster (学号, 姓名, 班级, 备注) SELECT printf('S%06d', i), "
        "'张三' || i, '班' || (i % 50), 'note ' || i FROM n;",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The same string serves both SQLite routes; the ScopedSqliteRoute in each benchmark picks
    // native or ODBC access.
    return QStringLiteral("DRIVER={SQLite3};Database=") + file;
}

// Drops any leftover table first, so every run starts from exactly 100,000 rows; the lpad keys
// match the SQLite printf format.
QString makePostgresRoster()
{
    const QString cs = benchPostgresConnectionString();
    db::Connection c;
    c.open(cs);
    c.execute(QStringLiteral("DROP TABLE IF EXISTS kelvora_bench_roster"));
    c.execute(QStringLiteral("CREATE TABLE kelvora_bench_roster (学号 VARCHAR(20) PRIMARY KEY, "
                             "姓名 VARCHAR(40), 班级 VARCHAR(20), "
                             "备注 VARCHAR(50), photo BYTEA, ext VARCHAR(10))"));
    c.execute(QStringLiteral(
        "INSERT INTO kelvora_bench_roster (学号, 姓名, 班级, 备注) SELECT 'S' || lpad(i::text, 6, "
        "'0'), "
        "'张三' || i, '班' || (i % 50), 'note ' || i FROM generate_series(1, 100000) i"));
    return cs;
}

// Every iteration opens the record set again, so the timed span covers running the query and
// getting the exact count.
void openRoster(benchmark::State& state, QString connStr, db::SqliteRoute route)
{
    const db::ScopedSqliteRoute routed(route);
    test::FakeDialogs boxes;
    for (auto _ : state) {
        auto rs = RunSql(kQuery, QStringLiteral("O"), connStr);
        if (!rs || rs->recordCount() != kRows) {
            state.SkipWithError("the roster did not open with its exact count");
            break;
        }
        benchmark::DoNotOptimize(rs->recordCount());
    }
    state.counters["rows"] = kRows;
}

// Opens once, outside the loop, so only a move and one value read are timed per iteration;
// bounded(kRows) gives zero-based positions 0 to 99999.
void moveToRecord(benchmark::State& state, QString connStr, db::SqliteRoute route)
{
    const db::ScopedSqliteRoute routed(route);
    test::FakeDialogs boxes;
    auto rs = RunSql(kQuery, QStringLiteral("O"), connStr);
    if (!rs) {
        state.SkipWithError("the roster did not open");
        return;
    }
    auto* random = QRandomGenerator::global();
    for (auto _ : state) {
        rs->move(random->bounded(kRows));
        benchmark::DoNotOptimize(rs->value(1));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    const QString sqlite = makeSqliteRoster(dir.filePath(QStringLiteral("roster.db")));
    const auto native = db::SqliteRoute::Native;
    const auto odbc = db::SqliteRoute::Odbc;
    benchmark::RegisterBenchmark("open_roster/sqlite", openRoster, sqlite, native)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("open_roster/sqlite_odbc", openRoster, sqlite, odbc)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("move_to_record/sqlite", moveToRecord, sqlite, native);
    // Stays empty unless makePostgresRoster returns, so a throw there skips both registration and
    // the final DROP.
    QString pg;
    if (!qEnvironmentVariableIsEmpty("KELVORA_PG_PORT")) {
        try {
            pg = makePostgresRoster();
            benchmark::RegisterBenchmark("open_roster/postgres_odbc", openRoster, pg, native)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("move_to_record/postgres_odbc", moveToRecord, pg, native);
        } catch (const std::exception& e) {
            fprintf(stderr, "PostgreSQL skipped: %s\n", e.what());
        }
    } else {
        fprintf(stderr, "PostgreSQL skipped: KELVORA_PG_PORT is not set\n");
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Drops the table only when it was created, leaving the server without the bench table after
    // the runs.
    if (!pg.isEmpty()) {
        db::Connection c;
        c.open(pg);
        c.execute(QStringLiteral("DROP TABLE kelvora_bench_roster"));
    }
    printf("goal: a 100,000-row roster opens with its exact count in under 1 s; moving is "
           "immediate\n");
    return 0;
}
