// The collected and not-collected reports on a 100,000-row SQLite roster, a
// third of whose rows have a photo: as files in the storage folder, or in the
// roster's photo field. Each fill is measured against its floor, side by
// side: one listing of the storage folder and the roster read (files), one
// query for the index values with a photo and the roster read (database).
// Goal: each fill within 3 times its floor. Five runs each, alternating; the
// medians are compared.
//
//   bench_report_collection [--rows N]

#include "BenchSources.h"
#include "BenchTiming.h"
#include "base/StationFolder.h"
#include "datasource/ConnectionString.h"
#include "datasource/RecordSet.h"
#include "datasource/RunSql.h"
#include "datasource/SafeSql.h"
#include "datasource/ValueText.h"
#include "reports/ReportData.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "ui/WorkingFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace kelvora;
using namespace kelvora::reports;

namespace {

constexpr int kRuns = 5;
constexpr double kGoal = 3.0;

// The roster as the reports read it: every value of every row as text.
qsizetype readRoster(const AppSettings& s)
{
    QStringList fields;
    for (const DataField& f : s.chosenDataFields())
        fields << f.field;
    db::SqlStatement sql(QStringLiteral("SELECT "));
    sql.names(fields).text(QStringLiteral(" FROM ")).name(s.rDataBaseTableName);
    const auto roster = RunSql(sql, s.rDataBaseConnFlag, s.rDataBaseConnStr);
    qsizetype cells = 0;
    for (roster->moveFirst(); !roster->eof(); roster->moveNext()) {
        for (int f = 0; f < roster->fieldCount(); ++f)
            cells += db::valueText(roster->value(f), roster->fieldType(f)).text.size();
    }
    return cells;
}

qsizetype listFolder(const QString& folder)
{
    qsizetype names = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        names += it.fileName().size();
    }
    return names;
}

qsizetype readKeys(const AppSettings& s)
{
    db::SqlStatement sql(QStringLiteral("SELECT "));
    sql.name(s.chosenDataFields().value(0).field)
        .text(QStringLiteral(" FROM "))
        .name(s.rDataBaseTableName)
        .text(QStringLiteral(" WHERE "))
        .name(s.PhotoSaveData[0])
        .text(QStringLiteral(" IS NOT NULL"));
    const auto keys = RunSql(sql, s.rDataBaseConnFlag, s.rDataBaseConnStr);
    qsizetype n = 0;
    for (keys->moveFirst(); !keys->eof(); keys->moveNext())
        n += db::valueText(keys->value(0), keys->fieldType(0)).text.size();
    return n;
}

// One storage: both fills against the floor, run after run.
bool compare(const char* storage, const std::function<void()>& floor)
{
    const AppSettings& s = settings();
    ReportData data(s);
    QList<double> floorMs, collectedMs, missingMs;
    qint32 collected = 0, missing = 0;
    for (int run = 0; run < kRuns; ++run) {
        floorMs << msOf(floor);
        collectedMs << msOf([&] { data.SelectReport(ReportKind::Collected); });
        collected = data.count();
        missingMs << msOf([&] { data.SelectReport(ReportKind::NotCollected); });
        missing = data.count();
    }
    const double f = median(floorMs);
    const double c = median(collectedMs);
    const double m = median(missingMs);
    const bool met = c <= kGoal * f && m <= kGoal * f;
    std::printf("%s\n", storage);
    std::printf("  floor (storage look + roster read) %9.1f ms\n", f);
    std::printf("  collected report (%6d rows)     %9.1f ms  x%.2f\n", collected, c, c / f);
    std::printf("  not-collected report (%6d rows) %9.1f ms  x%.2f\n", missing, m, m / f);
    std::printf("  goal x%.0f: %s\n", kGoal, met ? "met" : "NOT met");
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = rowsOption(app.arguments(), 100000);

    QTemporaryDir dir;
    const ScopedStationFolder station(dir.path());
    UnpackWorkingFiles();
    test::FakeDialogs boxes;

    const QString roster = dir.filePath(QStringLiteral("roster.db"));
    if (!makeSqliteRoster(roster, rows,
                          QStringLiteral("CASE WHEN i % 3 = 0 THEN randomblob(200) END"),
                          QStringLiteral("CASE WHEN i % 3 = 0 THEN 'jpg' END")))
        return 1;
    const QString photos = dir.filePath(QStringLiteral("photos"));
    makeEveryThirdPhotoFile(photos, rows);
    std::printf("%d roster rows, a photo for every third\n", rows);

    AppSettings& s = settings();
    bindBenchRoster(s, db::sqliteConnectionString(roster));
    s.SaveCatalogue() = photos;
    s.PhotoSaveFileLastName = QStringLiteral(".jpg");

    s.PhotoSaveFlag = QStringLiteral("F");
    bool met = compare("photos as files", [&] {
        listFolder(photos);
        readRoster(s);
    });
    s.PhotoSaveFlag = QStringLiteral("D");
    met = compare("photos in the roster",
                  [&] {
                      readKeys(s);
                      readRoster(s);
                  }) &&
          met;

    if (!boxes.boxes.isEmpty()) {
        std::fprintf(stderr, "messages shown:\n%s\n", qPrintable(boxes.texts().join('\n')));
        return 1;
    }
    return met ? 0 : 2;
}
