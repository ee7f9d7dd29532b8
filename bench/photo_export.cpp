// Exporting the stored photos: 10,000 photos of 30 KB in the storage folder,
// exported without grading and graded into three levels, against `cp -r` of
// the same folder on the same disk. Goal: each export within 1.3 times the
// time of the copy. Each measurement runs five times, alternating with the
// copy; the medians are compared.
//
//   bench_photo_export [--photos N] [--folder PATH]

#include "Median.h"
#include "base/Messages.h"
#include "export/PhotoExport.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace kelvora;

namespace {

// A multiple of 4, as the random fill below writes kPhotoBytes / 4 = 7680 words of 32 bits.
constexpr int kPhotoBytes = 30 * 1024;
constexpr int kRuns = 5;
constexpr double kGoal = 1.3;

// Messages of a benchmark go nowhere; a failure is reported by its result.
class Quiet final : public OperatorMessages
{
public:
    // Records only the last text and answers Ok to every message, so nothing waits for an operator
    // during a run.
    MsgAnswer message(MsgIcon, const QString&, const QString& text, MsgButtons) override
    {
        last = text;
        return MsgAnswer::Ok;
    }
    QString last;
};

// Names run P000000.jpg, P000001.jpg and so on, zero-padded to six digits, and the first failed
// open or short write ends the process.
void makePhotos(const QString& folder, int count)
{
    QDir().mkpath(folder);
    // One buffer is reused and refilled with new random bytes for each photo.
    QByteArray bytes(kPhotoBytes, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        // Random bytes, as a JPEG is: nothing to compress or share.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                              kPhotoBytes / 4);
        QFile f(folder + QStringLiteral("/P%1.jpg").arg(i, 6, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != kPhotoBytes) {
            std::fprintf(stderr, "cannot write the photos\n");
            std::exit(1);
        }
    }
}

// Returns the elapsed milliseconds; a failed action ends the process with status 1, so no time
// from a failed run enters a median.
double timed(const std::function<bool()>& action)
{
    QElapsedTimer timer;
    timer.start();
    if (!action()) {
        std::fprintf(stderr, "a run failed\n");
        std::exit(1);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// Succeeds only when cp exits with 0.
bool copyWithCp(const QString& from, const QString& to)
{
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), from, to}) == 0;
}

// Counts as success only when no failure is reported and every photo the prepared job counted was
// exported; a failure's text is kept in quiet.last, and a job that cannot be prepared gives false.
bool exportTo(const QString& to, bool graded, Quiet& quiet)
{
    ExportRequest request;
    request.folder = to;
    if (graded) {
        request.graded = true;
        request.rulesConfirmed = true;
        request.rules = GradingRules(3);
        for (int level = 1; level <= 3; ++level)
            request.rules.setLevel(level, 2);
    }
    const std::optional<PhotoExport> job = PhotoExport::prepare(settings(), request);
    if (!job)
        return false;
    const PhotoExportResult result = job->run();
    if (result.failed)
        quiet.last = *result.failed;
    return !result.failed && result.exported == job->count();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int photos = 10000;
    QString base;
    const QStringList args = app.arguments();
    // A flag is read only when a value follows it, so a trailing flag is ignored.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--photos"))
            photos = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--folder"))
            base = args[i + 1];
    }
    // Placing the folder under --folder keeps the photos and the copies on the disk the caller
    // chooses.
    QTemporaryDir dir(base.isEmpty() ? QDir::tempPath() + QStringLiteral("/photo-export-XXXXXX")
                                     : base + QStringLiteral("/photo-export-XXXXXX"));
    const QString store = dir.filePath(QStringLiteral("photos"));
    makePhotos(store, photos);

    Quiet quiet;
    // The export's messages go to Quiet during the runs, and the hook is cleared after them.
    setMessages(&quiet);
    AppSettings& s = settings();
    s.EndSaveFlag = true;
    s.PhotoSaveFlag = QStringLiteral("F");
    s.SaveCatalogue() = store;
    s.PhotoSaveFileLastName = QStringLiteral(".jpg");

    std::vector<double> cp, plain, graded;
    const QString target = dir.filePath(QStringLiteral("target"));
    // The copy and both exports take turns in every run, and the target is removed after each one,
    // so every measurement starts with no target and meets the same disk state.
    for (int run = 0; run < kRuns; ++run) {
        cp.push_back(timed([&] { return copyWithCp(store, target); }));
        QDir(target).removeRecursively();
        plain.push_back(timed([&] { return exportTo(target, false, quiet); }));
        QDir(target).removeRecursively();
        graded.push_back(timed([&] { return exportTo(target, true, quiet); }));
        QDir(target).removeRecursively();
    }
    setMessages(nullptr);

    // For example, a copy median of 2000 ms means both exports must take at most 2600 ms to meet
    // the goal.
    const double c = median(cp), p = median(plain), g = median(graded);
    const bool met = p <= kGoal * c && g <= kGoal * c;
    std::printf("%d photos of %d KB, median of %d runs\n", photos, kPhotoBytes / 1024, kRuns);
    std::printf("cp -r:                  %8.1f ms\n", c);
    std::printf("export, not graded:     %8.1f ms  (%.2f x cp -r)\n", p, p / c);
    std::printf("export, 3 levels:       %8.1f ms  (%.2f x cp -r)\n", g, g / c);
    std::printf("goal: each export within %.1f x cp -r: %s\n", kGoal, met ? "met" : "NOT met");
    return 0;
}
