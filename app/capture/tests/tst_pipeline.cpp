/*
 * Drives the photo capture pipeline from start to finish and checks what each capture shows,
 * stores, backs up and logs. Each test function runs against a temporary station folder, scripted
 * message boxes, a fixed clock and a scratch SQLite roster. init builds all of these anew for
 * every function and data row, and cleanup demands that every scripted answer was used before it
 * tears them down in reverse order. A test sets the settings and the host's input, queues answers
 * on the fake dialogs, and calls runCapture or recutOriginals. It then compares files, database
 * fields, preview bytes, hint lines and history rows. Rows that need the portrait image, a
 * mountable file system or a private PostgreSQL server are skipped when these are missing. main
 * also serves as the helper process of the kill test when its first argument is kCaptureAndWait.
 */
#include <QtTest>

#include "base/Environment.h"
#include "base/Failure.h"
#include "base/StationFolder.h"
#include "capture/CameraChoice.h"
#include "capture/CaptureDevice.h"
#include "capture/CapturePipeline.h"
#include "capture/FaceGuide.h"
#include "capture/ImageFiles.h"
#include "capture/KeptOriginals.h"
#include "capture/VideoCaptureControl.h"
#include "capture/VisionLibrary.h"
#include "capture/tests/PipelineTestHost.h"
#include "capture/tests/Portrait.h"
#include "datasource/BinaryFile.h"
#include "datasource/ConnectionString.h"
#include "datasource/HistoryLog.h"
#include "datasource/OwnDatabases.h"
#include "datasource/RecordSet.h"
#include "datasource/tests/PrivatePgServer.h"
#include "datasource/tests/TestSources.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/MountedFolder.h"
#include "testsupport/TempStation.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestPictures.h"
#include "ui/WorkingFiles.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>

#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace kelvora;
using kelvora::test::Engine;

namespace {

// SaveFormat values in the form the settings hold them: the captures below expect kJpeg to give
// .jpg files and kBitmap to give .bmp files.
const QString kJpeg = QStringLiteral("JPEG 文件交换格式(*.jpg)");
const QString kBitmap = QStringLiteral("BMP  Windows 位图(*.bmp)");
// Expected as the last text of every failed capture in failedCaptureKeepsEarlierPhoto, even after
// a more specific error box.
const QString kPlacement = QStringLiteral("请确认捕捉对校框所处位置。");
// In a table of answers: the question comes up as the real box and the
// operator presses Enter.
constexpr int kEnter = -2;

using test::markedPicture;
using test::TestHost;

// The module's vision work, but measuring movement fails, as a library
// that runs out of memory would: only choosing the best picture uses it.
class FailingMovement final : public VisionLibrary
{
public:
    // Holds a reference only, so the wrapped library must outlive this object; in
    // bestFrameOfTheMoment both live in the same function scope.
    explicit FailingMovement(VisionLibrary& real) : m_real(real) {}
    std::unique_ptr<FaceModel> faceModel(const QString& path) override
    {
        return m_real.faceModel(path);
    }
    std::unique_ptr<EyeModel> landmarkModel(const QString& path) override
    {
        return m_real.landmarkModel(path);
    }
    std::unique_ptr<EyeModel> eyeCascade(const QString& path) override
    {
        return m_real.eyeCascade(path);
    }
    Exposure exposure(const QImage& grey, const QRect& part) override
    {
        return m_real.exposure(grey, part);
    }
    double sharpness(const QImage& grey, const QRect& part) override
    {
        return m_real.sharpness(grey, part);
    }
    // Throws on every call instead of returning a score, so the capture must survive an exception
    // that is not a Failure; bestFrameOfTheMoment then expects the pressed picture and the
    // fallback hint.
    double movement(const QImage&, const QImage&, const QRect&) override { throw std::bad_alloc(); }
    BackdropResult replaceBackdrop(const QImage& photo, const QRect& face, QRgb target,
                                   bool force) override
    {
        return m_real.replaceBackdrop(photo, face, target, force);
    }
    double backdropUnevenness(const QImage& photo, const QRect& face) override
    {
        return m_real.backdropUnevenness(photo, face);
    }

private:
    VisionLibrary& m_real;
};

class FixedClock final : public Clock
{
public:
    // One fixed instant, so every history row and every sidecar time in a test can be compared
    // against fixedClock.now().
    QDateTime now() const override { return {QDate(2024, 5, 6), QTime(7, 8, 9)}; }
};

using Setup = std::function<void(AppSettings&, TestHost&)>;

// What happens between a capture that kept its original and "重新裁切".
enum class Meanwhile
{
    // Each value is one event that cutAgainOnlyWhatStillHolds stages between the first capture and
    // recutOriginals; its data rows pair the event with the counts RecutOutcome must report.
    Nothing,
    PasswordGivenAgain, // the same roster, its password typed in anew
    OtherRosterBound,   // roster B: same table, same 学号, another pupil
    KeyGivenToAnother,  // the record's 学号 now belongs to someone else
    // A second capture of S17 with keeping turned off, replacing the photo that the kept frame
    // belongs to.
    RetakenWithoutKeeping,
    // A second capture of S17 whose frame cannot be kept, because a folder occupies the frame's
    // file name.
    RetakenKeepingFails,
    NewerPhotoStored, // by another station, or a retake whose original stayed
    // The sidecar's target folder is rewritten to another folder that exists.
    SidecarNamesAnotherFolder,
    StorageFolderChanged, // the photo goes back where the roster's photos went
};

// Opens its own connection to the history database on each call and returns the first four columns
// of every row, read by the tests as action, place, stored name and time; rows come in the
// engine's order.
QList<QVariantList> historyRows()
{
    db::Connection c;
    c.open(db::historyConnectionString());
    auto rs = c.openRecordSet(QStringLiteral("SELECT * FROM tab_history"));
    QList<QVariantList> rows;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QVariantList row;
        // Only the first four columns are read; the StoreCheck column is read on its own in
        // bestFrameOfTheMoment.
        for (int i = 0; i < 4; ++i)
            row << rs->value(i);
        rows << row;
    }
    return rows;
}

QStringList entries(const QString& folder)
{
    // Hidden entries are listed too, so a temporary or partial file left in a folder makes the
    // comparisons fail.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

QImage rgb(const QImage& picture)
{
    // Brings every picture to one pixel format, so a photo read back from BMP or PNG compares
    // pixel by pixel with the grabbed frame; alpha is dropped.
    return picture.convertToFormat(QImage::Format_RGB32);
}

// main checks for this switch as the first argument and then runs captureAndWait instead of the
// suite; the second argument is the station folder.
const QString kCaptureAndWait = QStringLiteral("--capture-and-wait");

// The other process of the kill test: captures one photo into the station
// folder, says so on its output and waits to be killed.
int captureAndWait(const QString& folder)
{
    // Uses the parent test's station folder, so the photo, the backup and the history row land
    // where photoAndHistoryOutliveAKill reads them after the kill. It needs its own settings and
    // fake dialogs because the child process never runs init.
    const ScopedStationFolder station(folder);
    test::FakeDialogs dialogs;
    resetSettings();
    AppSettings& s = settings();
    s.EndSaveFlag = true;
    s.ButtonsStat[1] = false;
    s.PhotoSaveFlag = QStringLiteral("F");
    s.SaveCatalogue() = QDir(folder).filePath(QStringLiteral("photos"));
    s.SaveCatalogueBackup() = QDir(folder).filePath(QStringLiteral("backup"));
    s.SaveFormat() = kJpeg;
    s.PhotoTextFlag = QStringLiteral("T");
    s.PhotoTextFontName = QStringLiteral("DejaVu Sans");
    s.PhotoTextFontSize = 20;
    s.PhotoWidthDPI = 300;
    s.PhotoHeightDPI = 300;
    TestHost host;
    host.input.rosterMode = false;
    host.input.directName = QStringLiteral("S17");
    host.input.directText = QStringLiteral("张三");
    runCapture(host, settings());
    // Any box, whether an error or a question, means the capture went another way; the parent then
    // reads no "captured" line and its comparison fails.
    if (!dialogs.boxes.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(dialogs.texts().join(QLatin1Char('\n'))));
        return 1;
    }
    // Flushed at once: the parent kills the process as soon as this line arrives, and a line still
    // in the buffer would die with it.
    std::fputs("captured\n", stdout);
    std::fflush(stdout);
    // Never returns. The parent ends this process with SIGKILL, so the photo and its row must
    // already be durable here, with no destructors or exit handlers run.
    for (;;)
        QThread::sleep(60);
}

} // namespace

// Lets the data tables carry a std::function setup in a column.
Q_DECLARE_METATYPE(Setup)

class TestPipeline : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempStation> station;
    // Recreated in init; its boxes, answers and Enter presses are what the tests script and
    // inspect.
    std::unique_ptr<test::FakeDialogs> fake;
    FixedClock fixedClock;
    // Declared after fixedClock, so the clock exists when it is installed and outlives its
    // uninstalling; it stays in force for the whole object, across all test functions.
    const ScopedClock clockInForce{fixedClock};
    // A fresh SQLite source per init; optional so each test can replace it.
    std::optional<test::TestSource> roster;
    // Owns the record set whose raw pointer the host holds, which is why cleanup resets the host
    // before this.
    std::unique_ptr<db::RecordSet> records;
    // Carries the capture input, geometry, grabbed frame, record pointer and history log into
    // runCapture, and collects previews, sounds, hints and the boxes it cleared.
    std::unique_ptr<TestHost> host;

    // The photo folder inside the station. init does not create it, and inputChecks relies on it
    // still being absent after a refused capture.
    QString photos() const { return station->file(QStringLiteral("photos")); }
    // The photo the last capture made, as it showed it.
    QByteArray shown() const { return host->previews.value(host->previews.size() - 1); }

    // Three students; the third has a character no file name may hold.
    void openRoster()
    {
        QString reason;
        // On failure QVERIFY2 records it and returns from this helper; init calls it last, so
        // nothing after it runs on a missing roster.
        roster = test::freshSource(Engine::SqliteNative, &reason);
        QVERIFY2(roster, qPrintable(reason));
        // S17 has a NULL bz, S18 a blank one and S/19 a slash, so inputChecks can move to records
        // 1 and 2 to get an empty and a forbidden file main name.
        roster->run({QStringLiteral("CREATE TABLE roster (xh TEXT, xm TEXT, bz TEXT, photo BLOB, "
                                    "ext TEXT)"),
                     QStringLiteral("INSERT INTO roster (xh, xm, bz) VALUES ('S17', '张三', NULL), "
                                    "('S18', '李四', '  '), ('S/19', '赵六', '三班')")});
        db::Connection c;
        c.open(roster->connStr);
        records = c.openRecordSet(QStringLiteral("SELECT xh, xm, bz, photo, ext FROM roster"));
        // The host starts on the first record, S17, which gives the AS17 file names expected
        // throughout.
        host->record = records.get();
    }

    // A PostgreSQL server of the test's own holding the table roster (S17,
    // S18) and what `more` makes, the roster bound for photos in the
    // database; nullptr, with the reason, when no server starts.
    std::unique_ptr<test::PrivatePgServer> privateRoster(QString* reason,
                                                         const QStringList& more = {})
    {
        // The caller skips the test when this is null; the reason says why no server started.
        auto server = test::PrivatePgServer::start(reason);
        if (!server)
            return nullptr;
        // Statements in `more` run after the two standard ones in the same call, so they may refer
        // to the roster table or add tables beside it.
        server->source().run(QStringList{QStringLiteral("CREATE TABLE roster (xh TEXT PRIMARY "
                                                        "KEY, photo BYTEA, ext TEXT)"),
                                         QStringLiteral("INSERT INTO roster (xh) VALUES ('S17'), "
                                                        "('S18')")} +
                             more);
        // Binds the new server as the photo database: photo and ext fields, JPEG, table roster,
        // flag O. The returned server must outlive the captures that use it.
        AppSettings& s = settings();
        s.PhotoSaveFlag = QStringLiteral("D");
        s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"), kJpeg};
        s.rDataBaseConnStr = server->source().connStr;
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.rDataBaseTableName = QStringLiteral("roster");
        return server;
    }

