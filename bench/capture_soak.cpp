// A long picture day in one process: 5,000 captures by default, taken in
// turns as a stamped photo stored as a file and one stored in the record of
// an SQLite roster of a thousand pupils (each photographed again and again).
// Goals: the resident memory after the first 500 captures stays within
// ±10 % of what it was then, and the open file descriptors stay as many as
// after the first capture. Prints both every 500 captures.
//
//   bench_capture_soak [--captures N]

#include "BenchSources.h"
#include "CaptureBenchHost.h"
#include "datasource/ConnectionString.h"
#include "datasource/RecordSet.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using namespace kelvora;

namespace {

constexpr int kSettled = 500;
constexpr double kMemoryBand = 0.10;
constexpr int kPupils = 1000;
const QString kJpeg = QStringLiteral("JPEG 文件交换格式(*.jpg)");

// Resident memory in KiB, and the open descriptors; -1 where not known.
long residentKiB()
{
#ifdef Q_OS_LINUX
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
#else
    return -1;
#endif
}

long openDescriptors()
{
#ifdef Q_OS_LINUX
    return long(QDir(QStringLiteral("/proc/self/fd"))
                    .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                    .size());
#else
    return -1;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int captures = 5000;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--captures"));
        i > 0 && i + 1 < args.size())
        captures = args[i + 1].toInt();

    test::TempStation station;
    QDir().mkpath(station.file(QStringLiteral("tmp")));
    const QString rosterFile = station.file(QStringLiteral("roster.db"));
    if (!makeSqliteRoster(rosterFile, kPupils, QStringLiteral("NULL"), QStringLiteral("NULL")))
        return 1;
    resetSettings();
    AppSettings& s = settings();
    s.EndSaveFlag = true;
    s.OptionCover = false; // each new photo of a pupil replaces the last
    s.SaveCatalogue() = station.file(QStringLiteral("photos"));
    s.SaveFormat() = kJpeg;
    s.PhotoSaveData = {QStringLiteral("照片"), QStringLiteral("扩展名"), kJpeg};
    s.rDataBaseConnStr = db::sqliteConnectionString(rosterFile);
    s.rDataBaseConnFlag = QStringLiteral("O");
    s.rDataBaseTableName = QStringLiteral("学生名单");
    s.PhotoWidthDPI = s.PhotoHeightDPI = 300;
    s.PhotoTextFlag = QStringLiteral("T");
    s.PhotoTextFontName = QStringLiteral("DejaVu Sans");
    s.PhotoTextFontSize = 12;
    s.PhotoTextLeft = 4;
    s.PhotoTextTop = 100;

    db::Connection connection;
    connection.open(s.rDataBaseConnStr);
    const auto roster =
        connection.openRecordSet(QStringLiteral("SELECT 学号 FROM 学生名单 ORDER BY 学号"));
    test::FakeDialogs dialogs;
    BenchHost host;

    long settledMemory = -1, firstDescriptors = -1, lowest = -1, highest = -1;
    long lastDescriptors = -1;
    std::printf("%9s %14s %12s\n", "captures", "resident KiB", "descriptors");
    for (int i = 1; i <= captures; ++i) {
        const bool toRoster = i % 2 == 0;
        s.PhotoSaveFlag = toRoster ? QStringLiteral("D") : QStringLiteral("F");
        s.ButtonsStat[1] = toRoster;
        host.record = toRoster ? roster.get() : nullptr;
        if (toRoster)
            roster->move((i / 2) % kPupils);
        runCapture(host, s);
        if (!dialogs.boxes.isEmpty()) {
            std::fprintf(stderr, "capture %d: %s\n", i, qPrintable(dialogs.texts().join('\n')));
            return 1;
        }
        const long memory = residentKiB();
        lastDescriptors = openDescriptors();
        if (i == 1)
            firstDescriptors = lastDescriptors;
        if (i == kSettled)
            settledMemory = lowest = highest = memory;
        if (i > kSettled) {
            lowest = std::min(lowest, memory);
            highest = std::max(highest, memory);
        }
        if (i % kSettled == 0 || i == 1)
            std::printf("%9d %14ld %12ld\n", i, memory, lastDescriptors);
    }
    if (settledMemory <= 0 || firstDescriptors < 0) {
        std::printf("not measured: needs at least %d captures and /proc\n", kSettled);
        return 2;
    }
    const double down = double(lowest - settledMemory) / double(settledMemory);
    const double up = double(highest - settledMemory) / double(settledMemory);
    const bool memoryMet = down >= -kMemoryBand && up <= kMemoryBand;
    const bool descriptorsMet = lastDescriptors == firstDescriptors;
    std::printf("resident memory after %d captures: %ld KiB; afterwards %+.1f %% … %+.1f %% "
                "(goal: within ±%.0f %%): %s\n",
                kSettled, settledMemory, down * 100, up * 100, kMemoryBand * 100,
                memoryMet ? "met" : "NOT met");
    std::printf("open descriptors: %ld after the first capture, %ld after the last: %s\n",
                firstDescriptors, lastDescriptors, descriptorsMet ? "met" : "NOT met");
    return memoryMet && descriptorsMet ? 0 : 2;
}
