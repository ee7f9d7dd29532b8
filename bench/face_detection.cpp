// Face detection on the live picture: the detector's time on one 640 × 480
// camera picture (one core), and the live picture's frame rate and processor
// use with the guidance off and on, on a still-picture camera showing a
// portrait. Goals: detection within 15 ms; live with detection within 25 %
// of one core, at the frame rate it has without.
//
//   bench_face_detection [seconds]

#include "LivePictureRun.h"
#include "capture/FaceGuide.h"
#include "capture/FaceTracker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kelvora;

namespace {

const QString kPortrait =
    QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png");

// The guidance with its frame, as the capture window has them.
std::shared_ptr<void> guide(QWidget& window, VideoCaptureControl& control)
{
    auto* frame = new QWidget(&window);
    frame->setGeometry(205, 85, 240, 320);
    return std::make_shared<FaceGuidance>(
        &control,
        [&window, &control, frame] {
            return CaptureGeometry{window.size(), control.geometry(), frame->geometry(), 0};
        },
        [frame](QPoint p) { frame->move(p); });
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    if (!QFileInfo::exists(kPortrait)) {
        std::printf("the portrait %s is missing (package python3-skimage)\n",
                    qPrintable(kPortrait));
        return 1;
    }
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(150, 150, 150));
    {
        QPainter p(&picture);
        p.drawImage(QRect(100, 0, 480, 480), QImage(kPortrait));
    }
    QTemporaryDir dir;
    const QString still = dir.filePath(QStringLiteral("portrait.png"));
    picture.save(still);

    try {
        const FaceDetector detector;
        std::vector<double> times;
        qsizetype faces = 0;
        for (int i = 0; i < 41; ++i) {
            QElapsedTimer t;
            t.start();
            faces = detector.faces(picture).size();
            times.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        std::printf("detection on 640 x 480: %.1f ms median, %.1f ms worst, %lld face(s) "
                    "(goal: within 15 ms)\n",
                    times[times.size() / 2], times.back(), static_cast<long long>(faces));

        const LiveRun plain = measureLive(still, seconds, {});
        const LiveRun guided = measureLive(still, seconds, guide);
        std::printf("live without detection: %.1f frames per second, %.1f %% of one core\n",
                    plain.fps, plain.share * 100.0);
        std::printf("live with detection:    %.1f frames per second, %.1f %% of one core "
                    "(goal: within 25 %%)\n",
                    guided.fps, guided.share * 100.0);
    } catch (const std::exception& e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