private slots:
    void init()
    {
        // Settings are reset first so no earlier function's changes leak; everything else is
        // rebuilt for each function and data row.
        resetSettings();
        station = std::make_unique<test::TempStation>();
        // tmp is created so that captureToFile can check it stays empty.
        QVERIFY(QDir().mkpath(station->file(QStringLiteral("tmp"))));
        fake = std::make_unique<test::FakeDialogs>();
        host = std::make_unique<TestHost>();

        // Defaults every test starts from: storage confirmed, files in photos with prefix A as
        // JPEG, no stamp, 300 dpi. The hole is 102 × 126 inside a 110 × 134 frame window, a
        // 4-pixel gap on each side.
        AppSettings& s = settings();
        s.EndSaveFlag = true;
        s.PhotoSaveFlag = QStringLiteral("F");
        s.SaveCatalogue() = photos();
        s.SaveFormat() = kJpeg;
        s.SavePrefix() = QStringLiteral("A");
        s.PhotoTextFlag = QStringLiteral("F");
        s.PhotoTextFontName = QStringLiteral("DejaVu Sans");
        s.PhotoTextFontSize = 20;
        s.PhotoTextLeft = 4;
        s.PhotoTextTop = 4;
        s.PhotoWidthDPI = 300;
        s.PhotoHeightDPI = 300;
        s.ProofreadFrameGap = 4;
        s.ProofreadFrameWidth = 102;
        s.ProofreadFrameHeight = 126;
        // Asking before overwriting is on by default; tests that expect no question either turn it
        // off or have no earlier photo.
        s.OptionCover = true;
        // Field and label pairs: a file-name choice of 学号 means xh, so S17 with prefix A gives
        // AS17.jpg.
        s.DataFieldTable = {{QStringLiteral("xh"), QStringLiteral("学号")},
                            {QStringLiteral("xm"), QStringLiteral("姓名")},
                            {QStringLiteral("bz"), QStringLiteral("备注")},
                            {}};
        host->input.fileNameChoice = QStringLiteral("学号");
        openRoster();
    }

    void cleanup()
    {
        // A leftover scripted answer means a question the test expected never came.
        QVERIFY(fake->scriptUsedUp());
        // The host goes first because it points into records; the station folder and its files go
        // last.
        host.reset();
        records.reset();
        fake.reset();
        station.reset();
    }

    // ---- where the hole lies ----

    // Where the hole may lie: wholly over the picture as the live control
    // shows it (what it shows under the frame is compared in the capture
    // window's tests).
    void cropPlan_data()
    {
        QTest::addColumn<QSize>("grabbed");
        QTest::addColumn<QPoint>("frameAt");
        QTest::addColumn<bool>("taken");

        // The live picture lies at (2, 2); the frame window is 110 × 134.
        QTest::newRow("hole on the left edge") << QSize(640, 480) << QPoint(-2, 178) << true;
        QTest::newRow("one pixel off the left") << QSize(640, 480) << QPoint(-3, 178) << false;
        QTest::newRow("hole on the right edge") << QSize(640, 480) << QPoint(536, 178) << true;
        QTest::newRow("one pixel off the right") << QSize(640, 480) << QPoint(537, 178) << false;
        // The hole would end at y = 402 + 126 = 528, past the picture's 480 rows.
        QTest::newRow("below the picture") << QSize(640, 480) << QPoint(270, 400) << false;
        // x = 272 + 102 = 374 runs past a 320-wide picture.
        QTest::newRow("off a smaller picture") << QSize(320, 240) << QPoint(270, 300) << false;
        // Here the hole's left edge falls at x = −1 in the larger picture.
        QTest::newRow("a larger picture is cut to the control")
            << QSize(642, 482) << QPoint(-3, -2) << false;
        QTest::newRow("a larger picture, at the control's corner")
            << QSize(642, 482) << QPoint(-2, -2) << true;
    }
    void cropPlan()
    {
        QFETCH(QSize, grabbed);
        QFETCH(QPoint, frameAt);
        QFETCH(bool, taken);
        // Works on a copy, so the host's geometry stays as init left it.
        CaptureGeometry g = host->geometry;
        g.frameRect.moveTopLeft(frameAt);
        // Only the plan is computed here; when a plan exists, its photo rectangle must have the
        // configured hole size.
        const std::optional<CropPlan> plan = planCrop(g, grabbed);
        QCOMPARE(plan.has_value(), taken);
        if (plan)
            QCOMPARE(plan->photoRect.size(), QSize(102, 126));
    }

    // The photo is exactly the hole's pixels, at the print resolution, and
    // is shown, announced, stored and recorded in that order of need.
    void captureToFile_data()
    {
        QTest::addColumn<QSize>("grabbed");
        QTest::addColumn<QPoint>("source"); // top-left of the photo in the grabbed picture
        // The default hole starts at (272, 180). A larger grab is expected to be centred: (800 −
        // 640) / 2 = 80 more on x, and (600 − 480) / 2 = 60 more on y.
        QTest::newRow("same size") << QSize(640, 480) << QPoint(272, 180);
        QTest::newRow("wider") << QSize(800, 480) << QPoint(80 + 272, 180);
        QTest::newRow("taller") << QSize(640, 600) << QPoint(272, 60 + 180);
    }
    void captureToFile()
    {
        QFETCH(QSize, grabbed);
        QFETCH(QPoint, source);
        settings().SaveFormat() = kBitmap;
        // The crop is compared pixel for pixel, so any offset in where the hole is cut shows up.
        host->frame = markedPicture(grabbed);
        // 学号 * 姓名 joins both fields: S17 and 张三 after prefix A give AS17张三.bmp.
        host->input.fileNameChoice = QStringLiteral("学号 * 姓名");

        runCapture(*host, settings());

        QCOMPARE(fake->texts(), QStringList());
        const QString stored = QDir(photos()).filePath(QStringLiteral("AS17张三.bmp"));
        QCOMPARE(entries(photos()), QStringList{QStringLiteral("AS17张三.bmp")});
        // The stored bytes equal the last preview: what was shown is exactly what was written.
        QCOMPARE(db::loadBinaryFile(stored), shown());
        const QImage photo = readPicture(stored);
        QCOMPARE(rgb(photo), rgb(host->frame.copy(QRect(source, QSize(102, 126)))));
        // dotsPerInch converts back from dots per metre; 300 dpi is about 11811 dots per metre.
        QCOMPARE(dotsPerInch(photo.dotsPerMeterX()), 300);
        QCOMPARE(host->previews.size(), 1);
        QCOMPARE(host->sounds, 1);
        // The pictures between the grab and the photo stay in memory.
        QCOMPARE(entries(station->file(QStringLiteral("tmp"))), QStringList());

        const QList<QVariantList> rows = historyRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].toString(), QStringLiteral("储存为文件"));
        // The folder is logged in native separators, with a trailing separator.
        QCOMPARE(rows[0][1].toString(), QDir::toNativeSeparators(photos() + QLatin1Char('/')));
        QCOMPARE(rows[0][2].toString(), QStringLiteral("AS17张三.bmp"));
        QCOMPARE(rows[0][3].toDateTime(), fixedClock.now());
    }

    void fileNames_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("expected");
        // With no setup: prefix A and field xh give AS17.jpg.
        QTest::newRow("index field with a prefix")
            << Setup([](AppSettings&, TestHost&) {}) << QStringLiteral("AS17.jpg");
        QTest::newRow("学号 * 姓名") << Setup([](AppSettings& s, TestHost& h) {
            s.SavePrefix().clear();
            h.input.fileNameChoice = QStringLiteral("学号 * 姓名");
        }) << QStringLiteral("S17张三.jpg");
        // S17's bz is NULL and adds nothing, so the name stays AS17.jpg.
        QTest::newRow("a null value counts empty") << Setup([](AppSettings&, TestHost& h) {
            h.input.fileNameChoice = QStringLiteral("学号 * 备注");
        }) << QStringLiteral("AS17.jpg");
        // Prefix " P ", name "  王五 " and suffix " _x " are each trimmed before they are joined,
        // giving P王五_x.gif.
        QTest::newRow("direct naming, trimmed parts, gif")
            << Setup([](AppSettings& s, TestHost& h) {
                   s.ButtonsStat[1] = false;
                   s.SavePrefix() = QStringLiteral(" P ");
                   s.SaveSuffix() = QStringLiteral(" _x ");
                   s.SaveFormat() = QStringLiteral("GIF  图形交换格式(*.gif)");
                   h.input.rosterMode = false;
                   h.input.directName = QStringLiteral("  王五 ");
               })
            << QStringLiteral("P王五_x.gif");
    }
    void fileNames()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, expected);
        setup(settings(), *host);
        runCapture(*host, settings());
        QCOMPARE(fake->texts(), QStringList());
        QCOMPARE(entries(photos()), QStringList{expected});
        QCOMPARE(historyRows().size(), 1);
        // Every stored capture empties the name box, in roster mode as well as in direct naming.
        QCOMPARE(host->cleared, QStringList{QStringLiteral("name")});
    }

    // Each refused input: its message (critical, "错误信息"), the box it
    // empties, and no grab, no photo, no history.
    void inputChecks_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("cleared");
        // Builds the one or two expected texts; a failed name check adds a second, more general
        // message.
        const auto msgs = [](const char* a, const char* b = nullptr) {
            QStringList l{QString::fromUtf8(a)};
            if (b)
                l << QString::fromUtf8(b);
            return l;
        };
        const QStringList none;
        const auto stampOn = [](AppSettings& s) { s.PhotoTextFlag = QStringLiteral("T"); };
        // Direct naming: the roster button is off, the host is in direct mode, and a valid name is
        // set for rows to override.
        const auto direct = [](AppSettings& s, TestHost& h) {
            s.ButtonsStat[1] = false;
            h.input.rosterMode = false;
            h.input.directName = QStringLiteral("王五");
        };

        QTest::newRow("storage not confirmed")
            << Setup([](AppSettings& s, TestHost&) { s.EndSaveFlag = false; })
            << msgs("请确认照片存放设置是否正确。") << none;
        QTest::newRow("no file main name chosen")
            << Setup([](AppSettings&, TestHost& h) { h.input.fileNameChoice.clear(); })
            << msgs("请正确选择文件主名。") << none;
        // Record 1 is S18, whose bz is blank.
        QTest::newRow("file main name blank in the record") << Setup([](AppSettings&, TestHost& h) {
            h.record->move(1);
            h.input.fileNameChoice = QStringLiteral("备注");
        }) << msgs("文件主名为空请对数据库中数据进行确认。") << none;
        // Record 2 is S/19: the slash brings the character list first and the database hint
        // second.
        QTest::newRow("file main name with a slash")
            << Setup([](AppSettings&, TestHost& h) { h.record->move(2); })
            << msgs("文件主名不能包含下列任何字符之一。\r\\ / : * ? \" < > |",
                    "文件主名填写有误请对数据库中数据进行确认。")
            << none;
        const QString charsMessage =
            QStringLiteral("文件主名不能包含下列任何字符之一。\r\\ / : * ? \" < > |");
        // The prefix is checked together with the name, so ../ is refused for its slash.
        QTest::newRow("prefix that leaves the folder")
            << Setup([](AppSettings& s, TestHost&) { s.SavePrefix() = QStringLiteral("../"); })
            << QStringList{charsMessage,
                           QStringLiteral("文件主名填写有误请对数据库中数据进行确认。")}
            << none;
        QTest::newRow("suffix with a star, direct naming")
            << Setup([=](AppSettings& s, TestHost& h) {
                   direct(s, h);
                   s.SaveSuffix() = QStringLiteral("*");
               })
            << QStringList{charsMessage, QStringLiteral("请确认文件主名填写是否正确。")}
            << QStringList{QStringLiteral("name")};
        QTest::newRow("a NUL in the name") << Setup([=](AppSettings& s, TestHost& h) {
            direct(s, h);
            h.input.directName = QStringLiteral("S17") + QChar(0) + QStringLiteral("x");
        }) << msgs("文件主名不能包含换行符等控制字符。", "请确认文件主名填写是否正确。")
                                           << QStringList{QStringLiteral("name")};
        QTest::newRow("a line break in the name") << Setup([=](AppSettings& s, TestHost& h) {
            direct(s, h);
            h.input.directName = QStringLiteral("S17\nS18");
        }) << msgs("文件主名不能包含换行符等控制字符。", "请确认文件主名填写是否正确。")
                                                  << QStringList{QStringLiteral("name")};
        // Only the general message comes: "." passes the character checks but gives a name the
        // folder cannot hold.
        QTest::newRow("a name the folder cannot hold") << Setup([=](AppSettings& s, TestHost& h) {
            direct(s, h);
            s.SavePrefix().clear();
            s.SaveFormat() = QStringLiteral("无扩展名   )"); // no extension: ".."
            h.input.directName = QStringLiteral(".");
        }) << msgs("请确认文件主名填写是否正确。") << QStringList{QStringLiteral("name")};
        // A blank extension field leaves database storage incomplete.
        QTest::newRow("database storage not complete") << Setup([](AppSettings& s, TestHost&) {
            s.PhotoSaveFlag = QStringLiteral("D");
            s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral(" "), kJpeg};
        }) << msgs("请确认照片存放至数据库中的各项设置是否正确。")
                                                       << none;
        QTest::newRow("custom stamp text blank") << Setup([=](AppSettings& s, TestHost& h) {
            stampOn(s);
            h.input.stampSource = CaptureInput::StampSource::Custom;
            h.input.customStampText = QStringLiteral("  ");
        }) << msgs("插入文字(自定义内容)为空请正确填写。")
                                                 << QStringList{QStringLiteral("custom")};
        // The stamp comes from a label, but no label is chosen.
        QTest::newRow("no stamp label chosen") << Setup([=](AppSettings& s, TestHost& h) {
            stampOn(s);
            h.input.stampSource = CaptureInput::StampSource::Label;
        }) << msgs("请正确选择插入文字(从显示标签得到)中的文字内容。")
                                               << none;
        // S17's bz is NULL, so the chosen label yields no text.
        QTest::newRow("stamp label value empty") << Setup([=](AppSettings& s, TestHost& h) {
            stampOn(s);
            h.input.stampSource = CaptureInput::StampSource::Label;
            h.input.stampLabel = QStringLiteral("备注");
        }) << msgs("插入文字内容为空请对数据库中数据进行确认。")
                                                 << none;
        QTest::newRow("direct name blank") << Setup([=](AppSettings& s, TestHost& h) {
            direct(s, h);
            h.input.directName = QStringLiteral("   ");
        }) << msgs("文件主名为空请正确填写。")
                                           << QStringList{QStringLiteral("name")};
        QTest::newRow("direct name with a colon")
            << Setup([=](AppSettings& s, TestHost& h) {
                   direct(s, h);
                   h.input.directName = QStringLiteral("a:b");
               })
            << msgs("文件主名不能包含下列任何字符之一。\r\\ / : * ? \" < > |",
                    "请确认文件主名填写是否正确。")
            << QStringList{QStringLiteral("name")};
        // Direct mode with the stamp on but no direct text: only the text box is emptied.
        QTest::newRow("direct stamp text empty") << Setup([=](AppSettings& s, TestHost& h) {
            direct(s, h);
            stampOn(s);
        }) << msgs("插入文字内容为空请正确填写。")
                                                 << QStringList{QStringLiteral("text")};
        // A label missing from DataFieldTable refuses the capture without any box.
        QTest::newRow("a name part that is no label: silent")
            << Setup([](AppSettings&, TestHost& h) {
                   h.input.fileNameChoice = QStringLiteral("学号 * 班级");
               })
            << none << none;
        // Without a current record nothing is captured and nothing is said.
        QTest::newRow("no current record: silent")
            << Setup([](AppSettings&, TestHost& h) { h.record = nullptr; }) << none << none;
    }
    void inputChecks()
    {
        QFETCH(Setup, setup);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, cleared);
        setup(settings(), *host);
        runCapture(*host, settings());
        QCOMPARE(fake->texts(), messages);
        for (const test::RecordedBox& box : fake->boxes) {
            QCOMPARE(box.icon, MsgIcon::Critical);
            QCOMPARE(box.title, QStringLiteral("错误信息"));
        }
        QCOMPARE(host->cleared, cleared);
        // No grab took place, so the photo folder was never created and no row was written.
        QCOMPARE(host->grabs, 0);
        QVERIFY(!QFileInfo::exists(photos()));
        QCOMPARE(historyRows().size(), 0);
    }

    // The converter takes 0 to 255: the setting's 100 must hide the stamp
    // completely, 0 must show it.
    void stampTransparencyScale_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("visible");
        QTest::newRow("opaque") << 0 << true;
        QTest::newRow("invisible") << 100 << false;
    }
    void stampTransparencyScale()
    {
        QFETCH(int, percent);
        QFETCH(bool, visible);
        AppSettings& s = settings();
        s.SaveFormat() = kBitmap;
        s.PhotoTextFlag = QStringLiteral("T");
        // PhotoTextTrans is a percentage: 100 must reach 255 in the converter and hide the stamp,
        // while 0 must leave it fully drawn.
        s.PhotoTextTrans = qint16(percent);
        host->input.stampSource = CaptureInput::StampSource::Label;
        host->input.stampLabel = QStringLiteral("姓名");
        runCapture(*host, settings());
        QCOMPARE(fake->texts(), QStringList());
        const QImage photo = rgb(readPicture(QDir(photos()).filePath(QStringLiteral("AS17.bmp"))));
        // Compared with the bare crop of the default hole; any drawn stamp changes at least one
        // pixel.
        QCOMPARE(photo != rgb(host->frame.copy(272, 180, 102, 126)), visible);
        QCOMPARE(stampTransparency(50), 127); // 50 × 2.55 is just below 127.5 in binary
    }

    void overwriteFile_data()
    {
        QTest::addColumn<bool>("cover");
        QTest::addColumn<int>("answer"); // -1: no question
        QTest::addColumn<bool>("replaced");
        QTest::newRow("asked, No") << true << int(MsgAnswer::No) << false;
        QTest::newRow("asked, Yes") << true << int(MsgAnswer::Yes) << true;
        // Enter on the question counts as No.
        QTest::newRow("asked, Enter") << true << kEnter << false;
        QTest::newRow("not asked") << false << -1 << true;
    }
    void overwriteFile()
    {
        QFETCH(bool, cover);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        AppSettings& s = settings();
        s.OptionCover = cover;
        s.ButtonsStat[1] = false;
        s.PhotoTextFlag = QStringLiteral("T");
        s.SaveCatalogueBackup() = station->file(QStringLiteral("backup"));
        // The input is reset, so only the direct-naming fields set below apply.
        host->input = {};
        host->input.rosterMode = false;
        host->input.directName = QStringLiteral("S17");
        host->input.directText = QStringLiteral("张三");
        QVERIFY(QDir().mkpath(photos()));
        const QString earlier = QDir(photos()).filePath(QStringLiteral("AS17.jpg"));
        // An earlier photo of the same name, so that the question comes up whenever OptionCover is
        // on.
        db::saveBinaryFile(earlier, "earlier photo");
        if (answer == kEnter)
            fake->pressEnter();
        else if (answer >= 0)
            fake->answer(MsgAnswer(answer));

        runCapture(*host, settings());

        if (answer != -1) {
            QCOMPARE(fake->boxes.size(), 1);
            QCOMPARE(fake->boxes[0].icon, MsgIcon::Information);
            QCOMPARE(fake->boxes[0].title, QStringLiteral("系统信息"));
            QCOMPARE(fake->boxes[0].text,
                     QStringLiteral("文件名为AS17.jpg的文件已存在，是否覆盖？"));
            QCOMPARE(fake->boxes[0].buttons, MsgButtons::YesNo);
        } else {
            QCOMPARE(fake->texts(), QStringList());
        }
        // A preview exists even when the answer keeps the earlier file: the photo is made before
        // the question.
        const QByteArray photo = shown();
        QCOMPARE(db::loadBinaryFile(earlier), replaced ? photo : QByteArray("earlier photo"));
        // The backup copy is made only together with the main copy, so No leaves the backup folder
        // empty.
        QCOMPARE(entries(s.SaveCatalogueBackup()),
                 replaced ? QStringList{QStringLiteral("AS17.jpg")} : QStringList());
        QCOMPARE(historyRows().size(), replaced ? 1 : 0);
        // Both the name box and the text box are cleared whatever the answer.
        QCOMPARE(host->cleared, (QStringList{QStringLiteral("name"), QStringLiteral("text")}));
    }

    void backupCopy_data()
    {
        QTest::addColumn<bool>("backup");
        // The backup folder does not exist beforehand; it must be created.
        QTest::newRow("backup folder, made when missing") << true;
        QTest::newRow("no backup folder: one copy") << false;
    }
    // The main copy is stored: it is logged, and the operator learns that
    // the backup is missing.
    void backupCopyFails()
    {
        const QString backupFolder = station->file(QStringLiteral("backup"));
        settings().SaveCatalogueBackup() = backupFolder;
        // A folder at the backup file's name makes the backup copy fail while the main copy goes
        // through.
        QVERIFY(QDir().mkpath(backupFolder + QStringLiteral("/AS17.jpg"))); // a folder in the way
        runCapture(*host, settings());
        QCOMPARE(fake->texts(), QStringList{QStringLiteral(
                                    "照片已储存，但备份照片未成功储存，文件读取或写入错误。")});
        QCOMPARE(fake->boxes[0].icon, MsgIcon::Critical);
        QCOMPARE(db::loadBinaryFile(QDir(photos()).filePath(QStringLiteral("AS17.jpg"))), shown());
        // The history row is still written, because the main copy stands.
        QCOMPARE(historyRows().size(), 1);
    }
    void backupCopy()
    {
        QFETCH(bool, backup);
        const QString backupFolder = station->file(QStringLiteral("backup"));
        // The leading space checks that the backup path is trimmed; an empty path means no backup
        // at all.
        settings().SaveCatalogueBackup() = backup ? QStringLiteral(" ") + backupFolder : QString();
        runCapture(*host, settings());
        QCOMPARE(fake->texts(), QStringList());
        const QByteArray photo = shown();
        QCOMPARE(entries(photos()), QStringList{QStringLiteral("AS17.jpg")});
        QCOMPARE(db::loadBinaryFile(QDir(photos()).filePath(QStringLiteral("AS17.jpg"))), photo);
        // With a backup the missing folder is created; without one it never appears.
        QCOMPARE(FolderExists(backupFolder), backup);
        if (backup) {
            QCOMPARE(entries(backupFolder), QStringList{QStringLiteral("AS17.jpg")});
            QCOMPARE(db::loadBinaryFile(QDir(backupFolder).filePath(QStringLiteral("AS17.jpg"))),
                     photo);
        }
        QCOMPARE(historyRows().size(), 1);
    }

