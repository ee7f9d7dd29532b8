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

#include "CaptureBenchHost.h"
#include "ImageMagick.h"
#include "Median.h"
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
constexpr int kPairsPerConvert = 4;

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

// ImageMagick's convert cutting, stamping and setting the density of the
// same frame, read from a bitmap.
class Convert
{
public:
    Convert(QString folder, const QImage& frame, bool stamp)
        : m_folder(std::move(folder)), m_input(m_folder + QStringLiteral("/frame.bmp")),
          m_stamp(stamp)
    {
        writeBitmap(frame, m_input);
        const QRect hole = planCrop(benchGeometry(), frame.size())->photoRect;
        m_crop = QStringLiteral("%1x%2+%3+%4")
                     .arg(hole.width())
                     .arg(hole.height())
                     .arg(hole.x())
                     .arg(hole.y());
    }

    bool once()
    {
        ++m_serial;
        QStringList arguments{m_input, QStringLiteral("-crop"), m_crop, QStringLiteral("+repage")};
        if (m_stamp)
            arguments << QStringLiteral("-font") << QStringLiteral("DejaVu-Sans")
                      << QStringLiteral("-pointsize") << QStringLiteral("16")
                      << QStringLiteral("-fill") << QStringLiteral("red")
                      << QStringLiteral("-annotate") << QStringLiteral("+4+115")
                      << stampText(m_serial);
        arguments << QStringLiteral("-units") << QStringLiteral("PixelsPerInch")
                  << QStringLiteral("-density") << QStringLiteral("300")
                  << m_folder + QStringLiteral("/S%1.jpg").arg(m_serial);
        return runConvert(arguments);
    }

private:
    QString m_folder;
    QString m_input;
    QString m_crop;
    bool m_stamp;
    int m_serial = 0;
};

struct Medians
{
    double capture = 0;
    double floor = 0;
    double convert = 0;
};
std::map<std::string, Medians> g_medians; // by kind, in milliseconds

// Captures, their floor and ImageMagick's command taken in turns, so that all
// three meet the same load on the processor and the disk; each is timed on
// its own and their medians are compared. A few captures and floors follow
// each command, whose process start leaves the caches cold for the first.
void sideBySide(benchmark::State& state, const std::string& kind, bool stamp)
{
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    };
    test::TempStation station;
    QDir().mkpath(station.file(QStringLiteral("tmp")));
    configureBenchCapture(station, stamp);
    test::FakeDialogs dialogs;
    BenchHost host;
    runCapture(host, settings()); // the camera starts and the history database is made
    const QImage frame = host.control.grabFrame();
    Floor floor(station.file(QStringLiteral("floor")), frame, stamp);
    QDir().mkpath(station.file(QStringLiteral("convert")));
    Convert convert(station.file(QStringLiteral("convert")), frame, stamp);
    std::vector<double> captures, floors, converts;
    for (auto _ : state) {
        for (int i = 0; i < kPairsPerConvert; ++i) {
            const Clock::time_point start = Clock::now();
            runCapture(host, settings());
            const Clock::time_point captured = Clock::now();
            floor.once();
            captures.push_back(ms(captured - start));
            floors.push_back(ms(Clock::now() - captured));
        }
        const Clock::time_point start = Clock::now();
        if (!convert.once()) {
            state.SkipWithError("convert failed");
            return;
        }
        converts.push_back(ms(Clock::now() - start));
    }
    if (!dialogs.boxes.isEmpty()) {
        state.SkipWithError(qPrintable(dialogs.boxes.first().text));
        return;
    }
    if (QDir(settings().SaveCatalogue()).entryList(QDir::Files).size() <
        qsizetype(state.iterations()) * kPairsPerConvert + 1) {
        state.SkipWithError("photos missing");
        return;
    }
    const Medians m{median(captures), median(floors), median(converts)};
    state.counters["capture_ms"] = m.capture;
    state.counters["floor_ms"] = m.floor;
    state.counters["convert_ms"] = m.convert;
    g_medians[kind] = m;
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
            ("capture_floor_convert_" + kind).c_str(),
            [kind, stamp](benchmark::State& s) { sideBySide(s, kind, stamp); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(3.0);
    }

    benchmark::ConsoleReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool met = true;
    for (const std::string kind : {"plain", "stamped"}) {
        const auto found = g_medians.find(kind);
        if (found == g_medians.end() || found->second.capture <= 0 || found->second.floor <= 0) {
            std::printf("%s: comparison incomplete\n", kind.c_str());
            met = false;
            continue;
        }
        const Medians& m = found->second;
        const double toFloor = m.capture / m.floor, toConvert = m.convert / m.capture;
        std::printf("%s capture: %.2f ms (median), %.2fx its floor of %.2f ms (goal: at most "
                    "%.1fx): %s\n",
                    kind.c_str(), m.capture, toFloor, m.floor, kFloorGoal,
                    toFloor <= kFloorGoal ? "met" : "NOT met");
        std::printf("%s capture: %.1fx faster than ImageMagick's %.1f ms (goal: at least %.0fx): "
                    "%s\n",
                    kind.c_str(), toConvert, m.convert, kConvertGoal,
                    toConvert >= kConvertGoal ? "met" : "NOT met");
        met = met && toFloor <= kFloorGoal && toConvert >= kConvertGoal;
    }
    return met ? 0 : 2;
}
