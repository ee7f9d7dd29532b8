// The coordinator's page left alone: the real program serving a
// 100,000-row roster, its photos as files, asked for its page once and then
// left without a client. Measured is the processor time it takes over the
// quiet spell (goal: under 1 % of a core over 60 s, release build), read
// from the kernel's account of the process.
//
//   bench_dashboard_idle [--rows N] [--seconds S]

#include "BenchSources.h"
#include "base/StationFolder.h"
#include "datasource/ConnectionString.h"
#include "profiles/LastSession.h"
#include "settings/AppSettings.h"
#include "settings/SystemConfig.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/LoopbackHttp.h"
#include "ui/WorkingFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include <unistd.h>

using namespace kelvora;

namespace {

constexpr double kGoalPercent = 1.0;

// The processor time the process has used so far, user and system, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's closing parenthesis; utime and stime
    // are the 14th and 15th of the whole line.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double ticks = double(fields.value(11).toLongLong() + fields.value(12).toLongLong());
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

int secondsOption(const QStringList& args, int fallback)
{
    const qsizetype at = args.indexOf(QStringLiteral("--seconds"));
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = rowsOption(app.arguments(), 100000);
    const int seconds = secondsOption(app.arguments(), 60);

    QTemporaryDir dir;
    const ScopedStationFolder station(dir.path());
    test::FakeDialogs boxes;
    QDir().mkpath(dir.filePath(QStringLiteral("data")));
    UnpackWorkingFiles();
    AppSettings& s = settings();
    LoadSystemConfig(s);
    const QString roster = dir.filePath(QStringLiteral("roster.db"));
    if (!makeSqliteRoster(roster, rows, QStringLiteral("NULL"), QStringLiteral("NULL"), 20))
        return 1;
    const QString photos = dir.filePath(QStringLiteral("photos"));
    makeEveryThirdPhotoFile(photos, rows);
    bindBenchRoster(s, db::sqliteConnectionString(roster));
    s.PhotoSaveFlag = QStringLiteral("F");
    s.SaveCatalogue() = photos;
    s.PhotoSaveFileLastName = QStringLiteral(".jpg");
    s.CheckStat = 3;
    QDir().mkpath(s.OutputCatalogue);
    if (!SaveLastSession(s)) {
        std::fprintf(stderr, "the station could not be saved: %s\n",
                     qPrintable(boxes.texts().join('\n')));
        return 1;
    }

    quint16 port = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationDirPath() + QStringLiteral("/kelvora-dashboard"),
                 {QStringLiteral("--station-folder"), dir.path(), QStringLiteral("--listen"),
                  QStringLiteral("127.0.0.1:%1").arg(port)});
    if (!server.waitForStarted(30000)) {
        std::fprintf(stderr, "kelvora-dashboard did not start\n");
        return 1;
    }
    const QByteArray get = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    QElapsedTimer waited;
    waited.start();
    while (test::statusOf(test::ask(port, get)) != 200) {
        if (waited.elapsed() > 180000) {
            std::fprintf(stderr, "the page never came\n");
            return 1;
        }
        QThread::msleep(200);
    }
    std::printf("%d roster rows in 20 classes, a photo file for every third; page after %.1f s\n",
                rows, double(waited.elapsed()) / 1000);

    const double before = cpuSeconds(server.processId());
    QThread::sleep(unsigned(seconds));
    const double used = cpuSeconds(server.processId()) - before;
    const double percent = used * 100 / seconds;
    std::printf("  no client for %d s: %.3f s of processor time, %.2f %% of a core (goal < %.0f "
                "%%)  %s\n",
                seconds, used, percent, kGoalPercent, percent < kGoalPercent ? "met" : "NOT met");

    server.terminate();
    server.waitForFinished(10000);
    return percent < kGoalPercent ? 0 : 2;
}