#ifdef Q_OS_UNIX
    // Where the folder's file system has no hard links the photo and its
    // backup still land whole, and the question comes exactly when a file is
    // there: before the capture, or stored by another station meanwhile.
    void withoutHardLinks_data()
    {
        QTest::addColumn<int>("linkError");
        QTest::addColumn<int>("renameError");
        QTest::addColumn<QString>("earlier");
        // Each link and rename error pair is crossed with three cases of an earlier photo: none,
        // present before the capture, or written meanwhile.
        for (const test::NoHardLinks& row : test::kNoHardLinks) {
            for (const char* earlier : {"none", "before", "meanwhile"})
                QTest::addRow("%s, earlier photo: %s", row.name, earlier)
                    << row.linkError << row.renameError << QString::fromLatin1(earlier);
        }
    }
    void withoutHardLinks()
    {
        QFETCH(int, linkError);
        QFETCH(int, renameError);
        QFETCH(QString, earlier);
        // The link and rename errors apply until this guard leaves scope at the end of the
        // function.
        test::LimitedFileSystem fileSystem(linkError, renameError);
        const QString backupFolder = station->file(QStringLiteral("backup"));
        settings().SaveCatalogueBackup() = backupFolder;
        QVERIFY(QDir().mkpath(photos()));
        const QString target = QDir(photos()).filePath(QStringLiteral("AS17.jpg"));
        if (earlier == QLatin1String("before"))
            test::writeAll(target, "earlier photo");
        if (earlier == QLatin1String("meanwhile")) {
            // Writes the earlier photo only when the link to the target is attempted, so the file
            // appears after any existence check made before storing.
            fileSystem.beforeLink = [&](const QString& to) {
                if (to == target)
                    test::writeAll(target, "earlier photo");
            };
        }
        // Both earlier-photo cases answer No: the question must come whether the file was there
        // before or appeared meanwhile.
        if (earlier != QLatin1String("none"))
            fake->answer(MsgAnswer::No);

        runCapture(*host, settings());

        const QStringList stored{QStringLiteral("AS17.jpg")};
        QCOMPARE(entries(photos()), stored);
        if (earlier == QLatin1String("none")) {
            QCOMPARE(fake->texts(), QStringList());
            QCOMPARE(test::readAll(target), shown());
            QCOMPARE(entries(backupFolder), stored);
            QCOMPARE(test::readAll(QDir(backupFolder).filePath(stored[0])), shown());
            QCOMPARE(historyRows().size(), 1);
        } else {
            QCOMPARE(fake->texts(),
                     QStringList{QStringLiteral("文件名为AS17.jpg的文件已存在，是否覆盖？")});
            QCOMPARE(test::readAll(target), QByteArray("earlier photo"));
            // No backup is made without the main copy.
            QCOMPARE(entries(backupFolder), QStringList());
            QCOMPARE(historyRows().size(), 0);
        }
    }
