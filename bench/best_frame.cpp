// The best picture of the moment of a press, in two figures:
//  - press to stored with BestFrame on against off: the median of 15
//    captures each, taken in turns, from a 640 × 480 camera sending a
//    portrait 30 times a second, the check before storing on in both, a
//    240 × 320 hole. On waits the 0.2 s after the press by definition: the
//    goal is on within off + 0.2 s + 40 ms, the work of choosing beyond the
//    wait;
//  - the bytes the ring of last pictures holds from a 1280 × 720 camera at
//    30 pictures a second. Goal: within 32 MB.
// The landmarks' time per face is bench_eye_landmarks'.
//
//   bench_best_frame

#include "CaptureBenchHost.h"
#include "Median.h"
#include "PeakMemory.h"
#include "capture/CaptureDevice.h"
#include "capture/FaceGuide.h"
#include "capture/FrameRing.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/SequenceCamera.h"
#include "testsupport/TempStation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace kelvora;

namespace {

constexpr int kCaptures = 15;
constexpr double kGoalMs = 40.0;
constexpr double kBudgetMb = 32.0;

void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A portrait with its face in the middle of the hole's target zone.
QImage portraitScene(const QString& portrait)
{
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(QColor(150, 150, 150));
    // The portrait's face box (174, 66, 99 × 99) drawn 140 wide at (323, 251).
    const double scale = 140.0 / 99.0;
    const QPointF origin = QPointF(323, 251) - QPointF(223.5, 115.5) * scale;
    QPainter(&picture).drawImage(QRectF(origin, QSizeF(512, 512) * scale), QImage(portrait));
    return picture;
}

bool pressToStored(const QString& portrait)
{
    test::TempStation station;
    QDir().mkpath(station.file(QStringLiteral("tmp")));
    configureBenchCapture(station, false);
    AppSettings& s = settings();
    s.ProofreadFrameWidth = 240;
    s.ProofreadFrameHeight = 320;
    s.Face.FaceCheck = qint16(FaceCheckMode::Ask);
    test::FakeDialogs dialogs;
    const ScopedCameraFactory factory(
        [](const CameraChoice&) { return std::make_unique<test::SequenceCamera>(); });
    test::SequenceCamera::play({{portraitScene(portrait), 0}});
    BenchHost host;
    host.geometry.frameRect = QRect(201, 81, 248, 328);
    host.control.resize(640, 480);
    host.control.show();
    readEyesAhead();
    sharedEyes();

    using Clock = std::chrono::steady_clock;
    // Processor time of the whole process: the work, whatever the load.
    const auto cpuMs = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    std::vector<double> off, on, offWork, onWork;
    for (int i = -2; i < kCaptures; ++i) {
        for (const bool best : {false, true}) {
            s.Quality.BestFrame = best;
            host.control.setKeepRecent(best);
            idle(500); // the ring fills as in front of a subject
            const Clock::time_point start = Clock::now();
            const double startWork = cpuMs();
            runCapture(host, s);
            const double work = cpuMs() - startWork;
            const double ms =
                std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (i >= 0) {
                (best ? on : off).push_back(ms);
                (best ? onWork : offWork).push_back(work);
            }
        }
    }
    if (!dialogs.boxes.isEmpty()) {
        std::printf("a box came up: %s\n", qPrintable(dialogs.boxes.first().text));
        return false;
    }
    const double added = median(on) - median(off) - kAfterPressMs;
    std::printf("press to stored, 640 × 480: off %.1f ms, on %.1f ms (medians of %d); the choice "
                "adds %.1f ms beyond the %d ms wait (goal: within %.0f ms)\n",
                median(off), median(on), kCaptures, added, kAfterPressMs, kGoalMs);
    std::printf("processor time of a capture: off %.1f ms, on %.1f ms (the pictures judged, the "
                "live picture meanwhile)\n",
                median(offWork), median(onWork));
    return added <= kGoalMs;
}

bool ringMemory()
{
    const long before = peakKilobytes();
    FrameRing ring;
    const QImage frame(1280, 720, QImage::Format_RGB32);
    const FrameRing::Clock::time_point start = FrameRing::Clock::now();
    qint64 most = 0;
    for (int i = 0; i < 90; ++i) {
        QImage picture = frame.copy(); // every picture a buffer of its own
        picture.fill(QColor(i, i, i));
        ring.add(picture, start + std::chrono::microseconds(i * 33333));
        most = std::max(most, ring.bytes());
    }
    const double mb = double(most) / (1024.0 * 1024.0);
    std::printf("ring at 1280 × 720, 30 pictures a second: at most %.1f MB held (%lld pictures; "
                "goal: within %.0f MB); peak memory grew %.1f MB\n",
                mb, most / frame.sizeInBytes(), kBudgetMb,
                double(peakKilobytes() - before) / 1024.0);
    return mb <= kBudgetMb;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString portrait =
        QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png");
    if (!QFileInfo::exists(portrait)) {
        std::printf("the portrait (python3-skimage) is missing\n");
        return 1;
    }
    const bool memory = ringMemory();
    const bool time = pressToStored(portrait);
    return memory && time ? 0 : 1;
}
