// The backdrop replaced on a 295 × 413 ID photo, on one core: the median and
// slowest time per photo over the plain, gradient and creased backdrops,
// with and without the face search. Goal: at most 150 ms per photo.
//
//   bench_backdrop_replace [rounds]

#include "capture/Backdrop.h"
#include "capture/FaceGuide.h"
#include "capture/tests/Portrait.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kelvora;

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    if (!QFileInfo::exists(test::kPortrait)) {
        std::printf("the portrait %s is missing (package python3-skimage)\n",
                    qPrintable(test::kPortrait));
        return 1;
    }
    // The detector keeps the vision library to one thread.
    const FaceDetector detector;
    const QRgb blue = qRgb(67, 142, 219);
    std::vector<double> replaceOnly, withSearch;
    for (const test::Backdrop kind :
         {test::Backdrop::Plain, test::Backdrop::Gradient, test::Backdrop::Creased}) {
        const QImage photo = test::backdropScene(kind).photo;
        const QList<QRect> faces = detector.faces(photo);
        if (faces.isEmpty()) {
            std::printf("no face found in the test photo\n");
            return 1;
        }
        replaceBackdrop(photo, faces.first(), blue); // warm-up: first allocations
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer t;
            t.start();
            const BackdropResult r = replaceBackdrop(photo, faces.first(), blue);
            replaceOnly.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            const BackdropResult s = replaceBackdrop(photo, detector, blue);
            withSearch.push_back(double(t.nsecsElapsed()) / 1e6);
            if (r.verdict != BackdropVerdict::Replaced || s.verdict != BackdropVerdict::Replaced) {
                std::printf("the backdrop was not replaced\n");
                return 1;
            }
        }
    }
    auto report = [](const char* what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("%-28s median %6.1f ms  slowest %6.1f ms  (%zu photos)\n", what,
                    v[v.size() / 2], v.back(), v.size());
        return v.back();
    };
    report("backdrop replaced", replaceOnly);
    const double slowest = report("face found and replaced", withSearch);
    std::printf("goal: at most 150 ms per photo on one core: %s\n",
                slowest <= 150.0 ? "met" : "missed");
    return 0;
}