#endif

    // The photo goes into the record's binary field through the record set,
    // the extension into its field; the history keeps no password.
    void databaseStorage_data()
    {
        test::addEngineRows();
    }
    void databaseStorage()
    {
        KV_FETCH_SOURCE(src);
        // The photo column's type differs per engine, so the source supplies it.
        src.run({QStringLiteral("CREATE TABLE pupils (xh VARCHAR(20) PRIMARY KEY, xm VARCHAR(40), "
                                "photo %1, ext VARCHAR(10))")
                     .arg(src.blobType)});
        {
            db::Connection c;
            c.open(src.connStr);
            c.execute(QStringLiteral("INSERT INTO pupils (xh, xm) VALUES ('S17', '张三')"));
            // S18 starts with a photo, passed as a bound value, so the overwrite question has
            // something to protect.
            db::SqlStatement second(QStringLiteral("INSERT INTO pupils (xh, xm, photo) VALUES "));
            second.text(QStringLiteral("('S18', '李四', "))
                .value(QByteArray("old photo"))
                .text(QStringLiteral(")"));
            c.execute(second);
        }
        AppSettings& s = settings();
        s.PhotoSaveFlag = QStringLiteral("D");
        s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"), kJpeg};
        s.rDataBaseTableName = QStringLiteral("pupils");
        // A password is appended so the history row can be checked for masking; the separator
        // depends on whether the string already ends in ';'.
        s.rDataBaseConnStr =
            src.connStr + (src.connStr.endsWith(QLatin1Char(';')) ? QStringLiteral("PWD=secret;")
                                                                  : QStringLiteral(";PWD=secret"));
        s.rDataBaseConnFlag = QStringLiteral("O");
        db::Connection c;
        c.open(src.connStr);
        // The record set the capture writes through, ordered by xh so that move(1) lands on S18.
        db::SqlStatement query(QStringLiteral("SELECT "));
        query
            .names({QStringLiteral("xh"), QStringLiteral("xm"), QStringLiteral("photo"),
                    QStringLiteral("ext")})
            .text(QStringLiteral(" FROM "))
            .name(QStringLiteral("pupils"))
            .text(QStringLiteral(" ORDER BY xh"));
        std::unique_ptr<db::RecordSet> rs = c.openRecordSet(query);
        host->record = rs.get();

        // Reads through a new connection each time, apart from the record set the capture used.
        const auto stored = [&](const QString& xh) {
            db::Connection check;
            check.open(src.connStr);
            auto r = check.openRecordSet(
                db::SqlStatement(QStringLiteral("SELECT photo, ext FROM pupils WHERE xh = "))
                    .value(xh));
            return QVariantList{r->value(0), r->value(1)};
        };

        // An empty field takes the photo without a question.
        runCapture(*host, settings());
        QCOMPARE(fake->texts(), QStringList());
        const QByteArray photo = shown();
        QCOMPARE(stored(QStringLiteral("S17"))[0].toByteArray(), photo);
        QCOMPARE(stored(QStringLiteral("S17"))[1].toString(), QStringLiteral("jpg"));
        // Database storage creates no photo folder.
        QVERIFY(!QFileInfo::exists(photos()));

        // A record that holds a photo asks first; No (also Enter) leaves it
        // and writes no history.
        rs->move(1);
        // Enter and then No: two refused captures, neither replacing the old photo; the row count
        // stays at the first capture's one.
        fake->pressEnter();
        runCapture(*host, settings());
        QCOMPARE(stored(QStringLiteral("S18"))[0].toByteArray(), QByteArray("old photo"));
        // Cleared so that texts() shows only the No capture's box.
        fake->boxes.clear();
        fake->answer(MsgAnswer::No);
        runCapture(*host, settings());
        QCOMPARE(fake->texts(),
                 QStringList{QStringLiteral("存放照片的数据记录已存在，是否覆盖？")});
        QCOMPARE(fake->boxes[0].icon, MsgIcon::Information);
        QCOMPARE(fake->boxes[0].title, QStringLiteral("系统信息"));
        QCOMPARE(stored(QStringLiteral("S18"))[0].toByteArray(), QByteArray("old photo"));
        QCOMPARE(historyRows().size(), 1);
        fake->answer(MsgAnswer::Yes);
        runCapture(*host, settings());
        // The photo shown, which names its own record.
        QCOMPARE(stored(QStringLiteral("S18"))[0].toByteArray(), shown());

        const QList<QVariantList> rows = historyRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1][0].toString(), QStringLiteral("储存至数据库"));
        QCOMPARE(rows[1][1].toString(), db::maskedConnectionString(s.rDataBaseConnStr));
        QVERIFY(!rows[1][1].toString().contains(QStringLiteral("secret")));
        // The stored place names table, field and key value.
        QCOMPARE(rows[1][2].toString(), QStringLiteral("[T: pupils].[F: photo].[V: S18]"));
        QCOMPARE(rows[1][3].toDateTime(), fixedClock.now());

        // Another station stores its photo while the question is open: the
        // operator is asked again, about that photo; No keeps it, Yes
        // replaces it. Nothing is overwritten unasked.
        const auto otherStationStores = [&](const QByteArray& bytes) {
            db::Connection other;
            other.open(src.connStr);
            other.execute(db::SqlStatement(QStringLiteral("UPDATE pupils SET photo = "))
                              .value(bytes)
                              .text(QStringLiteral(" WHERE xh = 'S18'")));
        };
        // First pass: Yes, the other station writes, No keeps their photo. Second pass: Yes twice,
        // and the captured photo replaces theirs. Each pass adds two boxes; only the second adds a
        // row.
        for (const bool replace : {false, true}) {
            const qsizetype asked = fake->boxes.size();
            const QByteArray theirs = replace ? "their second photo" : "their first photo";
            // The other station's write is scripted to happen while the first question is open.
            fake->meanwhile([&] { otherStationStores(theirs); });
            fake->answer(MsgAnswer::Yes);
            fake->answer(replace ? MsgAnswer::Yes : MsgAnswer::No);
            runCapture(*host, settings());
            QCOMPARE(fake->boxes.size(), asked + 2);
            QCOMPARE(stored(QStringLiteral("S18"))[0].toByteArray(), replace ? shown() : theirs);
            QCOMPARE(historyRows().size(), replace ? 3 : 2);
        }
    }

    // The roster changed under the record set: the message, no history, and
    // no edit left pending to be written again on the next move.
    void databaseWriteFailure()
    {
        AppSettings& s = settings();
        s.PhotoSaveFlag = QStringLiteral("D");
        s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"), kJpeg};
        // Dropping the table under the open record set makes the write fail.
        roster->run({QStringLiteral("DROP TABLE roster")});
        runCapture(*host, settings());
        QCOMPARE(fake->texts(),
                 QStringList{QStringLiteral("捕捉拍照未成功，数据库读取或写入错误。")});
        // The failed edit is cancelled, so a later move does not try to write it again.
        QVERIFY(!records->editing());
        QCOMPARE(historyRows().size(), 0);
    }

    void historyFailureKeepsPhoto()
    {
        const QString history = station->file(QStringLiteral("data/History.db"));
        QVERIFY(QDir().mkpath(QFileInfo(history).absolutePath()));
        // 4096 bytes of 'x' where the history database file belongs, which cannot be opened as
        // SQLite.
        db::saveBinaryFile(history, QByteArray(4096, 'x'));
        runCapture(*host, settings());
        QCOMPARE(fake->texts(), QStringList{QStringLiteral("历史记录数据库读取或写入错误。")});
        QCOMPARE(fake->boxes[0].icon, MsgIcon::Critical);
        QCOMPARE(fake->boxes[0].title, QStringLiteral("错误信息"));
        // Unlike a locked history in historyLocked, an unreadable one keeps the stored photo and
        // is reported afterwards.
        QCOMPARE(db::loadBinaryFile(QDir(photos()).filePath(QStringLiteral("AS17.jpg"))), shown());
    }

    // ---- kept originals ----

    // A one-inch photo (295 × 413) with the originals kept: the whole frame
    // as a lossless picture and, beside it, where the photo was cut from it;
    // the photo is then cut again at two inches (260 × 378, 200 dpi) without
    // a new capture, around the same centre, and stored where the first went
    // with the same question and a history row of its own.
    void keepAndCutAgain_data()
    {
        QTest::addColumn<bool>("toDatabase");
        QTest::newRow("file") << false;
        QTest::newRow("roster record") << true;
    }
    void keepAndCutAgain()
    {
        QFETCH(bool, toDatabase);
        AppSettings& s = settings();
        s.Archive.KeepOriginals = true;
        s.SaveFormat() = kBitmap;
        s.ProofreadFrameWidth = 295;
        s.ProofreadFrameHeight = 413;
        // A 295 × 413 hole needs a 303 × 421 frame window. At (173, 34) the hole lies at 173 + 4 −
        // 2 = 175 and 34 + 4 − 2 = 36 on the picture.
        host->geometry.frameRect = QRect(173, 34, 303, 421);
        if (toDatabase) {
            s.PhotoSaveFlag = QStringLiteral("D");
            s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"), kBitmap};
            s.rDataBaseTableName = QStringLiteral("roster");
            s.rDataBaseConnStr = roster->connStr;
            s.rDataBaseConnFlag = QStringLiteral("O");
        }
        const auto storedPhoto = [&] {
            if (!toDatabase)
                return readPicture(QDir(photos()).filePath(QStringLiteral("AS17.") +
                                                           formatExtension(s.SaveFormat())));
            db::Connection c;
            c.open(roster->connStr);
            auto r =
                c.openRecordSet(QStringLiteral("SELECT photo, ext FROM roster WHERE xh = 'S17'"));
            QImage photo;
            photo.loadFromData(r->value(0).toByteArray());
            return photo;
        };

        runCapture(*host, s);
        QCOMPARE(fake->texts(), QStringList());
        QCOMPARE(host->hints, QStringList());
        // One frame and its sidecar (beside them, the folders each roster's
        // photos went into).
        const QStringList kept =
            QDir(originalsFolder()).entryList({QStringLiteral("*.json"), QStringLiteral("*.png")});
        QCOMPARE(kept.size(), 2);
        QCOMPARE(entries(originalsFolder()).size(), toDatabase ? 2 : 3);
        // Listed by name, the sidecar .json comes before its .png frame.
        QVERIFY(kept[0].endsWith(QLatin1String(".json")) &&
                kept[1].endsWith(QLatin1String(".png")));
        const QImage original = readPicture(QDir(originalsFolder()).filePath(kept[1]));
        // The whole grabbed frame is kept, not the cut photo.
        QCOMPARE(rgb(original), rgb(host->frame));
        const QList<KeptOriginal> originals = keptOriginals();
        QCOMPARE(originals.size(), 1);
        // The hole as the operator saw it over the live picture.
        const QRect hole(175, 36, 295, 413);
        QCOMPARE(originals[0].hole, hole);
        QCOMPARE(originals[0].frameSize, QSize(640, 480));
        QCOMPARE(originals[0].format, QStringLiteral("bmp"));
        QCOMPARE(originals[0].target.kind,
                 toDatabase ? StoredTarget::Kind::Database : StoredTarget::Kind::File);
        QCOMPARE(rgb(storedPhoto()), rgb(original.copy(hole)));
        // The sidecar says it all for a reader without the station too.
        const QJsonObject sidecar =
            QJsonDocument::fromJson(db::loadBinaryFile(QDir(originalsFolder()).filePath(kept[0])))
                .object();
        QCOMPARE(sidecar.value("hole").toObject().value("width").toInt(), 295);
        QCOMPARE(sidecar.value("dpiX").toInt(), 300);
        // The sidecar time is the fixed clock's instant in local ISO form with milliseconds.
        QCOMPARE(sidecar.value("time").toString(), QStringLiteral("2024-05-06T07:08:09.000"));
        QVERIFY(!sidecar.value("station").toString().isEmpty());
        const QJsonObject target = sidecar.value("target").toObject();
        if (toDatabase) {
            QCOMPARE(target.value("table").toString(), QStringLiteral("roster"));
            QCOMPARE(target.value("keyFields").toArray(), QJsonArray{"xh"});
            QCOMPARE(target.value("keyValues").toArray(), QJsonArray{"S17"});
        } else {
            QCOMPARE(target.value("file").toString(),
                     QDir(photos()).filePath(QStringLiteral("AS17.bmp")));
        }

        // New size and resolution; the kept frame is cut again without a new grab.
        s.ProofreadFrameWidth = 260;
        s.ProofreadFrameHeight = 378;
        s.PhotoWidthDPI = 200;
        s.PhotoHeightDPI = 200;
        fake->answer(MsgAnswer::Yes); // the photo is there: replace it
        QList<int> progress;
        const RecutOutcome outcome =
            recutOriginals(s, host->log, [&](int done, int total) { progress << done << total; });
        QCOMPARE(outcome.stored, 1);
        QCOMPARE(outcome.failed + outcome.unreadable, 0);
        // One original, so progress is reported once, as (1, 1).
        QCOMPARE(progress, (QList<int>{1, 1}));
        QCOMPARE(fake->boxes.size(), 1);
        QCOMPARE(fake->boxes[0].buttons, MsgButtons::YesNo);
        // 17.5 pixels in from each side: the same centre to half a pixel.
        const QImage photo = storedPhoto();
        // (295 − 260) / 2 = 17.5 and (413 − 378) / 2 = 17.5 are both taken as 17.
        QCOMPARE(rgb(photo), rgb(original.copy(QRect(175 + 17, 36 + 17, 260, 378))));
        QCOMPARE(dotsPerInch(photo.dotsPerMeterX()), 200);
        // Still one file: the bmp was replaced in place.
        if (!toDatabase)
            QCOMPARE(entries(photos()), QStringList{QStringLiteral("AS17.bmp")});
        // The cut-again photo adds a history row of its own.
        QCOMPARE(historyRows().size(), 2);

        // Then as JPEG: a file gets a new name beside the old one, a record
        // its photo and extension replaced (after the question).
        s.SaveFormat() = s.PhotoSaveData[2] = kJpeg;
        // Only the record is asked about; the file gets a new name, so nothing is overwritten.
        if (toDatabase)
            fake->answer(MsgAnswer::Yes);
        QCOMPARE(recutOriginals(s, host->log).stored, 1);
        QCOMPARE(storedPhoto().size(), QSize(260, 378));
        if (toDatabase) {
            db::Connection c;
            c.open(roster->connStr);
            auto r = c.openRecordSet(QStringLiteral("SELECT ext FROM roster WHERE xh = 'S17'"));
            QCOMPARE(r->value(0).toString(), QStringLiteral("jpg"));
        } else {
            QCOMPARE(entries(photos()),
                     (QStringList{QStringLiteral("AS17.bmp"), QStringLiteral("AS17.jpg")}));
        }
    }

    // A new backdrop colour is laid on before the photo is stored; where
    // the subject cannot surely be told from the backdrop the operator sees
    // the result and decides, and without a face the photo stays as taken.
    // With BestFrame the photo comes from the best picture round the press,
    // cut at the hole to the pixel; the history says which picture when it
    // is not the pressed one. Without one face anywhere, or when the vision
    // library fails at judging, the pressed picture is used and the check
    // speaks of it as always.
    void bestFrameOfTheMoment_data()
    {
        QTest::addColumn<QString>("moment");  // offset and kind of each picture, as they came
        QTest::addColumn<int>("used");        // the offset of the picture stored
        QTest::addColumn<QString>("checked"); // StoreCheck; empty: the pressed picture's check
        QTest::addColumn<bool>("judgingFails");
        QTest::newRow("blurred at the press")
            << "-120 good, 0 blurred, 80 blurred" << -120 << "通过，最佳画面 −120 ms" << false;
        QTest::newRow("eyes shut at the press") << "-240 shut, -120 shut, 0 shut, 80 good, 160 good"
                                                << 80 << "通过，最佳画面 +80 ms" << false;
        QTest::newRow("moved at the press") << "-160 good, -80 good, 0 moved, 80 blurred" << -80
                                            << "通过，最佳画面 −80 ms" << false;
        QTest::newRow("a blink, a blur and a movement")
            << "-300 blurred, -200 shut, -100 good, 0 moved, 100 shut" << -100
            << "通过，最佳画面 −100 ms" << false;
        // At 30 pictures a second every one is judged, not only some.
        QTest::newRow("the sharp one 33 ms after")
            << "-66 blurred, -33 blurred, 0 blurred, 33 good, 66 blurred" << 33
            << "通过，最佳画面 +33 ms" << false;
        QTest::newRow("the sharp one between others")
            << "-99 blurred, -66 good, -33 blurred, 0 blurred, 33 blurred" << -66
            << "通过，最佳画面 −66 ms" << false;
        // When the pressed picture is best, StoreCheck holds only the plain result.
        QTest::newRow("the pressed one is best")
            << "-120 blurred, -40 shut, 0 good, 80 moved" << 0 << "通过" << false;
        // No face in any picture: the pressed picture is used and the usual face check asks its
        // question.
        QTest::newRow("no face at all")
            << "-120 empty, 0 empty, 80 empty" << 0 << QString() << false;
        QTest::newRow("judging fails")
            << "-120 good, 0 blurred, 80 blurred" << 0 << QString() << true;
    }
    void bestFrameOfTheMoment()
    {
        QFETCH(QString, moment);
        QFETCH(int, used);
        QFETCH(QString, checked);
        QFETCH(bool, judgingFails);
        if (!QFileInfo::exists(test::kPortrait))
            QSKIP("the scikit-image portrait is not installed");
        // Installed only for the failing row, and only for this function's scope.
        FailingMovement failing(visionLibrary());
        std::optional<ScopedVisionLibrary> vision;
        if (judgingFails)
            vision.emplace(failing);
        AppSettings& s = settings();
        s.SaveFormat() = kBitmap;
        // A 240 × 320 hole in a 248 × 328 frame at (201, 81) lies at (203, 83) on the picture.
        s.ProofreadFrameWidth = 240;
        s.ProofreadFrameHeight = 320;
        s.Face.FaceCheck = qint16(FaceCheckMode::Ask);
        s.Quality.BestFrame = true;
        host->geometry.frameRect = QRect(201, 81, 248, 328);
        const QRect hole(203, 83, 240, 320);
        // The face in the middle of the hole's target zone.
        const QImage good = test::scene({{QPointF(320, 248), 140.0}});
        const FaceDetector detector;
        // The eye positions measured on the good picture guide where eyesShut paints closed eyes.
        const EyeMeasures open = sharedEyes()->measure(good, detector.faces(good).value(0));
        const QMap<QString, QImage> kinds{
            {"good", good},
            {"blurred", test::blurred(good)},
            {"shut", test::eyesShut(good, {open.leftEye, open.rightEye}, QSizeF(140, 140))},
            {"moved", test::scene({{QPointF(328, 248), 140.0}})},
            {"empty", test::scene({})}};
        QImage pressed, stored;
        // Each item is "offset kind"; for example, "-120 good" becomes a PressFrame of the good
        // picture at −120 ms.
        for (const QString& item : moment.split(QStringLiteral(", "))) {
            const QStringList parts = item.split(QLatin1Char(' '));
            PressFrame f{kinds.value(parts[1]), parts[0].toInt()};
            // A mark in the hole's corner tells pictures of one kind apart.
            f.picture.setPixel(hole.topLeft() + QPoint(1, 1), qRgb(host->moment.size() * 40, 0, 0));
            host->moment << f;
            if (f.offsetMs == 0)
                pressed = f.picture;
            if (f.offsetMs == used)
                stored = f.picture;
        }
        // An empty expected check means the face-check question is expected; its outcome on the
        // pressed picture is what history must hold, and Yes lets the photo be stored.
        const bool asked = checked.isEmpty();
        if (asked) {
            checked = checkPhoto(pressed, hole, detector, sharedEyes(), photoRules(s)).outcome();
            fake->answer(MsgAnswer::Yes);
        }

        QVERIFY(runCapture(*host, s));

        // One box when the face check asked, none otherwise.
        QCOMPARE(fake->texts().size(), asked ? 1 : 0);
        QCOMPARE(host->hints.contains(
                     QStringLiteral("· 提示信息：未能选取最佳画面，已使用按下时的画面。")),
                 judgingFails);
        const QString file = QDir(photos()).filePath(QStringLiteral("AS17.bmp"));
        QCOMPARE(db::loadBinaryFile(file), shown());
        // The photo is cut from the chosen picture exactly at the hole; the corner mark shows
        // which picture it was.
        QCOMPARE(rgb(readPicture(file)), stored.copy(hole));
        db::Connection c;
        c.open(db::historyConnectionString());
        QCOMPARE(c.openRecordSet(QStringLiteral("SELECT StoreCheck FROM tab_history"))
                     ->value(0)
                     .toString(),
                 checked);
    }

    void backdropColour_data()
    {
        QTest::addColumn<test::Backdrop>("backdrop");
        QTest::addColumn<bool>("headShown");
        QTest::addColumn<int>("answer"); // to the doubt's question; -1: not asked
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("hint");
        const QString doubt =
            QStringLiteral("· 提示信息：背景替换可能不准确（背景与面部难以分开）。");
        // A gradient backdrop is replaced without a question or hint.
        QTest::newRow("replaced") << test::Backdrop::Gradient << true << -1 << true << QString();
        // A skin-toned backdrop raises the doubt, and No keeps the photo as taken.
        QTest::newRow("doubtful, kept as taken")
            << test::Backdrop::Skin << true << int(MsgAnswer::No) << false
            << QStringLiteral("· 提示信息：背景未替换。");
        QTest::newRow("doubtful, replaced all the same")
            << test::Backdrop::Skin << true << int(MsgAnswer::Yes) << true << doubt;
        QTest::newRow("doubtful, Enter keeps it as taken")
            << test::Backdrop::Skin << true << kEnter << false
            << QStringLiteral("· 提示信息：背景未替换。");
        // No face, so no question and no replacement.
        QTest::newRow("no face") << test::Backdrop::Plain << false << -1 << false
                                 << QStringLiteral("· 提示信息：照片中找不到人脸，背景未替换。");
    }
    void backdropColour()
    {
        QFETCH(test::Backdrop, backdrop);
        QFETCH(bool, headShown);
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        QFETCH(QString, hint);
        if (!QFileInfo::exists(test::kPortrait))
            QSKIP("the scikit-image portrait is not installed");
        AppSettings& s = settings();
        s.SaveFormat() = kBitmap;
        s.ProofreadFrameWidth = 295;
        s.ProofreadFrameHeight = 413;
        // Blue is the colour to lay on; the check at (3, 3) below uses its expected value.
        s.Backdrop.PhotoBackdrop = qint16(BackdropChoice::Blue);
        host->geometry.frameRect = QRect(173, 34, 303, 421);
        const QRect hole(175, 36, 295, 413);
        test::BackdropScene scene = test::backdropScene(backdrop);
        // Covers the top 300 rows, face included, with a flat colour, so no face is found.
        if (!headShown)
            QPainter(&scene.photo).fillRect(QRect(0, 0, 295, 300), QColor(196, 204, 214));
        host->frame.fill(Qt::gray);
        // The scene is drawn exactly into the hole, so the stored photo equals the scene unless
        // the backdrop is replaced.
        QPainter(&host->frame).drawImage(hole.topLeft(), scene.photo);
        if (answer == kEnter)
            fake->pressEnter();
        else if (answer >= 0)
            fake->answer(MsgAnswer(answer));

        runCapture(*host, s);

        const QString stored = QDir(photos()).filePath(QStringLiteral("AS17.bmp"));
        QCOMPARE(db::loadBinaryFile(stored), shown());
        const QImage photo = rgb(readPicture(stored));
        QCOMPARE(fake->texts().size(), answer != -1 ? 1 : 0);
        // The last hint line tells the outcome; it is empty when the replacement raised no doubt.
        QCOMPARE(host->hints.value(host->hints.size() - 1), hint);
        QCOMPARE(historyRows().size(), 1);
        if (!replaced) {
            QCOMPARE(photo, rgb(scene.photo));
            return;
        }
        // Corner (3, 3) is backdrop; each channel must lie within 10 of (67, 142, 219).
        const QRgb corner = photo.pixel(3, 3);
        QVERIFY2(qAbs(qRed(corner) - 67) <= 10 && qAbs(qGreen(corner) - 142) <= 10 &&
                     qAbs(qBlue(corner) - 219) <= 10,
                 qPrintable(QString::number(corner, 16)));
        // The face, in the middle of the photo, is untouched.
        const QRect face(120, 190, 50, 50);
        QCOMPARE(photo.copy(face), rgb(scene.photo).copy(face));
    }

    // Kept originals cut again take the backdrop colour now chosen.
    void cutAgainOnNewBackdrop()
    {
        if (!QFileInfo::exists(test::kPortrait))
            QSKIP("the scikit-image portrait is not installed");
        AppSettings& s = settings();
        s.Archive.KeepOriginals = true;
        s.SaveFormat() = kBitmap;
        s.ProofreadFrameWidth = 295;
        s.ProofreadFrameHeight = 413;
        host->geometry.frameRect = QRect(173, 34, 303, 421);
        host->frame.fill(Qt::gray);
        // No backdrop colour is set yet, so the stored corner is the frame's own pixel at (175 +
        // 3, 36 + 3).
        QPainter(&host->frame)
            .drawImage(QPoint(175, 36), test::backdropScene(test::Backdrop::Creased).photo);
        runCapture(*host, s);
        const QString stored = QDir(photos()).filePath(QStringLiteral("AS17.bmp"));
        QCOMPARE(readPicture(stored).pixel(3, 3), host->frame.pixel(178, 39));

        s.Backdrop.PhotoBackdrop = qint16(BackdropChoice::Red);
        fake->answer(MsgAnswer::Yes); // replace the photo there
        const RecutOutcome outcome = recutOriginals(s, host->log);
        QCOMPARE(outcome.stored, 1);
        // Every original cut again took the new colour; none kept its backdrop.
        QCOMPARE(outcome.backdropKept, 0);
        QCOMPARE(readPicture(stored).pixel(3, 3), qRgb(255, 0, 0));
    }

    // The originals stay untouched unless they are asked for, and keeping
    // one never costs the photo: the hint line says what was lost.
    void originalsOffOrUnwritable_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("folderBroken");
        QTest::newRow("off") << false << false;
        QTest::newRow("folder is a file") << true << true;
    }
    void originalsOffOrUnwritable()
    {
        QFETCH(bool, keep);
        QFETCH(bool, folderBroken);
        settings().Archive.KeepOriginals = keep;
        if (folderBroken) {
            // A file at the originals folder's path makes keeping fail.
            QVERIFY(QDir().mkpath(QFileInfo(originalsFolder()).absolutePath()));
            db::saveBinaryFile(originalsFolder(), "not a folder");
        }
        runCapture(*host, settings());
        QCOMPARE(fake->texts(), QStringList());
        QCOMPARE(db::loadBinaryFile(QDir(photos()).filePath(QStringLiteral("AS17.jpg"))), shown());
        QCOMPARE(historyRows().size(), 1);
        QCOMPARE(keptOriginals().size(), 0);
        QCOMPARE(host->hints,
                 folderBroken
                     ? QStringList{QStringLiteral("· 提示信息：照片已储存，但原始照片未能保留。")}
                     : QStringList());
        // With keeping off, the originals folder is not even created.
        if (!folderBroken)
            QVERIFY(!QFileInfo::exists(originalsFolder()));
    }

    // A new size is cut around the hole's centre and kept inside the frame;
    // a size larger than the frame cannot be cut.
    void cutAgainPlace_data()
    {
        QTest::addColumn<QRect>("hole");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        // The centre x is 175 + 147.5 = 322.5, and minus 130 gives 192.5, cut to 192; y is 36 +
        // 206.5 − 189 = 53.5, cut to 53.
        QTest::newRow("smaller, centred")
            << QRect(175, 36, 295, 413) << QSize(260, 378) << QRect(192, 53, 260, 378);
        // 175 + 130 − 147.5 = 157.5 gives 157; 36 + 189 − 206.5 = 18.5 gives 18.
        QTest::newRow("larger, centred")
            << QRect(175, 36, 260, 378) << QSize(295, 413) << QRect(157, 18, 295, 413);
        // 2 + 130 − 147.5 = −15.5 would leave the frame, so the rectangle is moved to 0 (and to 0
        // on y).
        QTest::newRow("larger at the corner, moved in")
            << QRect(2, 3, 260, 378) << QSize(295, 413) << QRect(0, 0, 295, 413);
        // 362 + 295 = 657 passes 640, so x becomes 640 − 295 = 345; y 82 + 413 passes 480, so it
        // becomes 480 − 413 = 67.
        QTest::newRow("larger at the far edge, moved in")
            << QRect(380, 100, 260, 378) << QSize(295, 413) << QRect(345, 67, 295, 413);
        // 481 rows do not fit in 480, so there is no cut.
        QTest::newRow("taller than the frame")
            << QRect(0, 0, 100, 100) << QSize(100, 481) << QRect();
    }
    void cutAgainPlace()
    {
        QFETCH(QRect, hole);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        // value_or makes "no cut" compare equal to an empty rectangle.
        QCOMPARE(recutRect(hole, size, QSize(640, 480)).value_or(QRect()), expected);
    }

    // Keeping again for the same target on a file system that runs out of
    // room halfway: the frames kept are each beside their own sidecar, never
    // a new rectangle beside the old frame.
    void keptPairReplacedWhole_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::newRow("no room for the sidecar") << qint64(0);
        QTest::newRow("room for the sidecar, not the frame") << qint64(8 * 1024);
    }
    void keptPairReplacedWhole()
    {
        QFETCH(qint64, room);
        // A small file system of its own at the originals folder; the test is skipped where the
        // machine will not mount one.
        test::MountedFolder folder(originalsFolder(), QStringLiteral("2m"));
        if (!folder.mounted())
            QSKIP(test::kCannotMount);
        KeptOriginal k;
        k.target.folder = photos();
        k.target.stem = QStringLiteral("AS17");
        k.format = QStringLiteral("jpg");
        k.time = QDateTime(QDate(2026, 9, 1), QTime(8, 0));
        k.hole = QRect(10, 10, 100, 120);
        const QImage first = markedPicture({320, 240});
        // The first pair goes in while there is room.
        keepOriginal(first, k);

        KeptOriginal again = k;
        again.hole = QRect(20, 20, 100, 120);
        again.time = k.time.addSecs(60);
        // Noise from a seeded linear congruential generator compresses badly, so the frame needs
        // far more room than the sidecar; the fixed seed makes every run alike.
        QImage noise(640, 480, QImage::Format_RGB32);
        quint32 seed = 17;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, (seed = seed * 1664525u + 1013904223u) >> 8);
        // Leaves either no room at all or room for the sidecar alone.
        QVERIFY(room ? folder.leaveRoom(room) : folder.fill());
        // Keeping must fail with a Failure rather than half succeed.
        QVERIFY_THROWS_EXCEPTION(Failure, keepOriginal(noise, again));
        // Room is given back before the checks and the second attempt.
        QVERIFY(folder.empty());

        // Every pair still listed has the first hole and the first frame, never a new sidecar
        // beside the old frame.
        for (const KeptOriginal& kept : keptOriginals()) {
            QCOMPARE(kept.hole, k.hole);
            QCOMPARE(QImage(kept.framePath).convertToFormat(first.format()), first);
        }
        // No .new temporaries are left behind.
        QCOMPARE(QDir(originalsFolder()).entryList({QStringLiteral("*.new")}), QStringList());
        // With room again the new pair is kept whole.
        keepOriginal(noise, again);
        QCOMPARE(keptOriginals().size(), 1);
        QCOMPARE(keptOriginals().value(0).hole, again.hole);
    }

    // A sidecar that points out of the folder, or whose frame is gone, is
    // passed over and counted; nothing is stored for it.
    void cutAgainUnreadable()
    {
        settings().Archive.KeepOriginals = true;
        runCapture(*host, settings());
        const QDir folder(originalsFolder());
        const QString sidecar = folder.entryList({QStringLiteral("*.json")}).value(0);
        QByteArray text = db::loadBinaryFile(folder.filePath(sidecar));
        const QString frame = folder.entryList({QStringLiteral("*.png")}).value(0);
        // A second sidecar whose frame path points to ../photos/AS17.jpg, outside the originals
        // folder.
        db::saveBinaryFile(folder.filePath(QStringLiteral("b.json")),
                           QByteArray(text).replace(frame.toUtf8(), "../photos/AS17.jpg"));
        // The first sidecar's frame is then removed, so both sidecars are unreadable.
        QVERIFY(QFile::remove(folder.filePath(frame)));
        const RecutOutcome outcome = recutOriginals(settings(), host->log);
        QCOMPARE(outcome.stored, 0);
        QCOMPARE(outcome.unreadable, 2);
        // Only the capture's own row remains.
        QCOMPARE(historyRows().size(), 1);
    }

    // What happened between the capture (originals kept) and "重新裁切"
    // decides whether the original is cut again: only into the roster bound
    // now, a record still holding the subject photographed, a folder in force,
    // and never over a photo stored after it. Passed over, nothing is
    // stored or logged and the photo there stays as it is.
    void cutAgainOnlyWhatStillHolds_data()
    {
        QTest::addColumn<bool>("toDatabase");
        QTest::addColumn<int>("meanwhile");
        // stored, other roster, other person, newer photo, other folder
        QTest::addColumn<QList<int>>("counts");
        const auto row = [](const char* name, bool db, Meanwhile m, QList<int> counts) {
            QTest::newRow(name) << db << int(m) << counts;
        };
        using M = Meanwhile;
        row("file: nothing", false, M::Nothing, {1, 0, 0, 0, 0});
        row("record: nothing", true, M::Nothing, {1, 0, 0, 0, 0});
        row("record: same roster, password given again", true, M::PasswordGivenAgain,
            {1, 0, 0, 0, 0});
        row("file: other roster bound", false, M::OtherRosterBound, {0, 1, 0, 0, 0});
        row("record: other roster bound", true, M::OtherRosterBound, {0, 1, 0, 0, 0});
        row("record: key given to another", true, M::KeyGivenToAnother, {0, 0, 1, 0, 0});
        // All counts are zero after a retake, whether or not the retake kept its own frame.
        row("file: retaken without keeping", false, M::RetakenWithoutKeeping, {0, 0, 0, 0, 0});
        row("record: retaken without keeping", true, M::RetakenWithoutKeeping, {0, 0, 0, 0, 0});
        row("file: retaken, keeping fails", false, M::RetakenKeepingFails, {0, 0, 0, 0, 0});
        row("record: retaken, keeping fails", true, M::RetakenKeepingFails, {0, 0, 0, 0, 0});
        row("file: newer photo there", false, M::NewerPhotoStored, {0, 0, 0, 1, 0});
        row("record: newer photo there", true, M::NewerPhotoStored, {0, 0, 0, 1, 0});
        row("file: sidecar names another folder", false, M::SidecarNamesAnotherFolder,
            {0, 0, 0, 0, 1});
        row("file: storage folder changed since", false, M::StorageFolderChanged, {1, 0, 0, 0, 0});
    }
    void cutAgainOnlyWhatStillHolds()
    {
        QFETCH(bool, toDatabase);
        QFETCH(int, meanwhile);
        QFETCH(QList<int>, counts);
        const auto m = Meanwhile(meanwhile);
        AppSettings& s = settings();
        // The roster is bound for both kinds of target, so a file target also carries the roster
        // it came from.
        s.Archive.KeepOriginals = true;
        s.SaveFormat() = kBitmap;
        s.rDataBaseConnStr = roster->connStr;
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.rDataBaseTableName = QStringLiteral("roster");
        if (toDatabase) {
            s.PhotoSaveFlag = QStringLiteral("D");
            s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"), kBitmap};
        }
        const auto photoIn = [&](const QString& connStr) {
            if (!toDatabase)
                return db::loadBinaryFile(QDir(photos()).filePath(QStringLiteral("AS17.bmp")));
            db::Connection c;
            c.open(connStr);
            return c.openRecordSet(QStringLiteral("SELECT photo FROM roster WHERE xh = 'S17'"))
                ->value(0)
                .toByteArray();
        };
        runCapture(*host, s);
        QCOMPARE(keptOriginals().size(), 1);
        const QDir kept(originalsFolder());
        // Path of the only sidecar, which the NewerPhotoStored and SidecarNamesAnotherFolder cases
        // read or rewrite.
        const QString sidecar = kept.filePath(kept.entryList({QStringLiteral("*.json")}).value(0));

        std::optional<test::TestSource> rosterB;
        const auto retake = [&] {
            // Mirrored so that the retaken photo differs from the first.
            host->frame = markedPicture({640, 480}).mirrored(true, false);
            fake->answer(MsgAnswer::Yes); // replace the first photo
            // The roster as the capture window shows it after the first photo.
            db::Connection c;
            c.open(roster->connStr);
            records = c.openRecordSet(QStringLiteral("SELECT xh, xm, bz, photo, ext FROM roster"));
            host->record = records.get();
            runCapture(*host, s);
        };
        switch (m) {
        case Meanwhile::Nothing:
            break;
        case Meanwhile::PasswordGivenAgain:
            // Only a password is added; the roster is the same, so the original still applies.
            s.rDataBaseConnStr += QStringLiteral(";PWD=secret");
            break;
        case Meanwhile::OtherRosterBound: {
            QString reason;
            rosterB = test::freshSource(Engine::SqliteNative, &reason);
            QVERIFY2(rosterB, qPrintable(reason));
            // Roster B has the same table and key S17, for another pupil.
            rosterB->run({QStringLiteral("CREATE TABLE roster (xh TEXT, xm TEXT, bz TEXT, "
                                         "photo BLOB, ext TEXT)"),
                          QStringLiteral("INSERT INTO roster (xh, xm) VALUES ('S17', '王五')")});
            s.rDataBaseConnStr = rosterB->connStr;
            break;
        }
        case Meanwhile::KeyGivenToAnother:
            // Same key, another name: the record no longer holds the person photographed.
            roster->run({QStringLiteral("UPDATE roster SET xm = '王五' WHERE xh = 'S17'")});
            break;
        case Meanwhile::RetakenWithoutKeeping:
            s.Archive.KeepOriginals = false;
            retake();
            break;
        case Meanwhile::RetakenKeepingFails: {
            // The frame's name is taken by a folder: the new frame cannot be kept.
            const QString frame = kept.filePath(kept.entryList({QStringLiteral("*.png")}).value(0));
            QVERIFY(QFile::remove(frame));
            QVERIFY(QDir().mkpath(frame + QStringLiteral("/in the way")));
            retake();
            QCOMPARE(host->hints,
                     QStringList{QStringLiteral("· 提示信息：照片已储存，但原始照片未能保留。")});
            break;
        }
        case Meanwhile::NewerPhotoStored:
            // For a record, a later history row for the same key marks a newer photo; for a file,
            // newer content whose modification time follows the sidecar's.
            if (toDatabase) {
                host->log.append(QStringLiteral("储存至数据库"),
                                 db::maskedConnectionString(roster->connStr),
                                 QStringLiteral("[T: roster].[F: photo].[V: S17]"),
                                 fixedClock.now().addSecs(60));
            } else {
                const QString photo = QDir(photos()).filePath(QStringLiteral("AS17.bmp"));
                // Appending a byte changes the content; its time is then set one second after the
                // sidecar's.
                db::saveBinaryFile(photo, db::loadBinaryFile(photo) + "!");
                QFile f(photo);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(QFileInfo(sidecar).lastModified().addSecs(1),
                                      QFileDevice::FileModificationTime));
            }
            break;
        case Meanwhile::SidecarNamesAnotherFolder: {
            const QString elsewhere = station->file(QStringLiteral("elsewhere"));
            QVERIFY(QDir().mkpath(elsewhere));
            QJsonObject o = QJsonDocument::fromJson(db::loadBinaryFile(sidecar)).object();
            QJsonObject target = o.value("target").toObject();
            target.insert("folder", elsewhere);
            o.insert("target", target);
            db::saveBinaryFile(sidecar, QJsonDocument(o).toJson());
            break;
        }
        case Meanwhile::StorageFolderChanged:
            // A new folder; the photo is still expected in photos, where photoIn looks.
            s.SaveCatalogue() = station->file(QStringLiteral("next term"));
            break;
        }
        // Read from the roster bound now, which is roster B in that row.
        const QByteArray before = photoIn(s.rDataBaseConnStr);
        const int rowsBefore = int(historyRows().size());
        fake->boxes.clear();

        // A 90 × 110 size, so any stored cut differs from the photo before.
        s.ProofreadFrameWidth = 90;
        s.ProofreadFrameHeight = 110;
        // A question is expected only when something is going to be stored.
        if (counts[0] > 0)
            fake->answer(MsgAnswer::Yes); // replace the photo there
        const RecutOutcome o = recutOriginals(s, host->log);

        QCOMPARE((QList<int>{o.stored, o.otherRoster, o.otherPerson, o.newerPhoto, o.otherFolder}),
                 counts);
        QCOMPARE(o.failed + o.unreadable, 0);
        QCOMPARE(photoIn(s.rDataBaseConnStr) != before, counts[0] > 0);
        QCOMPARE(historyRows().size(), rowsBefore + counts[0]);
        if (rosterB) // A's photo stays in A
            QVERIFY(!photoIn(roster->connStr).isEmpty());
        if (m == Meanwhile::SidecarNamesAnotherFolder)
            QCOMPARE(entries(station->file(QStringLiteral("elsewhere"))), QStringList());
        // A second run cuts again what the first cut: it is as new as its photo.
        if (counts[0] > 0) {
            fake->answer(MsgAnswer::Yes);
            QCOMPARE(recutOriginals(s, host->log).stored, 1);
        }
    }

