// A picture day at operator speed through the real capture window
// (offscreen): for each pupil a keyboard-wedge scanner types the card's code
// and Return, the pupil poses, the operator presses F9 and goes straight on
// to the next pupil. The preview hold is 1 s. Printed for each roster
// (SQLite and PostgreSQL, photos as files and in the record) with and
// without the best picture of the moment: pupils stored, lost and misfiled,
// and the station's own time per pupil, from the scan to the photo stored
// less the pose, median and worst (the day's first pupil, who waits for the
// photo modules to be read, apart).
// Goals: every pupil stored under their own code; median ≤ 0.15 s without
// the best picture and ≤ 0.45 s with it (its 0.2 s wait included); the worst
// ≤ 2 × the median.
//
// KELVORA_PG_PORT names the PostgreSQL server (also read: KELVORA_PG_HOST,
// KELVORA_PG_USER, KELVORA_PG_DB); without it only SQLite is measured.
//
//   bench_picture_day [--pupils N] [--pose MS]

#include "BenchSources.h"
#include "Median.h"
#include "capture/CameraChoice.h"
#include "capture/FaceGuide.h"
#include "capture/VideoCaptureControl.h"
#include "capture/fChildCatch.h"
#include "capture/tests/Portrait.h"
#include "datasource/Database.h"
#include "datasource/OwnDatabases.h"
#include "datasource/RecordSet.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/FakeSound.h"
#include "testsupport/TempStation.h"
#include "testsupport/WedgeScanner.h"
#include "ui/WorkingFiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace kelvora;

