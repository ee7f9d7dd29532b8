// A class's print sheets saved as PDF: 3,000 pupils, each with a stored
// one-inch JPEG photo at 300 dpi, laid out on A4. Goal: the peak memory of
// the process stays under 300 MB, the photos being read and painted one at
// a time. Prints the peak memory, the time and the size of the PDF.
//
//   bench_print_sheets [--photos N]

#include "BenchSources.h"
#include "PeakMemory.h"
#include "datasource/ConnectionString.h"
#include "export/PrintSheet.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

using namespace kelvora;

namespace {

constexpr long kGoalKiB = 300 * 1024;

// A photo as a camera gives one: noise on a gradient, so that the JPEG and
// the PDF's copy of it are as large as a real face's.
QByteArray photoBytes()
{
    QImage photo(295, 413, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            const int n = int(random.bounded(48));
            line[x] = qRgb(120 + x / 4 + n, 90 + y / 5 + n, 140 + n);
        }
    }
    photo.setDotsPerMeterX(11811);
    photo.setDotsPerMeterY(11811);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPG", 90);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int pupils = 3000;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--photos")); i > 0 && i + 1 < args.size())
        pupils = args[i + 1].toInt();

    QTemporaryDir station;
    const QString roster = station.filePath(QStringLiteral("roster.db"));
    if (!makeSqliteRoster(roster, pupils, QStringLiteral("NULL"), QStringLiteral("NULL")))
        return 1;
    const QString photos = station.filePath(QStringLiteral("photos"));
    QDir().mkpath(photos);
    const QByteArray bytes = photoBytes();
    for (int i = 1; i <= pupils; ++i) {
        QFile f(photos + QStringLiteral("/S%1.jpg").arg(i, 6, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write the photos\n");
            return 1;
        }
    }
    AppSettings& s = settings();
    bindBenchRoster(s, db::sqliteConnectionString(roster));
    s.PhotoSaveFlag = QStringLiteral("F");
    s.SaveCatalogue() = photos;
    s.SaveFormat() = QStringLiteral("JPEG 文件交换格式(*.jpg)");
    s.PhotoSaveFileLastName = QStringLiteral(".jpg");

    SheetChoice choice;
    choice.onePerson = false;
    const QString pdf = station.filePath(QStringLiteral("sheets.pdf"));
    const long before = peakKilobytes();
    QElapsedTimer timer;
    timer.start();
    const SheetEnd end = writeClassPdf(s, choice, pdf, {}, {});
    const qint64 ms = timer.elapsed();
    const long peak = peakKilobytes();
    if (end != SheetEnd::Painted) {
        std::fprintf(stderr, "the sheets were not painted (%d)\n", int(end));
        return 1;
    }
    std::printf("%d photos of %lld bytes on A4: %.1f s, PDF %.1f MB\n", pupils,
                static_cast<long long>(bytes.size()), ms / 1000.0,
                QFileInfo(pdf).size() / 1048576.0);
    std::printf("peak memory: %.1f MB before the sheets, %.1f MB with them (goal: under %ld MB): "
                "%s\n",
                before / 1024.0, peak / 1024.0, kGoalKiB / 1024,
                peak < kGoalKiB ? "met" : "missed");
    return peak < kGoalKiB ? 0 : 1;
}