#ifdef Q_OS_LINUX
    // The photo folder on a small file system of its own, where the machine
    // lets the test mount one: filled up, or made read-only, during the day.
    // The earlier photo of the name stays whole, no part of the new one is
    // left, nothing is logged; once there is room again the next capture
    // stores.
    void fullOrReadOnlyFolder_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("disk full") << true;
        QTest::newRow("read-only") << false;
    }
    void fullOrReadOnlyFolder()
    {
        QFETCH(bool, full);
        test::MountedFolder folder(photos());
        if (!folder.mounted())
            QSKIP(test::kCannotMount);
        const QString earlier = QDir(photos()).filePath(QStringLiteral("AS17.jpg"));
        db::saveBinaryFile(earlier, "earlier photo");
        // Either the disk is left full or the folder is made read-only.
        QVERIFY(full ? folder.fill() : folder.setReadOnly(true));
        const QStringList before = entries(photos());
        // No question, so the failure comes from the write itself and not from an answer.
        settings().OptionCover = false;
        runCapture(*host, settings());
        QCOMPARE(fake->texts(),
                 QStringList{QStringLiteral("捕捉拍照未成功，文件读取或写入错误。")});
        QCOMPARE(db::loadBinaryFile(earlier), QByteArray("earlier photo"));
        QCOMPARE(entries(photos()), before);
        QCOMPARE(historyRows().size(), 0);

        // Room is given back, or writing is allowed again.
        QVERIFY(full ? folder.empty() : folder.setReadOnly(false));
        runCapture(*host, settings());
        // Still only the first box: the second capture stores without a word.
        QCOMPARE(fake->boxes.size(), 1);
        QCOMPARE(db::loadBinaryFile(earlier), host->previews.last());
        QCOMPARE(historyRows().size(), 1);
    }
