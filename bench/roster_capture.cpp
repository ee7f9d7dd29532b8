// Captures with the photo stored in the roster record: the same roster of
// pupils in SQLite and in PostgreSQL through ODBC, captured into in turns in
// one process, one fresh record after the other, with the overwrite question
// on (the photo written only while its field is still empty). Each capture is
// timed from the press to the photo and its history row stored. Goal: a
// capture into PostgreSQL within 1.3 × a capture into SQLite (medians).
//
// KELVORA_PG_PORT names the server (also read: KELVORA_PG_HOST,
// KELVORA_PG_USER, KELVORA_PG_DB); scripts/test.sh starts one.
//
//   bench_roster_capture [--rows N] [--captures N]

#include "BenchSources.h"
#include "CaptureBenchHost.h"
#include "Median.h"
#include "capture/CapturePipeline.h"
#include "datasource/Database.h"
#include "datasource/RecordSet.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace kelvora;

namespace {

constexpr double kGoal = 1.3;
constexpr int kWarmUp = 5;
const QString kTable = QStringLiteral("学生名单");

// One roster as the capture window holds it: bound in the settings, its
// records read as the roster column reads them.
struct Roster
{
    QString connStr;
    BenchHost host;
    std::unique_ptr<db::RecordSet> records;
    std::vector<double> times; // milliseconds

    explicit Roster(QString cs) : connStr(std::move(cs))
    {
        bindBenchRoster(settings(), connStr);
        db::Connection c;
        c.open(connStr);
        records = c.openRecordSet(QStringLiteral("SELECT 学号, 姓名, 班级, 性别 FROM ") + kTable +
                                  QStringLiteral(" ORDER BY 学号"));
        host.record = records.get();
    }

    // Captures into record `n`; false when the capture stored nothing.
    bool capture(qsizetype n, bool timed)
    {
        using Clock = std::chrono::steady_clock;
        bindBenchRoster(settings(), connStr);
        records->move(n);
        const Clock::time_point start = Clock::now();
        const bool stored = runCapture(host, settings());
        if (timed)
            times.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        return stored;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rows = 10000;
    int captures = 200;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows"))
            rows = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--captures"))
            captures = args[i + 1].toInt();
    }
    if (qEnvironmentVariableIsEmpty("KELVORA_PG_PORT")) {
        std::fprintf(stderr, "KELVORA_PG_PORT is not set: no PostgreSQL server to measure\n");
        return 1;
    }
    if (rows < captures + kWarmUp) {
        std::fprintf(stderr, "--rows must exceed --captures by %d\n", kWarmUp);
        return 1;
    }

    test::TempStation station;
    QDir().mkpath(station.file(QStringLiteral("tmp")));
    resetSettings();
    AppSettings& s = settings();
    s.EndSaveFlag = true;
    s.PhotoSaveFlag = QStringLiteral("D");
    s.PhotoTextFlag = QStringLiteral("F");
    s.PhotoWidthDPI = 300;
    s.PhotoHeightDPI = 300;
    s.OptionCover = true;
    test::FakeDialogs dialogs;

    const QString file = station.file(QStringLiteral("roster.db"));
    if (!makeSqliteRoster(file, rows, QStringLiteral("NULL"), QStringLiteral("NULL")))
        return 1;
    Roster sqlite(QStringLiteral("DRIVER={SQLite3};Database=") + file);
    Roster postgres(
        makePostgresRoster(kTable, rows, QStringLiteral("NULL"), QStringLiteral("NULL")));

    // In turns, so that both meet the same load on the machine.
    for (int i = 0; i < kWarmUp + captures; ++i) {
        const bool timed = i >= kWarmUp;
        if (!sqlite.capture(i, timed) || !postgres.capture(i, timed)) {
            std::fprintf(stderr, "capture %d stored nothing: %s\n", i,
                         dialogs.boxes.isEmpty() ? "" : qPrintable(dialogs.boxes.first().text));
            return 1;
        }
    }

    const double lite = median(sqlite.times), pg = median(postgres.times);
    const double ratio = pg / lite;
    std::printf("roster of %d rows, %d captures each\n", rows, captures);
    std::printf("SQLite capture: %.2f ms (median)\n", lite);
    std::printf("PostgreSQL capture: %.2f ms (median)\n", pg);
    std::printf("PostgreSQL / SQLite: %.2fx (goal: at most %.1fx): %s\n", ratio, kGoal,
                ratio <= kGoal ? "met" : "NOT met");
    return ratio <= kGoal ? 0 : 2;
}