namespace {

constexpr double kGoalPlain = 150.0;
constexpr double kGoalBest = 450.0;

QString pupil(int i)
{
    return QStringLiteral("S%1").arg(i + 1, 6, 10, QLatin1Char('0'));
}

void waitFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

template <typename Ready> bool waitUntil(Ready ready, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!ready()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

// The history's rows so far, read straight from its file.
class HistoryCount
{
public:
    explicit HistoryCount(const QString& file)
    {
        sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~HistoryCount() { sqlite3_close(m_db); }
    HistoryCount(const HistoryCount&) = delete;
    HistoryCount& operator=(const HistoryCount&) = delete;
    int rows() const
    {
        sqlite3_stmt* st = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(m_db, "SELECT COUNT(*) FROM tab_history", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return n;
    }
    // Its names in the order written.
    QStringList names() const
    {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT StoreName FROM tab_history ORDER BY rowid", -1, &st,
                               nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* m_db = nullptr;
};

struct Outcome
{
    int stored = 0;
    int lost = 0;
    int misfiled = 0;
    int told = 0;              // keys said and not carried out
    std::vector<double> times; // from the second pupil on
    double first = 0.0;        // the day's first pupil reads the photo modules
    int worstPupil = -1;       // counted from 0
};

// One picture day on the roster bound now.
Outcome pictureDay(const test::TempStation& station, int pupils, int poseMs, bool inRecord,
                   bool bestFrame)
{
    AppSettings& s = settings();
    s.PhotoSaveFlag = inRecord ? QStringLiteral("D") : QStringLiteral("F");
    s.Quality.BestFrame = bestFrame;
    s.Face.FaceCheck = qint16(bestFrame ? FaceCheckMode::Ask : FaceCheckMode::Off);
    QDir(station.file(QStringLiteral("photos"))).removeRecursively();
    {
        db::Connection c;
        c.open(db::historyConnectionString());
        c.execute(QStringLiteral("DELETE FROM tab_history"));
    }
    test::FakeDialogs dialogs;
    test::FakeSound sound;
    auto* window = new fChildCatch(nullptr, nullptr);
    window->show();
    if (bestFrame && QFileInfo::exists(test::kPortrait)) {
        const QString still = station.file(QStringLiteral("portrait.png"));
        test::scene({{QPointF(323, 251), 140.0}}).save(still);
        window->videoControl()->useCamera(CameraChoice::file(still));
    } else {
        window->videoControl()->useCamera(CameraChoice::synthetic({640, 480, 30, 1}));
    }
    auto* capture = window->findChild<QPushButton*>(QStringLiteral("captureButton"));
    auto* preview = window->findChild<QLabel*>(QStringLiteral("previewPicture"));
    auto* number = window->findChild<QLineEdit*>(QStringLiteral("jumpNumber"));
    window->findChild<QPushButton*>(QStringLiteral("soundSwitch"))->click();
    window->findChild<QPushButton*>(QStringLiteral("videoSwitch"))->click();
    waitUntil([&] { return capture->isEnabled(); }, 30000);

    const HistoryCount history(station.file(QStringLiteral("data/History.db")));
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> scanned;  // when each pupil's card was scanned
    std::vector<qint64> posed;    // how long each pupil posed
    std::vector<qint64> storedAt; // when each row of the history came
    const auto note = [&] {
        const int rows = history.rows();
        while (int(storedAt.size()) < rows)
            storedAt.push_back(clock.elapsed());
    };
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, note);
    watch.start();
    for (int i = 0; i < pupils; ++i) {
        scanned.push_back(clock.elapsed());
        test::scanCard(pupil(i), number);
        const qint64 poseStart = clock.elapsed();
        waitFor(poseMs);
        posed.push_back(clock.elapsed() - poseStart);
        QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
        QApplication::sendEvent(window, &f9);
    }
    waitUntil(
        [&] { return capture->isEnabled() && !preview->isVisible() && history.rows() >= pupils; },
        10000);
    watch.stop();
    note();

    Outcome o;
    const QStringList names = history.names();
    o.stored = int(names.size());
    for (int i = 0; i < pupils; ++i) {
        const bool here = i < names.size();
        if (!here) {
            ++o.lost;
            continue;
        }
        // The history names the file, or the record by its first field.
        if (!names[i].contains(pupil(i)))
            ++o.misfiled;
        else if (i < int(storedAt.size())) {
            const double t = double(storedAt[size_t(i)] - scanned[size_t(i)] - posed[size_t(i)]);
            if (i == 0) {
                o.first = t;
                continue;
            }
            if (o.times.empty() || t > *std::max_element(o.times.begin(), o.times.end()))
                o.worstPupil = i;
            o.times.push_back(t);
        }
    }
    o.told = int(sound.played.count(station.file(QStringLiteral("tmp/ErrorSoundTmp.wav"))));
    window->findChild<QPushButton*>(QStringLiteral("videoSwitch"))->click();
    waitUntil([&] { return window->videoTag() == QLatin1String("Close"); }, 5000);
    delete window;
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int pupils = 500;
    int poseMs = 300;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--pupils"))
            pupils = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--pose"))
            poseMs = args[i + 1].toInt();
    }

    test::TempStation station;
    qputenv("KELVORA_CAMERA", "synthetic");
    UnpackWorkingFiles();
    const ScopedCaptureTimings instant{{0, 0, 0}};
    resetSettings();
    AppSettings& s = settings();
    s.ProofreadFrameGap = 4;
    s.ProofreadFrameWidth = 240;
    s.ProofreadFrameHeight = 320;
    s.CapWidth = 640;
    s.CapHeight = 480;
    s.OptionQuick = true;
    s.CExec = 0x78; // F9
    s.OptionEzToPicTime = 1000;
    s.OptionCover = false;
    s.EndSaveFlag = true;
    s.PhotoTextFlag = QStringLiteral("F");
    s.SaveCatalogue() = station.file(QStringLiteral("photos"));
    s.SaveFormat() = QStringLiteral("JPEG 文件交换格式(*.jpg)");
    s.PhotoWidthDPI = s.PhotoHeightDPI = 300;
    s.Scan.ScanFind = true;

    struct Source
    {
        const char* name;
        QString connStr;
    };
    QList<Source> sources;
    const QString file = station.file(QStringLiteral("roster.db"));
    if (!makeSqliteRoster(file, pupils, QStringLiteral("NULL"), QStringLiteral("NULL")))
        return 1;
    sources << Source{"SQLite", QStringLiteral("DRIVER={SQLite3};Database=") + file};
    if (!qEnvironmentVariableIsEmpty("KELVORA_PG_PORT"))
        sources << Source{"PostgreSQL",
                          makePostgresRoster(QStringLiteral("学生名单"), pupils,
                                             QStringLiteral("NULL"), QStringLiteral("NULL"))};
    else
        std::printf("KELVORA_PG_PORT is not set: PostgreSQL is not measured\n");

    std::printf("%d pupils, pose %d ms, preview hold 1 s\n", pupils, poseMs);
    bool met = true;
    for (const Source& source : sources) {
        for (const bool inRecord : {false, true}) {
            for (const bool bestFrame : {false, true}) {
                bindBenchRoster(s, source.connStr);
                if (inRecord) {
                    db::Connection c;
                    c.open(source.connStr);
                    c.execute(QStringLiteral("UPDATE 学生名单 SET 照片 = NULL, 扩展名 = NULL"));
                }
                const Outcome o = pictureDay(station, pupils, poseMs, inRecord, bestFrame);
                const double med = median(o.times);
                const double worst =
                    o.times.empty() ? 0.0 : *std::max_element(o.times.begin(), o.times.end());
                const double goal = bestFrame ? kGoalBest : kGoalPlain;
                const bool ok = o.stored == pupils && o.lost == 0 && o.misfiled == 0 &&
                                med <= goal && worst <= 2 * med;
                met = met && ok;
                std::printf("%-10s %-7s %-10s stored %d/%d, lost %d, misfiled %d, told %d; "
                            "station time per pupil: median %.0f ms, worst %.0f ms (pupil %d), "
                            "first pupil %.0f ms (goal %.0f ms, worst 2x): %s\n",
                            source.name, inRecord ? "record" : "files",
                            bestFrame ? "best frame" : "plain", o.stored, pupils, o.lost,
                            o.misfiled, o.told, med, worst, o.worstPupil + 1, o.first, goal,
                            ok ? "met" : "NOT met");
                std::fflush(stdout);
            }
        }
    }
    return met ? 0 : 2;
}