#endif

    // The roster's server stops in the middle of the day, before the first
    // photo or after one (the window holds its connection): the capture says
    // the database failed, once, and logs nothing; once the server is back
    // the next capture stores, with the same roster still open. A server
    // restarted between two photos costs the second nothing.
    void databaseServerStopped_data()
    {
        QTest::addColumn<bool>("photoBefore");
        QTest::addColumn<bool>("downAtCapture");
        QTest::newRow("stopped before the first photo") << false << true;
        QTest::newRow("stopped after a photo") << true << true;
        QTest::newRow("restarted between two photos") << true << false;
    }
    void databaseServerStopped()
    {
        QFETCH(bool, photoBefore);
        QFETCH(bool, downAtCapture);
        QString reason;
        const auto server = privateRoster(&reason);
        if (!server)
            QSKIP(qPrintable(reason));
        const test::TestSource source = server->source();
        db::Connection c;
        c.open(source.connStr);
        // The roster window's own record set, ordered by xh; it stays open across the server's
        // stop.
        records = c.openRecordSet(QStringLiteral("SELECT xh FROM roster ORDER BY xh"));
        host->record = records.get();
        const int rowsBefore = photoBefore ? 1 : 0;
        if (photoBefore) {
            QVERIFY(runCapture(*host, settings()));
            QCOMPARE(historyRows().size(), rowsBefore);
        }
        // The capture under test goes to S18.
        records->move(1);

        if (downAtCapture) {
            server->stop();
            // runCapture reports the failure by returning false.
            QVERIFY(!runCapture(*host, settings()));
            QCOMPARE(fake->texts(),
                     QStringList{QStringLiteral("捕捉拍照未成功，数据库读取或写入错误。")});
            QCOMPARE(historyRows().size(), rowsBefore);
        }
        // The server comes back on the same connection string; the open record set is reused as
        // is.
        server->restart();
        QVERIFY(runCapture(*host, settings()));
        // One message while the server was down, none when it only restarted.
        QCOMPARE(fake->boxes.size(), downAtCapture ? 1 : 0);
        QCOMPARE(historyRows().size(), rowsBefore + 1);
        db::Connection after;
        after.open(source.connStr);
        const auto stored = after.openRecordSet(QStringLiteral(
            "SELECT xh, photo, ext FROM roster WHERE photo IS NOT NULL ORDER BY xh"));
        // S17 from the earlier photo when there was one, plus S18 now.
        QCOMPARE(stored->recordCount(), rowsBefore + 1);
        stored->moveLast();
        QCOMPARE(stored->value(0).toString(), QStringLiteral("S18"));
        QCOMPARE(stored->value(1).toByteArray(), shown());
        QCOMPARE(stored->value(2).toString(), QStringLiteral("jpg"));
    }

    // The roster's connection stays open from one photo to the next; binding
    // another table or source drops it (and the key read through it), and
    // each photo lands in the record of the roster bound at its capture.
    void rosterBindingChange()
    {
        QString reason;
        // Table other is keyed by code; both of its rows have xh S17.
        const auto server = privateRoster(
            &reason, {QStringLiteral("CREATE TABLE other (code TEXT PRIMARY KEY, xh TEXT, photo "
                                     "BYTEA, ext TEXT)"),
                      QStringLiteral("INSERT INTO other (code, xh) VALUES ('C1', 'S17'), ('C2', "
                                     "'S17')")});
        if (!server)
            QSKIP(qPrintable(reason));
        const test::TestSource source = server->source();
        db::Connection watch;
        watch.open(source.connStr);
        // Backend pids of every other session on this database, the watch connection itself
        // excluded.
        const auto sessions = [&] {
            QStringList pids;
            for (auto rs = watch.openRecordSet(QStringLiteral(
                     "SELECT pid FROM pg_stat_activity WHERE datname = current_database() AND "
                     "pid <> pg_backend_pid() ORDER BY pid"));
                 !rs->eof(); rs->moveNext())
                pids << rs->value(0).toString();
            return pids;
        };
        const auto openTable = [&](const QString& table, const QString& key) {
            db::Connection c;
            c.open(source.connStr);
            return c.openRecordSet(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key, table));
        };
        const auto pgRoster = openTable(QStringLiteral("roster"), QStringLiteral("xh"));
        const auto pgOther = openTable(QStringLiteral("other"), QStringLiteral("code"));
        // The sessions of the open record sets form the baseline that held() subtracts, leaving
        // the connections the capture keeps.
        const QStringList rosterSessions = sessions();

        AppSettings& s = settings();
        // Binds the connection string and table, points the host at the record set and moves it
        // before capturing.
        const auto captureInto = [&](const QString& connStr, const QString& table,
                                     db::RecordSet& record, qsizetype position) {
            s.rDataBaseConnStr = connStr;
            s.rDataBaseTableName = table;
            host->record = &record;
            record.move(position);
            QVERIFY(runCapture(*host, s));
        };
        const auto held = [&] {
            QStringList pids = sessions();
            for (const QString& p : rosterSessions)
                pids.removeOne(p);
            return pids;
        };

        captureInto(source.connStr, QStringLiteral("roster"), *pgRoster, 1);
        const QStringList first = held();
        // The first capture keeps exactly one connection open.
        QCOMPARE(first.size(), 1);
        captureInto(source.connStr, QStringLiteral("roster"), *pgRoster, 0);
        // A second capture into the same roster reuses that same session.
        QCOMPARE(held(), first);

        captureInto(source.connStr, QStringLiteral("other"), *pgOther, 1);
        // Binding other drops the roster's connection and holds a new one; QTRY_COMPARE waits
        // until the server stops listing the closed session.
        QTRY_COMPARE(held().size(), 1);
        QVERIFY(held() != first);

        // The SQLite roster of the fixture: a file, opened for the photo alone.
        captureInto(roster->connStr, QStringLiteral("roster"), *records, 0);
        // Binding the SQLite file leaves no PostgreSQL session held.
        QTRY_COMPARE(held(), QStringList());

        QCOMPARE(fake->texts(), QStringList());
        const auto photosIn = [&](const QString& connStr, const QString& sql) {
            db::Connection c;
            c.open(connStr);
            QStringList found;
            for (auto rs = c.openRecordSet(sql); !rs->eof(); rs->moveNext())
                found << rs->value(0).toString();
            return found;
        };
        const QString where = QStringLiteral(" WHERE photo IS NOT NULL ORDER BY 1");
        QCOMPARE(photosIn(source.connStr, QStringLiteral("SELECT xh FROM roster") + where),
                 (QStringList{QStringLiteral("S17"), QStringLiteral("S18")}));
        // C2, record 1 in code order, got the photo and not C1, although both have xh S17: the key
        // read under the old binding is not reused.
        QCOMPARE(photosIn(source.connStr, QStringLiteral("SELECT code FROM other") + where),
                 QStringList{QStringLiteral("C2")});
        QCOMPARE(photosIn(roster->connStr, QStringLiteral("SELECT xh FROM roster") + where),
                 QStringList{QStringLiteral("S17")});
    }

    // Another program holds the history's write lock. Let go within the
    // wait, the capture stores with its row; held past it, the capture says
    // so and stores nothing, so no photo is without its row.
    void historyLocked_data()
    {
        QTest::addColumn<bool>("letGo");
        QTest::newRow("let go soon") << true;
        QTest::newRow("held on") << false;
    }
    void historyLocked()
    {
        QFETCH(bool, letGo);
        // A row beforehand, so the history database exists for the other connection to lock.
        db::HistoryLog().append(QStringLiteral("k"), QString(), QStringLiteral("before"),
                                fixedClock.now());
        std::promise<void> locked;
        std::promise<void> done;
        std::future<void> captured = done.get_future();
        // BEGIN IMMEDIATE takes SQLite's write lock on this separate connection and holds it until
        // the rollback.
        std::thread holder([&, history = db::historyConnectionString()] {
            db::Connection other;
            other.open(history);
            other.execute(QStringLiteral("BEGIN IMMEDIATE"));
            locked.set_value();
            if (letGo)
                QThread::msleep(300);
            else
                captured.wait();
            other.execute(QStringLiteral("ROLLBACK"));
        });
        // The capture starts only once the lock is taken.
        locked.get_future().wait();
        runCapture(*host, settings());
        done.set_value();
        holder.join();

        const QString stored = QDir(photos()).filePath(QStringLiteral("AS17.jpg"));
        // The pre-existing row plus one only when the capture stored.
        QCOMPARE(historyRows().size(), letGo ? 2 : 1);
        QCOMPARE(QFileInfo::exists(stored), letGo);
        QCOMPARE(fake->texts(),
                 letGo ? QStringList()
                       : QStringList{QStringLiteral("捕捉拍照未成功，历史记录数据库正被其他程序"
                                                    "占用，照片未储存，请稍后重新捕捉。")});
        // No shutter sound either: a locked history is found before the sound, unlike a failed
        // photo write, which comes after it.
        QCOMPARE(host->sounds, letGo ? 1 : 0);

        // The lock gone, the next capture stores as usual.
        if (!letGo) {
            runCapture(*host, settings());
            QCOMPARE(QFileInfo::exists(stored), true);
            QCOMPARE(historyRows().size(), 2);
        }
    }

    // Whatever fails, the earlier photo of the name stays whole and no
    // history row is written.
    void failedCaptureKeepsEarlierPhoto_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("sounds");
        // The hole starts at 600 + 2 = 602 and would end at 704, past the 640-wide picture.
        QTest::newRow("frame off the picture")
            << Setup([](AppSettings&, TestHost& h) { h.geometry.frameRect.moveLeft(600); })
            << QStringList{kPlacement} << 0;
        QTest::newRow("no camera") << Setup([](AppSettings&, TestHost& h) {
            // The grab throws DeviceMissing, as with no camera attached.
            h.grab = []() -> QImage { throw DeviceMissing(QStringLiteral("no camera")); };
        }) << QStringList{kPlacement}
                                   << 0;
        // An empty grabbed frame brings an internal error box before the placement message.
        QTest::newRow("grabbed frame empty")
            << Setup([](AppSettings&, TestHost& h) { h.grab = [] { return QImage(); }; })
            << QStringList{QStringLiteral("系统出错，请咨询开发人员。"), kPlacement} << 0;
        QTest::newRow("unknown format") << Setup([](AppSettings& s, TestHost&) {
            s.SaveFormat() = QStringLiteral("TIFF(*.tif)");
        }) << QStringList{kPlacement} << 0;
