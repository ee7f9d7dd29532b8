// One capture from the press to the photo and its history row stored: grab
// from the synthetic 640 × 480 camera through the live picture control, cut
// the 102 × 126 hole, convert to a 300 dpi JPEG (with and without the text
// stamp), load it for the preview (the hold itself is not timed), store it
// with a backup copy and append the history row. Goal: under 100 ms.

#include "KeepingReporter.h"
#include "capture/CameraChoice.h"
#include "capture/CapturePipeline.h"
#include "capture/ImageFiles.h"
#include "capture/VideoCaptureControl.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace kelvora;

namespace {

constexpr double kGoalMs = 100.0;

// The capture window in direct-naming mode with a fresh name per capture,
// so that no overwrite question comes up.
class BenchHost final : public CaptureHost
{
public:
    BenchHost()
    {
        control.useCamera(CameraChoice::synthetic({640, 480, 30, 1}));
        geometry.videoArea = QSize(650, 490);
        geometry.liveRect = QRect(2, 2, 640, 480);
        geometry.frameRect = QRect(270, 178, 110, 134);
        geometry.gap = 4;
    }

    CaptureInput captureInput() override
    {
        CaptureInput in;
        in.rosterMode = false;
        in.directName = QStringLiteral("S%1").arg(++serial);
        in.directText = QStringLiteral("张三 %1").arg(serial);
        return in;
    }
    CaptureGeometry captureGeometry() override { return geometry; }
    void saveFrame(const QString& path) override { control.saveFrame(path); }
    db::RecordSet* currentRecord() override { return nullptr; }
    void showPreview(const QString& photoPath) override { preview = readPicture(photoPath); }
    void clearDirectName() override {}
    void clearDirectText() override {}
    void clearCustomStampText() override {}
    void playCaptureSound() override {}

    VideoCaptureControl control;
    CaptureGeometry geometry;
    QImage preview;
    int serial = 0;
};

void configure(const test::TempStation& station, bool stamp)
{
    resetSettings();
    AppSettings& s = settings();
    s.ButtonsStat[1] = false;
    s.EndSaveFlag = true;
    s.PhotoSaveFlag = QStringLiteral("F");
    s.SaveCatalogue() = station.file(QStringLiteral("photos"));
    s.SaveCatalogueBackup() = station.file(QStringLiteral("backup"));
    s.SaveFormat() = QStringLiteral("JPEG 文件交换格式(*.jpg)");
    s.PhotoWidthDPI = 300;
    s.PhotoHeightDPI = 300;
    s.PhotoTextFlag = stamp ? QStringLiteral("T") : QStringLiteral("F");
    s.PhotoTextFontName = QStringLiteral("DejaVu Sans");
    s.PhotoTextFontSize = 12;
    s.PhotoTextLeft = 4;
    s.PhotoTextTop = 100;
    s.PhotoTextTrans = 20;
    s.OptionCover = true;
}

void capture(benchmark::State& state, bool stamp)
{
    test::TempStation station;
    QDir().mkpath(station.file(QStringLiteral("tmp")));
    configure(station, stamp);
    test::FakeDialogs dialogs;
    BenchHost host;
    runCapture(host, settings()); // the camera starts and the history database is made
    for (auto _ : state)
        runCapture(host, settings());
    if (!dialogs.boxes.isEmpty())
        state.SkipWithError(qPrintable(dialogs.boxes.first().text));
    else if (QDir(settings().SaveCatalogue()).entryList(QDir::Files).size() <
             qsizetype(state.iterations()) + 1)
        state.SkipWithError("photos missing");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    benchmark::RegisterBenchmark("capture_to_file", [](benchmark::State& s) { capture(s, false); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("capture_to_file_stamped",
                                 [](benchmark::State& s) { capture(s, true); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool met = !reporter.times.empty();
    for (const auto& [name, ms] : reporter.times) {
        std::printf("%s: %.1f ms per capture (goal: under %.0f ms): %s\n", name.c_str(), ms,
                    kGoalMs, ms < kGoalMs ? "met" : "NOT met");
        met = met && ms < kGoalMs;
    }
    return met ? 0 : 2;
}
