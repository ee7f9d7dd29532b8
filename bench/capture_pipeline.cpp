// One capture from the press to the photo and its history row stored: grab
// from the synthetic 640 × 480 camera through the live picture control, cut
// the 102 × 126 hole, convert to a 300 dpi JPEG (with and without the text
// stamp), load it for the preview (the hold itself is not timed), store it
// and append the history row.
//
// Side by side in one run:
//  - the floor: the same cut, stamp and encoding of the same frame and one
//    synced write of the photo, taken in turns with the captures so that
//    both meet the same load on the disk; the medians are compared. Goal: a
//    capture within 1.5 × its floor;
//  - ImageMagick's convert doing the same cut, stamp and density from the
//    frame as a bitmap. Goal: a capture at least 10 × faster.
// Photos are synced to the disk, so the times depend on it: run this on the
// disk a station uses (the system's temporary folder unless TMPDIR names
// another).

#include "ImageMagick.h"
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

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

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

// The photo alone: cut, stamp and encode the same frame as the capture, then
// one synced write of it under a fresh name.
class Floor
{
public:
    Floor(QString folder, QImage frame, bool stamp)
        : m_folder(std::move(folder)), m_frame(std::move(frame)), m_stamp(stamp),
          m_hole(planCrop(benchGeometry(), m_frame.size())->photoRect)
    {
        QDir().mkpath(m_folder);
    }

    void once()
    {
        ++m_serial;
        PhotoConverter c;
        c.setPicture(m_frame.copy(m_hole));
        c.setTargetFormat(QStringLiteral("jpg"));
        c.setDpiX(300);
        c.setDpiY(300);
        if (m_stamp) {
            setUpStamp(c, settings(), stampText(m_serial));
            c.DrawStamp();
        }
        writeInto(c.EncodePhoto(), m_folder, QStringLiteral("S%1.jpg").arg(m_serial),
                  Existing::Replace, Durability::Synced);
    }

private:
    QString m_folder;
    QImage m_frame;
    bool m_stamp;
    QRect m_hole;
    int m_serial = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Medians
{
    double capture = 0;
    double floor = 0;
};
std::map<std::string, Medians> g_medians; // by kind, in milliseconds

// Captures and their floor taken in turns, so that both meet the same load
// on the disk; each is timed on its own.
void captureAndFloor(benchmark::State& state, const std::string& kind, bool stamp)
{
    using Clock = std::chrono::steady_clock;
    test::TempStation station;
    QDir().mkpath(station.file(QStringLiteral("tmp")));
    configure(station, stamp);
    test::FakeDialogs dialogs;
    BenchHost host;
    runCapture(host, settings()); // the camera starts and the history database is made
    Floor floor(station.file(QStringLiteral("floor")), host.control.grabFrame(), stamp);
    std::vector<double> captures, floors;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        runCapture(host, settings());
        const Clock::time_point captured = Clock::now();
        floor.once();
        const Clock::time_point end = Clock::now();
        captures.push_back(std::chrono::duration<double, std::milli>(captured - start).count());
        floors.push_back(std::chrono::duration<double, std::milli>(end - captured).count());
    }
    if (!dialogs.boxes.isEmpty()) {
        state.SkipWithError(qPrintable(dialogs.boxes.first().text));
        return;
    }
    if (QDir(settings().SaveCatalogue()).entryList(QDir::Files).size() <
        qsizetype(state.iterations()) + 1) {
        state.SkipWithError("photos missing");
        return;
    }
    const Medians m{median(captures), median(floors)};
    state.counters["capture_ms"] = m.capture;
    state.counters["floor_ms"] = m.floor;
    g_medians[kind] = m;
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
        if (!runConvert(arguments)) {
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

    for (const std::string kind : {"plain", "stamped"}) {
        const bool stamp = kind == "stamped";
        benchmark::RegisterBenchmark(
            ("capture_and_floor_" + kind).c_str(),
            [kind, stamp](benchmark::State& s) { captureAndFloor(s, kind, stamp); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(("imagemagick_" + kind).c_str(),
                                     [stamp](benchmark::State& s) { imageMagick(s, stamp); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }

    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool met = true;
    for (const std::string kind : {"plain", "stamped"}) {
        const auto found = g_medians.find(kind);
        const auto convert = reporter.times.find("imagemagick_" + kind + "/real_time");
        if (found == g_medians.end() || found->second.capture <= 0 || found->second.floor <= 0 ||
            convert == reporter.times.end()) {
            std::printf("%s: comparison incomplete\n", kind.c_str());
            met = false;
            continue;
        }
        const double ours = found->second.capture, least = found->second.floor,
                     theirs = convert->second;
        const double toFloor = ours / least, toConvert = theirs / ours;
        std::printf("%s capture: %.2f ms (median), %.2fx its floor of %.2f ms (goal: at most "
                    "%.1fx): %s\n",
                    kind.c_str(), ours, toFloor, least, kFloorGoal,
                    toFloor <= kFloorGoal ? "met" : "NOT met");
        std::printf("%s capture: %.1fx faster than ImageMagick's %.1f ms (goal: at least %.0fx): "
                    "%s\n",
                    kind.c_str(), toConvert, theirs, kConvertGoal,
                    toConvert >= kConvertGoal ? "met" : "NOT met");
        met = met && toFloor <= kFloorGoal && toConvert >= kConvertGoal;
    }
    return met ? 0 : 2;
}