#ifdef Q_OS_UNIX
        // The disk refuses the photo half-way (a file size limit stands in
        // for a full disk; it binds root too).
        QTest::newRow("photo write fails") << Setup([](AppSettings& s, TestHost& h) {
            s.OptionCover = false;
            // Runs at the shutter sound, after the grab and before storing. Ignoring SIGXFSZ makes
            // an oversized write fail with an error instead of ending the process, and the 64-byte
            // soft limit stops the photo part way.
            h.onSound = [] {
                std::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 64;
                setrlimit(RLIMIT_FSIZE, &limit);
            };
        }) << QStringList{QStringLiteral("捕捉拍照未成功，文件读取或写入错误。")}
                                           << 1;
#endif
    }
    void failedCaptureKeepsEarlierPhoto()
    {
        QFETCH(Setup, setup);
        QFETCH(QStringList, messages);
        QFETCH(int, sounds);
        QVERIFY(QDir().mkpath(photos()));
        const QString earlier = QDir(photos()).filePath(QStringLiteral("AS17.jpg"));
        db::saveBinaryFile(earlier, "earlier photo");
        setup(settings(), *host);
#ifdef Q_OS_UNIX
        // The limit is saved before the capture and restored after it, because the setup lowers it
        // during the capture.
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        runCapture(*host, settings());
        setrlimit(RLIMIT_FSIZE, &before);
#else
        runCapture(*host, settings());
#endif
        QCOMPARE(fake->texts(), messages);
        QCOMPARE(host->sounds, sounds);
        QCOMPARE(db::loadBinaryFile(earlier), QByteArray("earlier photo"));
        QCOMPARE(entries(photos()), QStringList{QStringLiteral("AS17.jpg")});
        QCOMPARE(historyRows().size(), 0);

        // Once the disk takes files again the next capture stores.
        if (QTest::currentDataTag() == QByteArray("photo write fails")) {
            host->onSound = nullptr;
            runCapture(*host, settings());
            // The texts are unchanged: the second capture says nothing more.
            QCOMPARE(fake->texts(), messages);
            QCOMPARE(db::loadBinaryFile(earlier), host->previews.last());
            QCOMPARE(historyRows().size(), 1);
        }
    }

    // The real grab: the synthetic camera through the live picture control.
    void syntheticCamera()
    {
        VideoCaptureControl control;
        // A 640 × 480 synthetic camera; each grab is also kept in grabbed for the size check.
        control.useCamera(CameraChoice::synthetic({640, 480, 30, 1}));
        QImage grabbed;
        host->grab = [&] { return grabbed = control.grabFrame(); };
        runCapture(*host, settings());
        QCOMPARE(fake->texts(), QStringList());
        const QImage photo = readPicture(QDir(photos()).filePath(QStringLiteral("AS17.jpg")));
        // Cut to the 102 × 126 hole from the real grab.
        QCOMPARE(photo.size(), QSize(102, 126));
        QCOMPARE(grabbed.size(), QSize(640, 480));
        QCOMPARE(historyRows().size(), 1);
    }

