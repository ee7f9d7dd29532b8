// The coordinator's page on a 100,000-row roster in 20 classes, a third of
// whose pupils have a photo: as files in the storage folder or in the
// roster's photo field, on SQLite and (with KELVORA_PG_PORT) PostgreSQL.
// The program reads the roster and judges "collected" on a worker thread
// whenever it changed, and answers from the latest read: measured are the page's
// answer from that read (goal: within 300 ms, release build) and one read
// of the roster and storage (which bounds how old a page can be). Seven
// runs each; medians.
//
//   bench_dashboard_page [--rows N]

#include "BenchSources.h"
#include "BenchTiming.h"
#include "base/StationFolder.h"
#include "dashboard/DaySource.h"
#include "dashboard/PictureDay.h"
#include "dashboard/Site.h"
#include "datasource/ConnectionString.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace kelvora;
using namespace kelvora::dashboard;

namespace {

constexpr int kRuns = 7;
constexpr int kClasses = 20;
constexpr double kGoalMs = 300;

// The page of one class answered from the latest read, and reads alone.
bool measure(const char* what)
{
    QList<double> reads;
    for (int run = 0; run < kRuns; ++run)
        reads << msOf([] { PictureDay::read(settings()); });

    WatchedDay days(settings(), std::chrono::seconds(60));
    Site site(days, {});
    Request page;
    page.url = QUrl(QStringLiteral("/?group=%E7%8F%AD7"));
    page.headers = {{"Host", "127.0.0.1:8470"}};
    // The first read is made on the worker; meanwhile the page says so.
    while (site.answer(page).status == 503)
        QThread::msleep(20);
    QList<double> answers;
    qsizetype bytes = 0;
    for (int run = 0; run < kRuns; ++run) {
        Reply reply;
        answers << msOf([&] { reply = site.answer(page); });
        if (reply.status != 200) {
            std::fprintf(stderr, "%s: answered %d\n", what, reply.status);
            return false;
        }
        bytes = reply.body.size();
    }
    const double answer = median(answers);
    std::printf("  %-34s page %7.1f ms (%lld KiB), read %8.1f ms  %s\n", what, answer,
                static_cast<long long>(bytes / 1024), median(reads),
                answer <= kGoalMs ? "met" : "NOT met");
    return answer <= kGoalMs;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = rowsOption(app.arguments(), 100000);

    QTemporaryDir dir;
    const ScopedStationFolder station(dir.path());
    test::FakeDialogs boxes;
    const QString photo = QStringLiteral("CASE WHEN i % 3 = 0 THEN %1 END");
    const QString extension = QStringLiteral("CASE WHEN i % 3 = 0 THEN 'jpg' END");

    const QString roster = dir.filePath(QStringLiteral("roster.db"));
    if (!makeSqliteRoster(roster, rows, photo.arg(QStringLiteral("randomblob(200)")), extension,
                          kClasses))
        return 1;
    const QString photos = dir.filePath(QStringLiteral("photos"));
    makeEveryThirdPhotoFile(photos, rows);
    std::printf("%d roster rows in %d classes, a photo for every third; goal %.0f ms\n", rows,
                kClasses, kGoalMs);

    AppSettings& s = settings();
    s.SaveCatalogue() = photos;
    s.PhotoSaveFileLastName = QStringLiteral(".jpg");
    bool met = true;
    const auto both = [&](const char* files, const char* database) {
        s.PhotoSaveFlag = QStringLiteral("F");
        met = measure(files) && met;
        s.PhotoSaveFlag = QStringLiteral("D");
        met = measure(database) && met;
    };
    bindBenchRoster(s, db::sqliteConnectionString(roster));
    both("SQLite, photos as files", "SQLite, photos in the roster");
    if (!qEnvironmentVariableIsEmpty("KELVORA_PG_PORT")) {
        bindBenchRoster(s,
                        makePostgresRoster(QStringLiteral("dashboard_bench"), rows,
                                           photo.arg(QStringLiteral("'\\x00ff'::bytea")), extension,
                                           kClasses),
                        QStringLiteral("dashboard_bench"));
        both("PostgreSQL, photos as files", "PostgreSQL, photos in the roster");
    }

    if (!boxes.boxes.isEmpty()) {
        std::fprintf(stderr, "messages shown:\n%s\n", qPrintable(boxes.texts().join('\n')));
        return 1;
    }
    return met ? 0 : 2;
}
