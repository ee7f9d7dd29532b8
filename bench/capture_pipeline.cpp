// One capture from the press to the photo and its history row stored: grab
// from the synthetic 640 × 480 camera through the live picture control, cut
// the 102 × 126 hole, convert to a 300 dpi JPEG (with and without the text
// stamp), load it for the preview (the hold itself is not timed), store it
// and append the history row.
//
// Side by side in one run:
//  - the floor: the same cut, stamp and encoding of the same frame and one
//    synced write of the photo. Goal: a capture within 1.5 × its floor;
//  - ImageMagick's convert doing the same cut, stamp and density from the
//    frame as a bitmap. Goal: a capture at least 10 × faster.
// The storage folder is synced like the photo, so run it on the disk the
// station uses (the system's temporary folder unless TMPDIR says otherwise).

#include "KeepingReporter.h"
#include "base/FileWriting.h"
#include "capture/CameraChoice.h"
#include "capture/CapturePipeline.h"
#include "capture/ImageFiles.h"
#include "capture/PhotoConverter.h"
#include "capture/StampSetup.h"
#include "capture/VideoCaptureControl.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace kelvora;

namespace {

constexpr double kFloorGoal = 1.5;
constexpr double kConvertGoal = 10.0;

QString stampText(int serial)
{
    return QStringLiteral("S%1").arg(serial);
}

CaptureGeometry benchGeometry()
{
    CaptureGeometry g;
    g.videoArea = QSize(650, 490);
    g.liveRect = QRect(2, 2, 640, 480);
    g.frameRect = QRect(270, 178, 110, 134);
    g.gap = 4;
    return g;
}

// The capture window in direct-naming mode with a fresh name per capture,
// so that no overwrite question comes up.
class BenchHost final : public CaptureHost
{
public:
    BenchHost() { control.useCamera(CameraChoice::synthetic({640, 480, 30, 1})); }

    CaptureInput captureInput() override
    {
        CaptureInput in;
        in.rosterMode = false;
        in.directName = QStringLiteral("S%1").arg(++serial);
        in.directText = stampText(serial);
        return in;
    }
    CaptureGeometry captureGeometry() override { return geometry; }
    QImage grabFrame() override { return control.grabFrame(); }
    db::RecordSet* currentRecord() override { return nullptr; }
    void showPreview(const QByteArray& photo) override { preview = QImage::fromData(photo); }
    void clearDirectName() override {}
    void clearDirectText() override {}
    void clearCustomStampText() override {}
    void playCaptureSound() override {}
    db::HistoryLog& history() override { return log; }

