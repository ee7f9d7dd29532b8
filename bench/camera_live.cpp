// Opens a live camera picture (the synthetic camera unless a source is named)
// and reports the time from showing it to the first painted frame, the frames
// painted per second and the processor time used, with the share that the
// source alone uses when nothing is shown.
//
//   bench_camera_live [seconds] [source]    e.g. bench_camera_live 10 device:/dev/video0

#include "LivePictureRun.h"
#include "capture/CaptureDevice.h"
#include "capture/VideoCaptureControl.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

using namespace kelvora;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    const CameraChoice choice = argc > 2 ? CameraChoice::fromText(QString::fromLocal8Bit(argv[2]))
                                         : CameraChoice::synthetic();
    std::printf("source: %s, platform: %s\n", qPrintable(choice.text()),
                qPrintable(QGuiApplication::platformName()));

    try {
        // The source alone: what producing the pictures costs without showing them.
        double sourceShare = 0.0;
        {
            auto device = openCamera(choice);
            device->start();
            device->grabFrame();
            const double cpu = processSeconds();
            QElapsedTimer wall;
            wall.start();
            runFor(seconds * 1000);
            sourceShare = (processSeconds() - cpu) / (double(wall.elapsed()) / 1000.0);
            device->stop();
        }

        QWidget window;
        window.resize(650, 490);
        auto* control = new VideoCaptureControl(&window);
        control->setGeometry(5, 5, 640, 480);
        control->useCamera(choice);
        QElapsedTimer opened;
        qint64 firstFrameMs = -1;
        QObject::connect(control, &VideoCaptureControl::framePainted, control, [&] {
            if (firstFrameMs < 0)
                firstFrameMs = opened.elapsed();
        });
        opened.start();
        window.show();
        while (firstFrameMs < 0 && opened.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (firstFrameMs < 0) {
            std::printf("no picture within 5 s\n");
            return 1;
        }

        const auto [fps, share] = measureShowing(*control, seconds);

        std::printf("first frame painted %lld ms after showing (goal: within 1000 ms)\n",
                    static_cast<long long>(firstFrameMs));
        std::printf("frames painted: %.1f per second\n", fps);
        std::printf("processor use while live: %.1f %% of one core "
                    "(source alone %.1f %%, showing %.1f %%; goal: under 15 %%)\n",
                    share * 100.0, sourceShare * 100.0, (share - sourceShare) * 100.0);
    } catch (const std::exception& e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
