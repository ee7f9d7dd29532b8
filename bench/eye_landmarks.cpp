// The eyes of a face: the time to place the landmarks in a face the detector
// found on a 640 × 480 camera picture (one core), and the time to read the
// model once. Goal: within 5 ms per face.
//
//   bench_eye_landmarks

#include "capture/FaceGuide.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace kelvora;

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QString portrait =
        QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png");
    if (!QFileInfo::exists(portrait) || EyeFinder::landmarkModelPath().isEmpty()) {
        std::printf("the portrait (python3-skimage) or the landmark model (libdlib-data) is "
                    "missing\n");
        return 1;
    }
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(150, 150, 150));
    QPainter(&picture).drawImage(QRect(100, 0, 480, 480), QImage(portrait));

    QElapsedTimer load;
    load.start();
    const EyeFinder eyes;
    const double loadMs = double(load.nsecsElapsed()) / 1e6;
    const FaceDetector detector;
    const QList<QRect> faces = detector.faces(picture);
    if (faces.isEmpty()) {
        std::printf("no face found in the picture\n");
        return 1;
    }
    // Processor time of this thread: the figure holds on a busy machine too.
    const auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    std::vector<double> times;
    EyeMeasures m;
    for (int i = 0; i < 101; ++i) {
        const double start = cpuMs();
        m = eyes.measure(picture, faces.first());
        times.push_back(cpuMs() - start);
    }
    std::sort(times.begin(), times.end());
    std::printf("model read in %.0f ms\n", loadMs);
    std::printf("landmarks of a %d px face (processor time): %.2f ms median, %.2f ms worst (goal: "
                "within 5 ms); "
                "eyes %.2f / %.2f open, roll %.1f°, %.0f px apart\n",
                faces.first().width(), times[times.size() / 2], times.back(), m.openLeft,
                m.openRight, m.rollDegrees(), m.eyeDistance());
    return 0;
}
