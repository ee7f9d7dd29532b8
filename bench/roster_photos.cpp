// A roster that keeps its photos in the database: 20,000 SQLite rows with a
// 30 KB photo in each, against the same roster without photos. The capture
// window opens on it (the roster query runs) and refreshes it. Goal: opening
// and refreshing within 1.5 times the time without photos, and the peak
// memory of the process within 50 MB of it.
//
// Each case runs in a process of its own (the peak memory is the process's),
// three times; the medians are compared. PostgreSQL through ODBC is measured
// too when KELVORA_PG_PORT names a server (also read: KELVORA_PG_HOST,
// KELVORA_PG_USER, KELVORA_PG_DB); scripts/test.sh starts one.
//
//   bench_roster_photos [--rows N]

#include "BenchSources.h"
#include "PeakMemory.h"
#include "base/StationFolder.h"
#include "capture/RosterColumn.h"
#include "capture/fChildCatch.h"
#include "datasource/ConnectionString.h"
#include "datasource/Database.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "ui/WorkingFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace kelvora;

namespace {

// 30,720 bytes per row; with the default 20,000 rows that is 614,400,000 bytes of photo data.
constexpr int kPhotoBytes = 30 * 1024;
// The refresh time printed is the mean over these refreshes.
constexpr int kRefreshes = 5;
// With three runs, the median is the middle value once sorted.
constexpr int kRuns = 3;

// The two rosters differ only in the photo and ext columns: randomblob(30720) and 'jpg', or NULL
// in both.
void makeRoster(const QString& file, int rows, bool photos)
{
    makeSqliteRoster(file, rows,
                     photos ? QStringLiteral("randomblob(%1)").arg(kPhotoBytes)
                            : QStringLiteral("NULL"),
                     photos ? QStringLiteral("'jpg'") : QStringLiteral("NULL"));
}

const QString kTable = QStringLiteral("学生名单");

// Each photo is built from kPhotoBytes / 16 = 1920 MD5 digests of 16 bytes each, giving 30,720
// bytes. Mixing i and g into the hashed text makes every digest differ.
QString makePostgresRoster(const QString& table, int rows, bool photos)
{
    // Random bytes, as a JPEG is: nothing to compress.
    return makePostgresRoster(
        table, rows,
        photos ? QStringLiteral("(SELECT string_agg(decode(md5(random()::text || i::text || "
                                "g::text), 'hex'), '') FROM generate_series(1, %1) g)")
                     .arg(kPhotoBytes / 16)
               : QStringLiteral("NULL"),
        photos ? QStringLiteral("'jpg'") : QStringLiteral("NULL"));
}

// One measurement: prints "open_ms refresh_ms peak_kb".
int measure(const QString& connStr, const QString& table)
{
    // A fresh station folder for every measurement, so no child process sees files another one
    // left behind.
    QTemporaryDir station;
    const ScopedStationFolder inStation(station.path());
    UnpackWorkingFiles();
    qputenv("KELVORA_CAMERA", "none");
    test::FakeDialogs quiet;

    AppSettings& s = settings();
    s.ButtonsStat[1] = true;
    bindBenchRoster(s, connStr, table);
    s.PhotoSaveFlag = QStringLiteral("D");

    // The open time covers only constructing the window, which runs the roster query.
    QElapsedTimer timer;
    timer.start();
    auto* window = new fChildCatch(nullptr, nullptr);
    const double openMs = double(timer.nsecsElapsed()) / 1e6;
    // Without a current record the roster did not open; exit code 1 makes runCase give up on the
    // case.
    if (!window->rosterColumn()->currentRecord()) {
        std::fprintf(stderr, "the roster did not open\n");
        return 1;
    }
    timer.restart();
    for (int i = 0; i < kRefreshes; ++i)
        window->rosterColumn()->navigate(RosterButton::Refresh);
    const double refreshMs = double(timer.nsecsElapsed()) / 1e6 / kRefreshes;
    // runCase parses exactly these three space-separated fields. Peak memory is read while the
    // window still exists.
    std::printf("%.1f %.1f %ld\n", openMs, refreshMs, peakKilobytes());
    delete window;
    return 0;
}

struct Result
{
    double openMs = 0;
    double refreshMs = 0;
    long peakKb = 0;
};

// Takes the median of each field on its own, so the result may mix values from different runs.
// runCase calls it only after all kRuns runs succeeded, so v is never empty.
Result median(QList<Result> runs)
{
    const auto mid = [&](auto member) {
        QList<double> v;
        for (const Result& r : runs)
            v << double(r.*member);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {mid(&Result::openMs), mid(&Result::refreshMs), long(mid(&Result::peakKb))};
}

// Starts this same executable with --measure for every run, so each peak memory is that of one
// measurement alone. It waits without a timeout, and any failed run ends the case with a zeroed
// Result.
Result runCase(const QString& connStr, const QString& table)
{
    QList<Result> runs;
    for (int i = 0; i < kRuns; ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--measure"), connStr, table});
        child.waitForFinished(-1);
        // trimmed drops the trailing newline first, so the split gives exactly three fields on
        // success.
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitCode() != 0 || f.size() != 3) {
            std::fprintf(stderr, "%s", child.readAllStandardError().constData());
            return {};
        }
        runs << Result{f[0].toDouble(), f[1].toDouble(), f[2].toLong()};
    }
    return median(runs);
}

void compare(const char* source, const Result& a, const Result& b)
{
    std::printf("%-28s %10s %12s %10s\n", source, "open ms", "refresh ms", "peak MB");
    std::printf("%-28s %10.1f %12.1f %10.1f\n", "  without photos", a.openMs, a.refreshMs,
                double(a.peakKb) / 1024);
    std::printf("%-28s %10.1f %12.1f %10.1f\n", "  with photos", b.openMs, b.refreshMs,
                double(b.peakKb) / 1024);
    // a is the roster without photos and b the one with them. For example, open times of 200 ms
    // and 280 ms give x1.40, within the 1.5 goal.
    const double openRatio = b.openMs / a.openMs;
    const double refreshRatio = b.refreshMs / a.refreshMs;
    // Can be negative; the %+ format shows the sign.
    const double extraMb = double(b.peakKb - a.peakKb) / 1024;
    const bool met = openRatio <= 1.5 && refreshRatio <= 1.5 && extraMb <= 50;
    std::printf("  open x%.2f, refresh x%.2f (goal 1.5), memory %+.1f MB (goal 50): %s\n",
                openRatio, refreshRatio, extraMb, met ? "met" : "NOT met");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child mode is checked before any roster is built, so measuring processes do not rebuild the
    // databases.
    if (args.value(1) == QLatin1String("--measure"))
        return measure(args.value(2), args.value(3));

    int rows = 20000;
    // --rows is recognised only as the first argument.
    if (args.value(1) == QLatin1String("--rows"))
        rows = args.value(2).toInt();
    std::printf("%d rows, a photo of %d bytes in each\n", rows, kPhotoBytes);
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.db"));
    const QString photos = dir.filePath(QStringLiteral("photos.db"));
    makeRoster(plain, rows, false);
    makeRoster(photos, rows, true);
    compare("SQLite", runCase(db::sqliteConnectionString(plain), kTable),
            runCase(db::sqliteConnectionString(photos), kTable));

    if (qEnvironmentVariableIsEmpty("KELVORA_PG_PORT")) {
        std::fprintf(stderr, "PostgreSQL skipped: KELVORA_PG_PORT is not set\n");
        return 0;
    }
    // Both rosters live in the same database under different names and are dropped once compared.
    const QString plainTable = QStringLiteral("kelvora_bench_plain");
    const QString photoTable = QStringLiteral("kelvora_bench_photos");
    try {
        const QString pg = makePostgresRoster(plainTable, rows, false);
        makePostgresRoster(photoTable, rows, true);
        compare("PostgreSQL through ODBC", runCase(pg, plainTable), runCase(pg, photoTable));
        db::Connection c;
        c.open(pg);
        c.execute(QStringLiteral("DROP TABLE ") + plainTable);
        c.execute(QStringLiteral("DROP TABLE ") + photoTable);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "PostgreSQL skipped: %s\n", e.what());
    }
    return 0;
}