#ifdef Q_OS_UNIX
    // A photo reported as stored is on the disk with its history row, even
    // when the process dies the moment the capture returns.
    void photoAndHistoryOutliveAKill()
    {
        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Starts this same binary as the helper, on this test's station folder.
        helper.start(QCoreApplication::applicationFilePath(), {kCaptureAndWait, station->path()});
        QByteArray said;
        // Reads until a full line arrives or a minute passes without output.
        while (!said.contains('\n') && helper.waitForReadyRead(60000))
            said += helper.readAllStandardOutput();
        QCOMPARE(said, QByteArray("captured\n"));
        helper.kill(); // SIGKILL
        QVERIFY(helper.waitForFinished());
        // SIGKILL shows up as a crash exit, so the helper did not end on its own.
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

        // The helper sets no prefix, so the direct name S17 becomes S17.jpg.
        const QString stored = QDir(photos()).filePath(QStringLiteral("S17.jpg"));
        const QImage photo = readPicture(stored);
        QCOMPARE(photo.size(), QSize(102, 126));
        QCOMPARE(dotsPerInch(photo.dotsPerMeterX()), 300);
        // The backup copy holds the same bytes as the main copy.
        QCOMPARE(db::loadBinaryFile(station->file(QStringLiteral("backup/S17.jpg"))),
                 db::loadBinaryFile(stored));
        QCOMPARE(entries(photos()), QStringList{QStringLiteral("S17.jpg")});
        const QList<QVariantList> rows = historyRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0].toString(), QStringLiteral("储存为文件"));
        QCOMPARE(rows[0][2].toString(), QStringLiteral("S17.jpg"));
    }
#endif
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The helper branch never reaches qExec; captureAndWait only returns on failure.
    if (app.arguments().value(1) == kCaptureAndWait)
        return captureAndWait(app.arguments().value(2));
    TestPipeline test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pipeline.moc"
