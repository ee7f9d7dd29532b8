// Card codes on the live picture: the reader's time on one 640 × 480 camera
// picture (one core) with a QR code, a linear code and no code at all, and
// the live picture's frame rate and processor use with reading off and on,
// on a still-picture camera showing a card. Goals: reading within 30 ms;
// live with reading within 25 % of one core, at the frame rate it has
// without.
//
//   bench_card_codes [seconds]

#include "LivePictureRun.h"
#include "capture/CardCodes.h"
#include "capture/tests/CardPictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace kelvora;

namespace {

// The reader on the live picture, counting the codes it reads.
std::shared_ptr<void> reading(VideoCaptureControl& control, int& codes)
{
    auto reader = std::make_shared<CardCodeReader>([&codes](const QString&) { ++codes; });
    QObject::connect(&control, &VideoCaptureControl::framePainted, &control,
                     [&control, r = std::weak_ptr<CardCodeReader>(reader)] {
                         if (const auto live = r.lock())
                             live->offer(control.livePicture());
                     });
    return reader;
}

void timeReading(const char* what, const QImage& picture)
{
    std::vector<double> times;
    QString code;
    for (int i = 0; i < 41; ++i) {
        QElapsedTimer t;
        t.start();
        code = readCardCode(picture);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("reading %s: %.1f ms median, %.1f ms worst, read \"%s\" (goal: within 30 ms)\n",
                what, times[times.size() / 2], times.back(), qPrintable(code));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    const QImage qr = test::cardPicture(QStringLiteral("S000123"));
    timeReading("a QR code", qr);
    timeReading("a linear code",
                test::cardPicture(QStringLiteral("S000123"), ZXing::BarcodeFormat::Code128));
    QImage plain(640, 480, QImage::Format_RGB32);
    plain.fill(QColor(120, 120, 120));
    timeReading("no code", plain);

    QTemporaryDir dir;
    const QString still = dir.filePath(QStringLiteral("card.png"));
    qr.save(still);
    int codes = 0;
    const LiveRun off = measureLive(still, seconds, {});
    const LiveRun on = measureLive(still, seconds, [&](QWidget&, VideoCaptureControl& control) {
        return reading(control, codes);
    });
    std::printf("live without reading: %.1f frames per second, %.1f %% of one core\n", off.fps,
                off.share * 100.0);
    std::printf("live with reading:    %.1f frames per second, %.1f %% of one core, %d codes read "
                "(goal: within 25 %%)\n",
                on.fps, on.share * 100.0, codes);
    return 0;
}
