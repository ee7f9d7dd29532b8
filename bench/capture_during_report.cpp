// Captures into a 100,000-row roster while a report on that roster is made
// over and over in a second process (another station, or the reports tab):
// the not-collected report filled and laid out into pages. Each capture
// stores its photo into a roster record. The captures are timed first alone,
// then with the report running. Goal: the report delays no capture by more
// than 100 ms, taking the slowest capture with the report against the median
// without it. On an SQLite roster file, and on PostgreSQL when
// KELVORA_PG_PORT names a server.
//
//   bench_capture_during_report [--rows N] [--captures N]

#include "BenchSources.h"
#include "CaptureBenchHost.h"
#include "Median.h"
#include "base/StationFolder.h"
#include "datasource/ConnectionString.h"
#include "datasource/RecordSet.h"
#include "reports/ReportData.h"
#include "reports/kit/ReportPages.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"
#include "ui/WorkingFiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>

using namespace kelvora;

namespace {

constexpr double kGoalMs = 100.0;
const QString kReportMode = QStringLiteral("--report-loop");
const QString kTable = QStringLiteral("学生名单");

void bindRoster(const QString& connStr)
{
    bindBenchRoster(settings(), connStr);
    settings().PhotoSaveFlag = QStringLiteral("D");
}

// The other process: the report again and again until it is killed; says
// "ready" once the first is laid out.
int reportLoop(const QString& connStr)
{
    test::TempStation station;
    UnpackWorkingFiles();
    test::FakeDialogs dialogs;
    resetSettings();
    bindRoster(connStr);
    reports::ReportData data(settings());
    for (bool first = true;; first = false) {
        const std::optional<reports::ReportDocument> report =
            data.SelectReport(reports::ReportKind::NotCollected);
        if (!report || !dialogs.boxes.isEmpty()) {
            std::fprintf(stderr, "report failed: %s\n", qPrintable(dialogs.texts().join('\n')));
            return 1;
        }
        const reports::ReportPages pages(*report);
        if (first) {
            std::printf("ready %d rows %d pages\n", data.count(), pages.pageCount());
            std::fflush(stdout);
        }
    }
}

// Times `count` captures into records spread over the roster.
std::vector<double> captureTimes(BenchHost& host, db::RecordSet& roster, int count, int& next)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        roster.move((next += 997) % roster.recordCount());
        QElapsedTimer t;
        t.start();
        runCapture(host, settings());
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return times;
}

// One roster: the captures alone, then with the report running.
bool measure(const char* engine, const QString& connStr, int captures)
{
    test::TempStation station;
    QDir().mkpath(station.file(QStringLiteral("tmp")));
    resetSettings();
    bindRoster(connStr);
    AppSettings& s = settings();
    s.EndSaveFlag = true;
    s.OptionCover = false;
    s.PhotoWidthDPI = s.PhotoHeightDPI = 300;
    test::FakeDialogs dialogs;
    db::Connection connection;
    connection.open(connStr);
    const auto roster = connection.openRecordSet(QStringLiteral("SELECT 学号 FROM ") + kTable +
                                                 QStringLiteral(" ORDER BY 学号"));
    BenchHost host;
    host.record = roster.get();
    int next = 0;
    captureTimes(host, *roster, 5, next); // the camera starts, the history is made
    const std::vector<double> alone = captureTimes(host, *roster, captures, next);

    QProcess report;
    report.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    report.start(QCoreApplication::applicationFilePath(), {kReportMode, connStr});
    QByteArray said;
    while (!said.contains('\n') && report.waitForReadyRead(600000))
        said += report.readAllStandardOutput();
    if (!said.startsWith("ready")) {
        std::fprintf(stderr, "%s: the report did not start\n", engine);
        return false;
    }
    const std::vector<double> during = captureTimes(host, *roster, captures, next);
    report.kill();
    report.waitForFinished();
    if (!dialogs.boxes.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", engine, qPrintable(dialogs.texts().join('\n')));
        return false;
    }

    const double base = median(alone);
    const double worst = *std::max_element(during.begin(), during.end());
    const bool met = worst - base <= kGoalMs;
    std::printf("%s roster, report %s", engine, said.constData());
    std::printf("  capture alone          median %8.1f ms\n", base);
    std::printf("  capture during report  median %8.1f ms, slowest %8.1f ms\n", median(during),
                worst);
    std::printf("  delay %.1f ms (goal: at most %.0f ms): %s\n", worst - base, kGoalMs,
                met ? "met" : "NOT met");
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == kReportMode)
        return reportLoop(args.value(2));
    const auto option = [&](const char* name, int fallback) {
        const qsizetype i = args.indexOf(QLatin1String(name));
        return i > 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
    };
    const int rows = option("--rows", 100000);
    const int captures = option("--captures", 100);

    // A photo already in every third record, as in the middle of the day.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("roster.db"));
    if (!makeSqliteRoster(file, rows,
                          QStringLiteral("CASE WHEN i % 3 = 0 THEN randomblob(200) END"),
                          QStringLiteral("CASE WHEN i % 3 = 0 THEN 'jpg' END")))
        return 1;
    bool met = measure("SQLite", db::sqliteConnectionString(file), captures);

    if (!qEnvironmentVariableIsEmpty("KELVORA_PG_PORT")) {
        const QString pg = benchPostgresConnectionString();
        db::Connection c;
        c.open(pg);
        c.execute(QStringLiteral("DROP TABLE IF EXISTS ") + kTable);
        c.execute(QStringLiteral("CREATE TABLE ") + kTable +
                  QStringLiteral(" (学号 VARCHAR(20) PRIMARY KEY, 姓名 VARCHAR(40), 班级 "
                                 "VARCHAR(20), 性别 VARCHAR(4), 照片 BYTEA, 扩展名 VARCHAR(10))"));
        c.execute(QStringLiteral("INSERT INTO ") + kTable +
                  QStringLiteral(" SELECT 'S' || lpad(i::text, 6, '0'), '张三' || i, '班' || "
                                 "(i % 50), '男', CASE WHEN i % 3 = 0 THEN "
                                 "decode(repeat('ab', 200), 'hex') END, CASE WHEN i % 3 = 0 "
                                 "THEN 'jpg' END FROM generate_series(1, %1) AS i")
                      .arg(rows));
        met = measure("PostgreSQL", pg, captures) && met;
        c.execute(QStringLiteral("DROP TABLE ") + kTable);
    } else {
        std::printf("PostgreSQL: not measured (KELVORA_PG_PORT not set)\n");
    }
    return met ? 0 : 2;
}
