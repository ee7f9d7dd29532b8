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
#include "capture/PhotoConverter.h"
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
    // A photo as the capture encodes it: the camera's second picture, as
    // the first may still be blank.
    runCapture(host, s);
    QByteArray jpeg;
    {
        QFile f(QDir(s.SaveCatalogue()).filePath(QStringLiteral("S2.jpg")));
        if (f.open(QIODevice::ReadOnly))
            jpeg = f.readAll();
    }
    // And a one-inch photo (295 × 413) full of fine detail, as large as a
    // 300 dpi JPEG of a face gets.
    QImage detail(295, 413, QImage::Format_RGB32);
    for (int y = 0; y < detail.height(); ++y)
        for (int x = 0; x < detail.width(); ++x)
            detail.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x ^ y) % 256));
    PhotoConverter converter;
    converter.setPicture(detail);
    converter.setTargetFormat(QStringLiteral("jpg"));
    converter.setDpiX(300);
    converter.setDpiY(300);
    const QByteArray large = converter.EncodePhoto();

    Clock::time_point start = Clock::now();
    tagPhoto(jpeg, facts);
    const double firstTag = ms(Clock::now() - start);
    const auto writerAlone = [&](const QByteArray& photo) {
        std::vector<double> times;
        for (int i = 0; i < kPairs; ++i) {
            const Clock::time_point begin = Clock::now();
            tagPhoto(photo, facts);
            times.push_back(ms(Clock::now() - begin));
        }
        return median(times);
    };
    const double smallTag = writerAlone(jpeg), largeTag = writerAlone(large);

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
    std::printf("writer alone (medians of %d): %.3f ms for the captured photo (%lld bytes), "
                "%.3f ms for a one-inch photo (%lld bytes); first use with its module "
                "loaded: %.1f ms\n",
                kPairs, smallTag, static_cast<long long>(jpeg.size()), largeTag,
                static_cast<long long>(large.size()), firstTag);
    std::printf("capture with metadata: %.2f ms, without: %.2f ms (medians of %d each)\n",
                median(on), median(off), kPairs);
    std::printf("added: %.2f ms (goal: at most %.1f ms): %s\n", added, kGoalMs,
                added <= kGoalMs ? "met" : "NOT met");
    return added <= kGoalMs ? 0 : 2;
}
