// What writing the photo's metadata adds to a capture: whole captures (grab
// from the synthetic camera, cut, 300 dpi JPEG, preview, synced write,
// history row) with PhotoMetadata on and off taken in turns, so that both
// meet the same load on the processor and the disk, and their medians
// compared. Goal: at most 2 ms added. The writer alone (in memory) and its
// first use, which loads its module, are shown beside.

#include "CaptureBenchHost.h"
#include "Median.h"
#include "base/PhotoMetadata.h"
#include "capture/CapturePipeline.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <vector>

using namespace kelvora;

namespace {

constexpr double kGoalMs = 2.0;
constexpr int kPairs = 300;

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    test::TempStation station;
    QDir().mkpath(station.file(QStringLiteral("tmp")));
    test::FakeDialogs dialogs;
    configureBenchCapture(station, false);
    AppSettings& s = settings();
    BenchHost host;
    s.Tags.PhotoMetadata = false;
    runCapture(host, s); // the camera starts and the history database is made
    const PhotoFacts facts{QStringLiteral("S17"), QStringLiteral("张三"),
                           QDateTime::currentDateTime(), stationName()};
    QByteArray jpeg;
    {
        // The photo as the capture encodes it, from the last stored file.
        const QStringList stored = QDir(s.SaveCatalogue()).entryList(QDir::Files);
        QFile f(QDir(s.SaveCatalogue()).filePath(stored.value(0)));
        if (f.open(QIODevice::ReadOnly))
            jpeg = f.readAll();
    }
    Clock::time_point start = Clock::now();
    tagPhoto(jpeg, facts);
    const double firstTag = ms(Clock::now() - start);
    std::vector<double> tags;
    for (int i = 0; i < kPairs; ++i) {
        start = Clock::now();
        tagPhoto(jpeg, facts);
        tags.push_back(ms(Clock::now() - start));
    }

    std::vector<double> on, off;
    for (int i = 0; i < kPairs; ++i) {
        for (const bool tagged : {i % 2 == 0, i % 2 != 0}) {
            s.Tags.PhotoMetadata = tagged;
            start = Clock::now();
            runCapture(host, s);
            (tagged ? on : off).push_back(ms(Clock::now() - start));
        }
    }
    if (!dialogs.boxes.isEmpty()) {
        std::printf("failed: %s\n", qPrintable(dialogs.boxes.first().text));
        return 1;
    }
    const double added = median(on) - median(off);
    std::printf("photo %lld bytes; writer alone: %.3f ms (median of %d), first use with its "
                "module loaded: %.1f ms\n",
                static_cast<long long>(jpeg.size()), median(tags), kPairs, firstTag);
    std::printf("capture with metadata: %.2f ms, without: %.2f ms (medians of %d each)\n",
                median(on), median(off), kPairs);
    std::printf("added: %.2f ms (goal: at most %.1f ms): %s\n", added, kGoalMs,
                added <= kGoalMs ? "met" : "NOT met");
    return added <= kGoalMs ? 0 : 2;
}
