// Cropping, stamping and converting a 640 × 480 grabbed frame into a
// 295 × 413 JPEG at 300 dpi, in process and with ImageMagick's convert, in
// one run; prints how many times faster the in-process path is.

#include "ImageMagick.h"
#include "KeepingReporter.h"
#include "capture/ImageFiles.h"
#include "capture/PhotoConverter.h"

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace kelvora;

namespace {

// A smooth test frame in which each channel climbs with position and stays in range, for example
// red runs from 120 at x = 0 to 120 + 639 / 8 = 199 at the right edge, and blue reaches at most 80
// + (639 + 479) / 16 = 149.
QImage frame640()
{
    QImage picture(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            picture.setPixel(x, y, qRgb(120 + x / 8, 90 + y / 6, 80 + (x + y) / 16));
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    // Uses the offscreen platform only when the caller has not chosen one, so the benchmark runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Lets the benchmark library take its own command-line flags before any benchmark is
    // registered.
    benchmark::Initialize(&argc, argv);

    // Holds the input bitmap and every output of both benchmarks, and is removed when main
    // returns.
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString input = dir.filePath(QStringLiteral("in.bmp"));
    writeBitmap(frame640(), input);

    // What the capture does: cut the frame's hole out to a bitmap, then stamp
    // and convert it.
    benchmark::RegisterBenchmark("in_process", [&](benchmark::State& state) {
        for (auto _ : state) {
            // The source is read again on every iteration, so reading is timed too, and it is cut
            // to the same 295 × 413 rectangle at (100, 30) that the convert arguments name.
            const QImage photo = readPicture(input).copy(100, 30, 295, 413);
            writeBitmap(photo, dir.filePath(QStringLiteral("TmpPhotoBMP.bmp")));
            // A new converter is built and configured on every iteration, so its setup is part of
            // the measured time.
            PhotoConverter c;
            c.setSourceFolder(folder);
            c.setSourceName(QStringLiteral("TmpPhotoBMP"));
            c.setSourceFormat(QStringLiteral("bmp"));
            c.setTargetFolder(folder);
            c.setTargetName(QStringLiteral("TmpPhotoResult"));
            c.setTargetFormat(QStringLiteral("jpg"));
            c.setStampText(QStringLiteral("S17"));
            c.setStampFontName(QStringLiteral("DejaVu Sans"));
            c.setStampFontSize(QStringLiteral("15")); // 20 pixels, as -pointsize 20 at 72 dpi
            c.setStampColor(0x0000ff);
            c.setStampLeft(10);
            c.setStampTop(10);
            c.setDpiX(300);
            c.setDpiY(300);
            // The stamp is drawn before the conversion, in the same order as the convert command,
            // where -annotate comes before the density and the output file.
            c.DrawStamp();
            c.ConvertPhoto();
        }
    })->Unit(benchmark::kMillisecond);

    // The same crop, stamp and 300 dpi density as the in-process path, with +repage dropping the
    // crop's page offset; out.jpg is overwritten on each run.
    const QStringList arguments{input,
                                QStringLiteral("-crop"),
                                QStringLiteral("295x413+100+30"),
                                QStringLiteral("+repage"),
                                QStringLiteral("-font"),
                                QStringLiteral("DejaVu-Sans"),
                                QStringLiteral("-fill"),
                                QStringLiteral("red"),
                                QStringLiteral("-pointsize"),
                                QStringLiteral("20"),
                                QStringLiteral("-annotate"),
                                QStringLiteral("+10+30"),
                                QStringLiteral("S17"),
                                QStringLiteral("-units"),
                                QStringLiteral("PixelsPerInch"),
                                QStringLiteral("-density"),
                                QStringLiteral("300"),
                                dir.filePath(QStringLiteral("out.jpg"))};
    benchmark::RegisterBenchmark("imagemagick_convert", [&](benchmark::State& state) {
        for (auto _ : state) {
            // The loop stops at the first failed convert run and the benchmark is marked with an
            // error.
            if (!runConvert(arguments)) {
                state.SkipWithError("convert failed");
                break;
            }
        }
    })->Unit(benchmark::kMillisecond);

    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ours = reporter.times.find("in_process");
    const auto theirs = reporter.times.find("imagemagick_convert");
    // Either time missing, or a zero in-process time that would make the division meaningless,
    // ends the run with status 1.
    if (ours == reporter.times.end() || theirs == reporter.times.end() || ours->second <= 0) {
        std::printf("comparison incomplete\n");
        return 1;
    }
    // For example 50 ms for convert and 8 ms in process give 6.25, so the goal is met and the exit
    // status is 0, while a ratio under 5 exits with 2.
    const double ratio = theirs->second / ours->second;
    std::printf("in-process is %.1fx faster than ImageMagick (goal: at least 5x): %s\n", ratio,
                ratio >= 5.0 ? "met" : "NOT met");
    return ratio >= 5.0 ? 0 : 2;
}