    VideoCaptureControl control;
    CaptureGeometry geometry = benchGeometry();
    QImage preview;
    db::HistoryLog log;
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
    s.SaveFormat() = QStringLiteral("JPEG 文件交换格式(*.jpg)");
    s.PhotoWidthDPI = 300;
    s.PhotoHeightDPI = 300;
    s.PhotoTextFlag = stamp ? QStringLiteral("T") : QStringLiteral("F");
    s.PhotoTextFontName = QStringLiteral("DejaVu Sans");
    s.PhotoTextFontSize = 12; // 16 pixels
    s.PhotoTextFontColor = 0x0000ff;
    s.PhotoTextLeft = 4;
    s.PhotoTextTop = 100;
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

// The photo alone: cut, stamp and encode the same frame, then one synced
// write of it under a fresh name.
void floor(benchmark::State& state, bool stamp)
{
    test::TempStation station;
    configure(station, stamp);
    const QString folder = station.file(QStringLiteral("photos"));
    QDir().mkpath(folder);
    VideoCaptureControl control;
    control.useCamera(CameraChoice::synthetic({640, 480, 30, 1}));
    const QImage frame = control.grabFrame();
    const QRect hole = planCrop(benchGeometry(), frame.size())->photoRect;
    int serial = 0;
    for (auto _ : state) {
        ++serial;
        PhotoConverter c;
        c.setPicture(frame.copy(hole));
        c.setTargetFormat(QStringLiteral("jpg"));
        c.setDpiX(300);
        c.setDpiY(300);
        if (stamp) {
            setUpStamp(c, settings(), stampText(serial));
            c.DrawStamp();
        }
        writeInto(c.EncodePhoto(), folder, QStringLiteral("S%1.jpg").arg(serial), Existing::Replace,
                  Durability::Synced);
    }
}

void imageMagick(benchmark::State& state, bool stamp)
{
    test::TempStation station;
    VideoCaptureControl control;
    control.useCamera(CameraChoice::synthetic({640, 480, 30, 1}));
    const QImage frame = control.grabFrame();
    const QString input = station.file(QStringLiteral("frame.bmp"));
    writeBitmap(frame, input);
    const QRect hole = planCrop(benchGeometry(), frame.size())->photoRect;
    const QString crop = QStringLiteral("%1x%2+%3+%4")
                             .arg(hole.width())
                             .arg(hole.height())
                             .arg(hole.x())
                             .arg(hole.y());
    int serial = 0;
    for (auto _ : state) {
        ++serial;
        QStringList arguments{input, QStringLiteral("-crop"), crop, QStringLiteral("+repage")};
        if (stamp)
            arguments << QStringLiteral("-font") << QStringLiteral("DejaVu-Sans")
                      << QStringLiteral("-pointsize") << QStringLiteral("16")
                      << QStringLiteral("-fill") << QStringLiteral("red")
                      << QStringLiteral("-annotate") << QStringLiteral("+4+115")
                      << stampText(serial);
        arguments << QStringLiteral("-units") << QStringLiteral("PixelsPerInch")
                  << QStringLiteral("-density") << QStringLiteral("300")
                  << station.file(QStringLiteral("S%1.jpg").arg(serial));
        QProcess convert;
        convert.start(QStringLiteral("convert"), arguments);
        if (!convert.waitForFinished(30000) || convert.exitStatus() != QProcess::NormalExit ||
            convert.exitCode() != 0) {
            state.SkipWithError("convert failed");
            break;
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    struct Kind
    {
        const char* name;
        bool stamp;
    };
    for (const Kind kind : {Kind{"plain", false}, Kind{"stamped", true}}) {
        const bool stamp = kind.stamp;
        benchmark::RegisterBenchmark((std::string("capture_") + kind.name).c_str(),
                                     [stamp](benchmark::State& s) { capture(s, stamp); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("floor_") + kind.name).c_str(),
                                     [stamp](benchmark::State& s) { floor(s, stamp); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("imagemagick_") + kind.name).c_str(),
                                     [stamp](benchmark::State& s) { imageMagick(s, stamp); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }

    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool met = true;
    for (const char* kind : {"plain", "stamped"}) {
        const auto time = [&](const char* what) {
            const auto found = reporter.times.find(std::string(what) + "_" + kind);
            return found == reporter.times.end() ? 0.0 : found->second;
        };
        const double ours = time("capture"), least = time("floor"), theirs = time("imagemagick");
        if (ours <= 0 || least <= 0 || theirs <= 0) {
            std::printf("%s: comparison incomplete\n", kind);
            met = false;
            continue;
        }
        const double toFloor = ours / least, toConvert = theirs / ours;
        std::printf("%s capture: %.2f ms, %.2fx its floor of %.2f ms (goal: at most %.1fx): %s\n",
                    kind, ours, toFloor, least, kFloorGoal,
                    toFloor <= kFloorGoal ? "met" : "NOT met");
        std::printf("%s capture: %.1fx faster than ImageMagick's %.1f ms (goal: at least %.0fx): "
                    "%s\n",
                    kind, toConvert, theirs, kConvertGoal,
                    toConvert >= kConvertGoal ? "met" : "NOT met");
        met = met && toFloor <= kFloorGoal && toConvert >= kConvertGoal;
    }
    return met ? 0 : 2;
}
