// The coordinator's page: the tallies and the missing list on real rosters
// (SQLite, PostgreSQL) with photos as files or in the roster, a photo stored
// by another connection showing at the next answer, escaping, the token
// rule, thumbnails, reading the station's settings, the HTTP layer's
// limits, and the real program: waiting for its station, read by a headless
// browser, and under a bounded attack on loopback.

#include "base/FileWriting.h"
#include "base/SecretStore.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "dashboard/DayPage.h"
#include "dashboard/DaySource.h"
#include "dashboard/HttpServer.h"
#include "dashboard/PictureDay.h"
#include "dashboard/Site.h"
#include "dashboard/Station.h"
#include "datasource/tests/TestSources.h"
#include "profiles/LastSession.h"
#include "settings/AppSettings.h"
#include "settings/SystemConfig.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/FakeSecretStore.h"
#include "testsupport/LoopbackHttp.h"
#include "testsupport/TempStation.h"
#include "testsupport/TestRoster.h"
#include "ui/WorkingFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <shapefil.h>

#include <atomic>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kelvora;
using namespace kelvora::dashboard;

namespace {

// Where the bound roster keeps its photos: as files in the station's photos folder, or in the
// roster's photo column.
enum class Storage
{
    Files,
    Database
};

// Stored as S2's name in bindRoster, so the page tests can check that roster values are escaped.
const QString kScript = QStringLiteral("<script>alert(1)</script>");

// A real JPEG picture of a size.
QByteArray jpegOf(QSize size, QColor colour = Qt::darkCyan)
{
    // A flat colour picture encoded as JPEG; only its size matters, e.g. 300×400 becomes a 120×160
    // thumbnail.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer into(&bytes);
    into.open(QIODevice::WriteOnly);
    picture.save(&into, "JPEG");
    return bytes;
}

// Whole at once, as a station publishes a photo: a reader never sees the
// file half written.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // The library function takes the bytes first; this wrapper takes the path first, as the tests
    // call it.
    kelvora::writeFile(bytes, path);
}

// Host defaults to a loopback address so a Site without a token admits the request; the method
// stays GET.
Request get(const QString& pathAndQuery, const QByteArray& host = "127.0.0.1:8470")
{
    Request r;
    r.url = QUrl(pathAndQuery);
    r.headers = {{"Host", host}};
    return r;
}

QString pageText(Site& site, const QString& group)
{
    // The group is percent-encoded so non-ASCII class names reach the query intact; a non-200
    // answer becomes its status number, so callers can wait for it to stop being "503".
    const Reply reply = site.answer(
        get(QStringLiteral("/?group=") + QString::fromLatin1(QUrl::toPercentEncoding(group))));
    return reply.status == 200 ? QString::fromUtf8(reply.body) : QString::number(reply.status);
}

// The photo storage of the bound roster: files in the station's "photos"
// folder named by index value, or the roster's photo field.
void useStorage(Storage storage)
{
    AppSettings& s = settings();
    // PhotoSaveFlag "F" or "D" selects files or the roster column in Thumbnails::of.
    s.PhotoSaveFlag = storage == Storage::Files ? QStringLiteral("F") : QStringLiteral("D");
    s.SaveCatalogue() = StationFolder::file(QStringLiteral("photos"));
    // With no prefix or suffix and ".jpg" last, a photo file is named index + ".jpg", matching
    // photoFile().
    s.SavePrefix() = QString();
    s.SaveSuffix() = QString();
    s.PhotoSaveFileLastName = QStringLiteral(".jpg");
    // The first entry names the column Thumbnails::of reads in database mode, the "photo" column
    // of the people table.
    s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"),
                       QStringLiteral("JPEG 文件交换格式(*.jpg)")};
    QDir().mkpath(s.SaveCatalogue());
}

using test::ask;
using test::connectLoopback;
using test::readAll;
using test::statusOf;

// Connection: close makes the server end the connection after one answer.
const QByteArray kGetPage = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";

quint16 freePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose; the port is freed when probe goes out of scope, and then
    // handed to the program.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

qint64 residentKiB(qint64 pid)
{
    // Reads the process's resident size in kB from /proc; -1 when the process or the VmRSS line is
    // gone.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// A normal client asking for the page over and over while an attack runs:
// each answer's status and the slowest answer.
class NormalClient
{
public:
    explicit NormalClient(quint16 port)
        : m_worker([this, port] {
              // The worker starts inside the constructor and runs until stop() sets m_stop.
              while (!m_stop) {
                  QElapsedTimer took;
                  took.start();
                  const int status = statusOf(ask(port, kGetPage));
                  // Only this thread writes m_slowestMs, so a load followed by a store loses no
                  // update.
                  m_slowestMs = qMax(m_slowestMs.load(), took.elapsed());
                  // Any answer other than 200, an empty one included, counts as failed.
                  ++(status == 200 ? m_answered : m_failed);
                  // About ten requests a second, with each answer's time measured separately.
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
          })
    {
    }
    // Joining in the destructor ends the thread even when a check returns early from the lambda
    // that owns the client.
    ~NormalClient() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_worker.joinable())
            m_worker.join();
    }
    int answered() const { return m_answered; }
    int failed() const { return m_failed; }
    qint64 slowestMs() const { return m_slowestMs; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    std::atomic<int> m_failed{0};
    std::atomic<qint64> m_slowestMs{0};
    // Declared last, so the atomics it uses are built before the thread starts.
    std::thread m_worker;
};

} // namespace

class TestDashboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempStation> m_station;
    std::unique_ptr<test::FakeDialogs> m_fake;

    QString photoFile(const QString& index) const
    {
        // The same name useStorage() sets up: the index plus ".jpg" in the photos folder.
        return m_station->file(QStringLiteral("photos/") + index + QStringLiteral(".jpg"));
    }

    // Stores a photo for the record as the capture would, on a connection
    // of its own.
    void store(const test::TestSource& source, Storage storage, const QString& index)
    {
        // Files get a real JPEG; the database row gets the bytes of the word "photo", which count
        // as stored but are no readable picture.
        if (storage == Storage::Files)
            writeFile(photoFile(index), jpegOf({300, 400}));
        else
            source.run(
                {QStringLiteral("UPDATE people SET photo = CAST('photo' AS %1) WHERE no = '%2'")
                     .arg(source.blobType, index)});
    }

    // Six pupils in three classes; S1 and S3 have photos.
    void bindRoster(const test::TestSource& source, Storage storage)
    {
        // S2's name is kScript; S5 is alone in 10班 and 2班 has three pupils.
        source.run({QStringLiteral("CREATE TABLE people (no VARCHAR(20), name VARCHAR(40), "
                                   "class VARCHAR(20), photo %1, ext VARCHAR(8))")
                        .arg(source.blobType),
                    QStringLiteral("INSERT INTO people (no, name, class) VALUES ('S1', '张三', "
                                   "'1班'), ('S2', '%1', '1班'), ('S3', '王五', '2班'), "
                                   "('S4', '赵六', '2班'), ('S5', '钱七', '10班'), "
                                   "('S6', '孙八', '2班')")
                        .arg(kScript)});
        AppSettings& s = settings();
        s.rDataBaseConnStr = source.connStr;
        // The same connection flag the thumbnail test passes to RunSql.
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.rDataBaseTableName = QStringLiteral("people");
        s.DataFieldTable = {{"no", "学号"}, {"name", "姓名"}, {"class", "班级"}, {}};
        useStorage(storage);
        // With photos for S1 and S3, the tallies come to 1班 1/2, 2班 1/3, 10班 0/1.
        store(source, storage, QStringLiteral("S1"));
        store(source, storage, QStringLiteral("S3"));
    }

    // A station folder whose last session binds an SQLite roster with photo
    // files for S1 and S3, as a station leaves it at exit (a password goes to
    // the secret store in force).
    void saveBoundStation(const QString& password = {})
    {
        AppSettings& s = settings();
        // Loads the station's configuration first, so paths such as OutputCatalogue are set before
        // the session is saved.
        LoadSystemConfig(s);
        test::bindSqliteRoster(m_station->file(QStringLiteral("data/roster.db")),
                               {{"S1", "张三", "1班"},
                                {"S2", "李四", "1班"},
                                {"S3", "王五", "2班"},
                                {"S4", "赵六", "2班"},
                                {"S5", "钱七", "10班"},
                                {"S6", "孙八", "2班"}});
        useStorage(Storage::Files);
        writeFile(photoFile(QStringLiteral("S1")), jpegOf({300, 400}));
        writeFile(photoFile(QStringLiteral("S3")), jpegOf({300, 400}));
        if (!password.isEmpty())
            s.rDataBaseConnStr += QStringLiteral(";UID=admin;PWD=") + password;
        s.CheckStat = 3;
        QDir().mkpath(s.OutputCatalogue);
        // On failure, the fake dialogs' texts say why the session was not saved.
        QVERIFY2(SaveLastSession(s), qPrintable(m_fake->texts().join(QLatin1Char('|'))));
    }

private slots:
    void init()
    {
        // Each test starts from default settings and a new temporary station, so bindings never
        // leak between tests.
        resetSettings();
        m_station = std::make_unique<test::TempStation>();
        QDir().mkpath(m_station->file(QStringLiteral("data")));
        UnpackWorkingFiles();
        m_fake = std::make_unique<test::FakeDialogs>();
    }
    void cleanup()
    {
        // The fake dialogs go before the station folder is removed.
        m_fake.reset();
        m_station.reset();
    }

    void talliesAndMissing_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<Storage>("storage");
        // Four rows: SQLite and PostgreSQL, each with file and database storage.
        for (const auto& [name, engine] : {std::pair{"sqlite", test::Engine::SqliteNative},
                                           {"postgres", test::Engine::Postgres}}) {
            QTest::addRow("%s-files", name) << int(engine) << Storage::Files;
            QTest::addRow("%s-database", name) << int(engine) << Storage::Database;
        }
    }
    void talliesAndMissing()
    {
        KV_FETCH_SOURCE(source);
        QFETCH(Storage, storage);
        bindRoster(source, storage);
        // An empty file is a name a power cut kept from its photo: not collected.
        if (storage == Storage::Files)
            writeFile(photoFile(QStringLiteral("S2")), QByteArray());

        const PictureDay day = PictureDay::read(settings());
        QCOMPARE(day.total(), 6);
        QCOMPARE(day.collected(), 2);
        QCOMPARE(day.groupLabel(), QStringLiteral("班级"));
        QStringList tallies;
        for (const GroupTally& g : day.groups())
            tallies << QStringLiteral("%1 %2/%3").arg(g.value).arg(g.collected).arg(g.total);
        // 10班 is expected after 2班, an order plain string comparison would not give.
        QCOMPARE(tallies, (QStringList{"1班 1/2", "2班 1/3", "10班 0/1"}));
        QStringList missing;
        for (const DayRecord& r : day.records(QStringLiteral("2班"), false))
            missing << r.index + QLatin1Char(' ') + r.name;
        // Of 2班's three pupils only S3 has a photo, so S4 and S6 are listed.
        QCOMPARE(missing, (QStringList{"S4 赵六", "S6 孙八"}));

        // The page: totals, a bar per class, the chosen class's missing rows,
        // a roster value escaped.
        // The program's way: the roster read over and over beside the answers.
        WatchedDay days(settings(), std::chrono::milliseconds(20));
        // An empty Access means the loopback Host rule applies.
        Site site(days, {});
        // Until the first read is done the page says it is reading.
        QString page;
        // A 503 means the watcher has not finished its first read; QTRY polls until the page
        // itself arrives.
        QTRY_VERIFY((page = pageText(site, QStringLiteral("1班"))) != QLatin1String("503"));
        QVERIFY(page.contains(QStringLiteral("已采集 2 / 6 人")));
        // One bar per class: three.
        QCOMPARE(page.count(QStringLiteral("data-group=")), 3);
        // S2's script name arrives escaped in its row, never as markup.
        QVERIFY(page.contains(
            QStringLiteral("<td>S2</td><td>&lt;script&gt;alert(1)&lt;/script&gt;</td>")));
        QVERIFY(!page.contains(kScript));

        // Stored by another station: shown once the change is seen (a file
        // roster's or folder's mark, or a server roster's age).
        store(source, storage, QStringLiteral("S4"));
        // The S4 photo stored above must show up without a new Site.
        QTRY_VERIFY((page = pageText(site, QStringLiteral("2班")))
                        .contains(QStringLiteral("已采集 3 / 6 人")));
        // 2班 now lacks only S6.
        QVERIFY(page.contains(QStringLiteral("尚未采集 1 人")));
        QVERIFY(page.contains(QStringLiteral("<td>S6</td>")));
        QVERIFY(!page.contains(QStringLiteral("<td>S4</td>")));
        // The class's photos, by index value only.
        QCOMPARE(page.count(QStringLiteral("src=\"photo?id=")), 2);

        // In English, the page is English around the roster's values.
        const ScopedUiLanguage english(UiLanguage::English);
        page = pageText(site, QStringLiteral("2班"));
        // Only the page's own words change with the language; the roster's values stay as stored.
        QVERIFY(page.contains(QStringLiteral("<html lang=\"en\">")));
        QVERIFY2(page.contains(QStringLiteral("Captured 3 / 6")), qPrintable(page.left(3000)));
    }

    // The worker follows the station and reads the roster only while pages
    // are asked for and only when it changed.
    void readsOnlyWhenWatchedAndChanged()
    {
        const QString roster = m_station->file(QStringLiteral("roster.db"));
        test::bindSqliteRoster(roster, {{"S1", "张三", "1班"}, {"S2", "李四", "1班"}});
        useStorage(Storage::Files);
        const AppSettings bound = settings();
        // Atomic because the reader's lambdas run on the watcher's worker thread.
        std::atomic<bool> stationReady{false};
        WatchedDay days(
            StationReader{
                [&] { return QByteArray(stationReady ? "ready" : "waiting"); },
                [&](AppSettings& into) {
                    if (!stationReady)
                        return StationLoad{QStringLiteral("none"), {}, QStringLiteral("等一等")};
                    into = bound;
                    return StationLoad{};
                }},
            WatchTiming{std::chrono::milliseconds(20), std::chrono::milliseconds(400),
                        std::chrono::hours(1)});
        Site site(days, {});

        // Waiting for the station: a page that says so and looks again.
        Reply reply;
        QTRY_VERIFY(QString::fromUtf8((reply = site.answer(get(QStringLiteral("/")))).body)
                        .contains(QStringLiteral("等一等")));
        // The waiting page is a 503 carrying a meta refresh.
        QCOMPARE(reply.status, 503);
        QVERIFY(reply.body.contains("http-equiv=\"refresh\""));
        // While the station waits, the roster is never read.
        QCOMPARE(days.reads(), 0);

        // The station binds a roster: the page follows without a restart.
        stationReady = true;
        QTRY_VERIFY(
            pageText(site, QStringLiteral("1班")).contains(QStringLiteral("已采集 0 / 2 人")));
        QTest::qWait(100); // settled
        const int reads = days.reads();
        QTest::qWait(200);
        // With no page asked for and nothing changed, the read count stays put.
        QCOMPARE(days.reads(), reads); // nothing changed, nothing read

        writeFile(photoFile(QStringLiteral("S2")), jpegOf({300, 400}));
        QTRY_VERIFY(
            pageText(site, QStringLiteral("1班")).contains(QStringLiteral("已采集 1 / 2 人")));
        // Settled, within the time a page keeps the worker looking.
        QTest::qWait(100);
        const int afterPhoto = days.reads();
        // The new S2 photo caused at least one more read.
        QVERIFY(afterPhoto > reads);

        // Nobody looks: a change waits until someone does.
        QTest::qWait(600);
        // After 600 ms without requests, nothing is read.
        QCOMPARE(days.reads(), afterPhoto);
        writeFile(photoFile(QStringLiteral("S1")), jpegOf({300, 400}));
        QTest::qWait(200);
        // Even a new photo is not read while nobody asks.
        QCOMPARE(days.reads(), afterPhoto);
        // The next request brings the change in: 2 of 2.
        QTRY_VERIFY(
            pageText(site, QStringLiteral("1班")).contains(QStringLiteral("已采集 2 / 2 人")));
    }

    // A group larger than a page comes in pages, numbered on.
    void largeGroupPages()
    {
        QList<QStringList> rows;
        // 1200 rows, P0001 to P1200, all in one class with no photos, so all are missing.
        for (int i = 1; i <= 1200; ++i)
            rows.append({QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')),
                         QStringLiteral("名%1").arg(i), QStringLiteral("1班")});
        test::bindSqliteRoster(m_station->file(QStringLiteral("roster.db")), rows);
        useStorage(Storage::Files);
        FreshDay days(settings());
        Site site(days, {});
        const auto page = [&](const QString& query) {
            return QString::fromUtf8(site.answer(get(QStringLiteral("/") + query)).body);
        };
        const QString first = page(QString());
        // With 1200 rows, three pages and 200 rows on the last, a full page holds (1200 − 200) / 2
        // = 500 rows, which must equal kPageRows.
        QCOMPARE(first.count(QStringLiteral("<tr><td>")), kPageRows);
        QVERIFY(first.contains(QStringLiteral("尚未采集 1200 人")));
        QVERIFY(first.contains(QStringLiteral("第 1 / 3 页")));
        QVERIFY(first.contains(QStringLiteral("page=2")));
        // P0501 opens the second page, so it is absent from the first.
        QVERIFY(!first.contains(QStringLiteral("<td>P0501</td>")));
        const QString last = page(QStringLiteral("?group=1%E7%8F%AD&page=3"));
        QCOMPARE(last.count(QStringLiteral("<tr><td>")), 200);
        // Rows are numbered across pages: page 3 starts at row 1001.
        QVERIFY(last.contains(QStringLiteral("<tr><td>1001</td><td>P1001</td>")));
        QVERIFY(last.contains(QStringLiteral("第 3 / 3 页")));
        // Past the end: the last page.
        QCOMPARE(page(QStringLiteral("?group=1%E7%8F%AD&page=99")), last);

        // A group per record: the bars come in pages, the chosen group's first.
        rows.clear();
        for (int i = 1; i <= 1200; ++i)
            rows.append({QStringLiteral("P%1").arg(i), QStringLiteral("名"),
                         QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0'))});
        // The same site now answers from many.db, because settings were rebound to it.
        test::bindSqliteRoster(m_station->file(QStringLiteral("many.db")), rows);
        const QString chosen = page(QStringLiteral("?group=G0700"));
        // A full page of bars with G0700 marked as chosen.
        QCOMPARE(chosen.count(QStringLiteral("data-group=")), kPageRows);
        QVERIFY(chosen.contains(QStringLiteral("class=\"chosen\" data-group=\"G0700\"")));
        QVERIFY(chosen.contains(QStringLiteral("bars=3")));
        // The third bar page holds the last 200 of the 1200 groups.
        QCOMPARE(page(QStringLiteral("?group=G0700&bars=3")).count(QStringLiteral("data-group=")),
                 200);
    }

    // The HTTP layer alone, with small limits.
    void serverLimits_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("seen");
        // The handler echoes method and URL, so the answer ends with the decoded path and query.
        QTest::newRow("page") << QByteArray(
                                     "GET /photo?id=S%201&x=%E7%8F%AD HTTP/1.1\r\nHost: a\r\n"
                                     "Connection: close\r\n\r\n")
                              << 200 << QByteArray("GET /photo?id=S 1&x=班");
        // A 5-byte body is accepted and the request still reaches the handler.
        QTest::newRow("a few stray bytes")
            << QByteArray("GET / HTTP/1.1\r\nHost: a\r\nContent-Length: "
                          "5\r\nConnection: close\r\n\r\nhello")
            << 200 << QByteArray("GET /");
        // An announced gigabyte is refused with 413 before the handler runs, whatever the method.
        QTest::newRow("a gigabyte announced")
            << QByteArray("GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 1073741824\r\n\r\n") << 413
            << QByteArray();
        QTest::newRow("a post's body announced")
            << QByteArray("POST / HTTP/1.1\r\nHost: a\r\nContent-Length: 1073741824\r\n\r\n") << 413
            << QByteArray();
        // Chunked bodies are refused outright with 413.
        QTest::newRow("chunked") << QByteArray("GET / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: "
                                               "chunked\r\n\r\n5\r\nhello\r\n")
                                 << 413 << QByteArray();
        // A 10000-byte header exceeds the 4096-byte headBytes limit: 431.
        QTest::newRow("head too large")
            << QByteArray("GET / HTTP/1.1\r\nHost: a\r\nX-Big: " + QByteArray(10000, 'x') +
                          "\r\n\r\n")
            << 431 << QByteArray();
    }
    void serverLimits()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QByteArray, seen);
        // Small limits keep the test quick: 40 connections, 20 per client, 1 s to finish the head,
        // 4096 head bytes.
        ServerLimits limits;
        limits.connections = 40;
        limits.perClient = 20;
        limits.requestHead = std::chrono::seconds(1);
        limits.headBytes = 4096;
        std::atomic<int> handled{0};
        HttpServer server(
            [&](const Request& r) {
                ++handled;
                const QByteArray text = r.method + ' ' + r.url.toString().toUtf8();
                return Reply{200, "text/plain", text, {}};
            },
            limits);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));

        const QByteArray answer = ask(server.port(), request);
        QCOMPARE(statusOf(answer), status);
        // An empty expected text means the request must never have reached the handler.
        if (!seen.isEmpty())
            QVERIFY2(answer.endsWith(seen), answer.constData());
        else
            QCOMPARE(handled.load(), 0);

        // The slow-head and per-client checks below run once, for the "page" row.
        if (QByteArray(QTest::currentDataTag()) != "page")
            return;
        // A head that trickles in is cut off, however steadily it comes.
        const int slow = connectLoopback(server.port());
        ::send(slow, "GET / HTTP/1.1\r\n", 16, MSG_NOSIGNAL);
        bool cut = false;
        // One byte every 200 ms never finishes the head; cut becomes true when a send fails or
        // recv sees the server close.
        for (int i = 0; i < 40 && !cut; ++i) { // at most 8 s
            QTest::qWait(200);
            cut = ::send(slow, "X", 1, MSG_NOSIGNAL) < 0;
            char byte = 0;
            cut = cut || ::recv(slow, &byte, 1, MSG_DONTWAIT) == 0;
        }
        ::close(slow);
        QVERIFY(cut);

        // One client holding more than its share: its oldest idle ones go,
        // and the one that asks now is answered.
        std::vector<int> idle;
        // 30 idle connections exceed perClient (20), yet a fresh request is answered and the count
        // falls back to the limit.
        for (int i = 0; i < 30; ++i)
            idle.push_back(connectLoopback(server.port()));
        QCOMPARE(statusOf(ask(server.port(), kGetPage)), 200);
        QTRY_VERIFY(server.connections() <= limits.perClient);
        for (const int fd : idle)
            ::close(fd);
        // After every socket is closed, the server holds none.
        QTRY_COMPARE(server.connections(), 0);
    }

    void accessRule_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("fetchSite");
        const QString page = QStringLiteral("/");
        // Rows with an empty token follow the loopback Host rule; the others carry a token and use
        // Host 10.0.0.5.
        QTest::newRow("loopback") << QString() << QByteArray("GET") << page
                                  << QByteArray("127.0.0.1:8470") << QByteArray() << 200
                                  << QByteArray();
        QTest::newRow("localhost")
            << QString() << QByteArray("GET") << page << QByteArray("localhost:8470")
            << QByteArray() << 200 << QByteArray();
        QTest::newRow("ipv6 loopback")
            << QString() << QByteArray("GET") << page << QByteArray("[::1]:8470") << QByteArray()
            << 200 << QByteArray();
        // A foreign Host name without a token is refused.
        QTest::newRow("foreign name")
            << QString() << QByteArray("GET") << page << QByteArray("evil.example:8470")
            << QByteArray() << 403 << QByteArray();
        // POST is 405 before any access check.
        QTest::newRow("post") << QString() << QByteArray("POST") << page << QByteArray("127.0.0.1")
                              << QByteArray() << 405 << QByteArray();
        QTest::newRow("no token") << "t0k" << QByteArray("GET") << page << QByteArray("10.0.0.5")
                                  << QByteArray() << 403 << QByteArray();
        QTest::newRow("wrong token")
            << "t0k" << QByteArray("GET") << "/?token=t0x" << QByteArray("10.0.0.5") << QByteArray()
            << 403 << QByteArray();
        QTest::newRow("token in query")
            << "t0k" << QByteArray("GET") << "/?token=t0k" << QByteArray("10.0.0.5") << QByteArray()
            << 200 << QByteArray();
        QTest::newRow("bearer") << "t0k" << QByteArray("GET") << page << QByteArray("10.0.0.5")
                                << QByteArray("Bearer t0k") << 200 << QByteArray();
        QTest::newRow("photo without token")
            << "t0k" << QByteArray("GET") << "/photo?id=S1" << QByteArray("10.0.0.5")
            << QByteArray() << 403 << QByteArray();
        // Even with the token, a path other than "/" and "/photo" gives 404, so no station file is
        // served.
        QTest::newRow("other path")
            << "t0k" << QByteArray("GET") << "/conf/Config.ini?token=t0k" << QByteArray("10.0.0.5")
            << QByteArray() << 404 << QByteArray();
        QTest::newRow("bearer in lower case")
            << "t0k" << QByteArray("GET") << page << QByteArray("10.0.0.5")
            << QByteArray("bearer t0k") << 200 << QByteArray();
        // A cross-site request is refused even from loopback; same-site is also refused below,
        // while same-origin and "none" pass.
        QTest::newRow("photo for another site")
            << QString() << QByteArray("GET") << "/photo?id=S1" << QByteArray("127.0.0.1:8470")
            << QByteArray() << 403 << QByteArray("cross-site");
        QTest::newRow("page for a sibling site")
            << QString() << QByteArray("GET") << page << QByteArray("127.0.0.1:8470")
            << QByteArray() << 403 << QByteArray("same-site");
        QTest::newRow("own page's fetch")
            << QString() << QByteArray("GET") << page << QByteArray("127.0.0.1:8470")
            << QByteArray() << 200 << QByteArray("same-origin");
        QTest::newRow("typed address")
            << QString() << QByteArray("GET") << page << QByteArray("127.0.0.1:8470")
            << QByteArray() << 200 << QByteArray("none");
    }

    void accessRule()
    {
        QFETCH(QString, token);
        QFETCH(QByteArray, method);
        QFETCH(QString, url);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        QFETCH(QByteArray, fetchSite);
        test::bindSqliteRoster(m_station->file(QStringLiteral("roster.db")),
                               {{"S1", "张三", "1班"}});
        useStorage(Storage::Files);
        FreshDay days(settings());
        // A brace-built Access holding only the row's token.
        Site site(days, {token});
        Request request = get(url, host);
        request.method = method;
        if (!authorization.isEmpty())
            request.headers.append({"Authorization", authorization});
        if (!fetchSite.isEmpty())
            request.headers.append({"Sec-Fetch-Site", fetchSite});
        const Reply reply = site.answer(request);
        QCOMPARE(reply.status, status);
        // Whatever the answer, no other origin may use it.
        QVERIFY(reply.headers.contains(
            std::pair<QByteArray, QByteArray>("Cross-Origin-Resource-Policy", "same-origin")));
        QVERIFY(reply.headers.contains(
            std::pair<QByteArray, QByteArray>("X-Content-Type-Options", "nosniff")));
        // The token goes on the page's own links.
        if (status == 200 && !token.isEmpty())
            QVERIFY(reply.body.contains("./?group=1%E7%8F%AD&amp;token=t0k"));
    }

    void thumbnails_data()
    {
        QTest::addColumn<Storage>("storage");
        QTest::newRow("files") << Storage::Files;
        QTest::newRow("database") << Storage::Database;
    }
    void thumbnails()
    {
        QFETCH(Storage, storage);
        const QString roster = m_station->file(QStringLiteral("roster.db"));
        test::bindSqliteRoster(roster, {{"S1", "张三", "1班"}, {"S2", "李四", "1班"}});
        useStorage(storage);
        // A photo file outside the roster's naming, which nothing may serve.
        writeFile(m_station->file(QStringLiteral("secret.jpg")), jpegOf({300, 400}));
        const auto storePhoto = [&](QSize size) {
            const QByteArray bytes = jpegOf(size);
            if (storage == Storage::Files) {
                writeFile(photoFile(QStringLiteral("S1")), bytes);
            } else {
                db::SqlStatement sql(QStringLiteral("UPDATE people SET photo = "));
                // The bytes are added as a value, not as SQL text.
                sql.value(bytes).text(QStringLiteral(" WHERE no = 'S1'"));
                RunSql(sql, QStringLiteral("O"), settings().rDataBaseConnStr);
            }
        };
        // 600×800 gives a 120×160 thumbnail.
        storePhoto({600, 800});
        FreshDay days(settings());
        Site site(days, {});

        Reply reply = site.answer(get(QStringLiteral("/photo?id=S1")));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.contentType, QByteArray("image/jpeg"));
        QCOMPARE(QImage::fromData(reply.body).size(), QSize(120, 160));
        const QByteArray tag = [&] {
            for (const auto& [name, value] : reply.headers)
                if (name == "ETag")
                    return value;
            return QByteArray();
        }();
        QVERIFY(!tag.isEmpty());
        // Made once per version; a browser holding it hears so.
        QCOMPARE(site.answer(get(QStringLiteral("/photo?id=S1"))).status, 200);
        Request again = get(QStringLiteral("/photo?id=S1"));
        again.headers.append({"If-None-Match", tag});
        // The stored tag sent back as If-None-Match gives 304.
        QCOMPARE(site.answer(again).status, 304);
        QCOMPARE(site.thumbnails().made(), 1);
        // A new photo (another size, so another version even within the
        // file time's resolution) is made again; a small one is not enlarged.
        storePhoto({90, 120});
        reply = site.answer(get(QStringLiteral("/photo?id=S1")));
        // A picture 120 high stays 90×120: it is never enlarged.
        QCOMPARE(QImage::fromData(reply.body).size(), QSize(90, 120));
        QCOMPARE(site.thumbnails().made(), 2);

        // No photo, no such record, a path-like id and a quote-laden id are all 404.
        for (const QString& id : {QStringLiteral("S2"), QStringLiteral("nobody"),
                                  QStringLiteral("../secret"), QStringLiteral("' OR 1=1 --")})
            QCOMPARE(site.answer(get(QStringLiteral("/photo?id=") +
                                     QString::fromLatin1(QUrl::toPercentEncoding(id))))
                         .status,
                     404);
    }

    void readsTheStation_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("problem");
        // An empty expected problem passes the contains() check below, since every string contains
        // the empty one.
        QTest::newRow("bound") << QString() << QString();
        QTest::newRow("no last session") << "session"
                                         << "no roster bound";
        QTest::newRow("no configuration") << "config"
                                          << "no station configuration";
        QTest::newRow("broken configuration") << "garbage"
                                              << "is broken";
    }
    void readsTheStation()
    {
        QFETCH(QString, damage);
        QFETCH(QString, problem);
        // Saves a bound station first, then damages one of its files according to the row.
        saveBoundStation();
        const QString config = m_station->file(QStringLiteral("conf/Config.ini"));
        if (damage == QLatin1String("session"))
            QFile::remove(lastSessionFile());
        else if (damage == QLatin1String("config"))
            QFile::remove(config);
        else if (damage == QLatin1String("garbage"))
            writeFile(config, "not a configuration");
        // The data folder's listing must not change while loadStation reads it.
        const QStringList before =
            QDir(m_station->file(QStringLiteral("data"))).entryList(QDir::Files);
        // Cleared, so only loadStation can restore the binding.
        resetSettings();

        const StationLoad load = loadStation(settings());
        QVERIFY2(load.problem.contains(problem), qPrintable(load.problem));
        // Beside a running station nothing of its folder changes.
        QCOMPARE(QDir(m_station->file(QStringLiteral("data"))).entryList(QDir::Files), before);
        if (!problem.isEmpty())
            return;
        QCOMPARE(load.notice, QString());
        QCOMPARE(settings().rDataBaseTableName, QStringLiteral("people"));
        // Reads the roster loadStation bound: S1 and S3 have photos.
        QCOMPARE(PictureDay::read(settings()).collected(), 2);
    }

    void passwordNeverShown()
    {
        const QString password = QStringLiteral("Geheim-42");
        test::FakeSecretStore store;
        // The saved password is kept in this fake store and comes back from it.
        const ScopedSecretStore keeps(store);
        saveBoundStation(password);
        resetSettings();
        QCOMPARE(loadStation(settings()).problem, QString());
        // The password must really be in force, or the checks below would prove nothing.
        QVERIFY(settings().rDataBaseConnStr.contains(password));

        WatchedDay days(settings(), std::chrono::milliseconds(20));
        Site site(days, {});
        Reply reply;
        QTRY_COMPARE((reply = site.answer(get(QStringLiteral("/")))).status, 200);
        QVERIFY(!reply.body.contains(password.toUtf8()));
        // Nor when the roster is out of reach, in the answer or the messages.
        QVERIFY(QFile::remove(m_station->file(QStringLiteral("data/roster.db"))));
        QTRY_COMPARE(site.answer(get(QStringLiteral("/"))).status, 503);
        for (const QString& path : {QStringLiteral("/"), QStringLiteral("/photo?id=S1")}) {
            reply = site.answer(get(path));
            QCOMPARE(reply.status, 503);
            QVERIFY(!reply.body.contains(password.toUtf8()));
        }
        // Nor does any box raised through the fake dialogs show it.
        QVERIFY(!m_fake->texts().join(QLatin1Char('\n')).contains(password));
    }

    // The program as a coordinator starts it, read by a real browser.
    void programInBrowser()
    {
        // The program's path comes from the environment.
        const QString program = qEnvironmentVariable("KELVORA_DASHBOARD");
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        saveBoundStation();

        // Started before its station has a folder: it says on its page what
        // it waits for, and follows once the station is there.
        {
            // An empty folder: the program starts before the station has any files.
            QTemporaryDir early;
            const quint16 port = freePort();
            QProcess waiting;
            waiting.start(program,
                          {QStringLiteral("--station-folder"), early.path(),
                           QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port)});
            QByteArray said;
            QTRY_VERIFY_WITH_TIMEOUT((said += waiting.readAllStandardOutput()).contains("serving"),
                                     30000);
            QByteArray answer;
            // Waiting for the station: 503 and the page that says so.
            QTRY_VERIFY_WITH_TIMEOUT(statusOf(answer = ask(port, kGetPage)) == 503, 10000);
            QVERIFY2(answer.contains(QStringLiteral("等待采集站").toUtf8()), answer.constData());
            // Its standard error comes through a pipe of its own, in its own time.
            QByteArray errors;
            QTRY_VERIFY_WITH_TIMEOUT(
                (errors += waiting.readAllStandardError()).contains("no station configuration"),
                10000);
            // As the station seeds it: its working folder, then its files.
            QVERIFY(QDir().mkpath(early.filePath(QStringLiteral("tmp"))));
            for (const QString& file :
                 {QStringLiteral("conf/Config.ini"), QStringLiteral("data/LastSession.ini")}) {
                QDir().mkpath(QFileInfo(early.filePath(file)).path());
                QVERIFY(QFile::copy(m_station->file(file), early.filePath(file)));
            }
            // Polled every 200 ms, up to 100 times, until the page shows 2 of 6.
            for (int i = 0; i < 100; ++i) { // at most 20 s
                if ((answer = ask(port, kGetPage))
                        .contains(QStringLiteral("已采集 2 / 6 人").toUtf8()))
                    break;
                QTest::qWait(200);
            }
            QVERIFY2(answer.contains(QStringLiteral("已采集 2 / 6 人").toUtf8()),
                     (answer + waiting.readAllStandardError()).constData());
            // SIGTERM ends it as any end does.
            waiting.terminate();
            QVERIFY(waiting.waitForFinished(10000));
            QCOMPARE(waiting.exitStatus(), QProcess::NormalExit);
            QCOMPARE(waiting.exitCode(), 0);
        }

        const quint16 port = freePort();
        QTemporaryDir secrets;
        const QString tokenFile = secrets.filePath(QStringLiteral("token"));
        // main() keeps only the first line, trimmed, so the token is "s3cret".
        writeFile(tokenFile, "s3cret\n");
        QProcess server;
        server.start(program, {QStringLiteral("--station-folder"), m_station->path(),
                               QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port),
                               QStringLiteral("--token-file"), tokenFile});
        const auto stop = qScopeGuard([&] {
            server.terminate();
            server.waitForFinished(10000);
        });
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += server.readAllStandardOutput()).contains("serving"),
                                 30000);
        // The token is printed only when asked for.
        QVERIFY(!said.contains("s3cret"));
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);

        // Through the socket, the token rule holds.
        QNetworkAccessManager net;
        std::unique_ptr<QNetworkReply> bare(net.get(QNetworkRequest(QUrl(base))));
        QTRY_VERIFY_WITH_TIMEOUT(bare->isFinished(), 10000);
        // With a token set, a request without it is refused even on loopback.
        QCOMPARE(bare->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 403);

        if (chromium.isEmpty())
            QSKIP("chromium is not installed: the page is not read by a browser");
        QTemporaryDir profile;
        QProcess browser;
        browser.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                 QStringLiteral("--disable-gpu"),
                                 QStringLiteral("--user-data-dir=") + profile.path(),
                                 QStringLiteral("--dump-dom"),
                                 base + QStringLiteral("?group=2%E7%8F%AD&token=s3cret")});
        QVERIFY(browser.waitForFinished(120000));
        const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
        QVERIFY2(dom.contains(QStringLiteral("已采集 2 / 6 人")), qPrintable(dom.left(2000)));
        // One filled bar per class.
        QCOMPARE(dom.count(QStringLiteral("class=\"fill\"")), 3);
        QVERIFY(dom.contains(QStringLiteral("<td>S4</td><td>赵六</td>")));
        QVERIFY(dom.contains(QStringLiteral("<td>S6</td><td>孙八</td>")));
        // S2 is in 1班, so it never appears among 2班's rows.
        QVERIFY(!dom.contains(QStringLiteral("<td>S2</td>")));

        // Drawn: the bars are filled as far as their classes are collected
        // (half of 1班, none of 10班).
        const QString shot = profile.filePath(QStringLiteral("page.png"));
        QProcess painter;
        painter.start(chromium, {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                 QStringLiteral("--disable-gpu"),
                                 QStringLiteral("--user-data-dir=") + profile.filePath("shot"),
                                 QStringLiteral("--window-size=1000,700"),
                                 QStringLiteral("--screenshot=") + shot,
                                 base + QStringLiteral("?token=s3cret")});
        QVERIFY(painter.waitForFinished(120000));
        const QImage page(shot);
        QVERIFY2(!page.isNull(), qPrintable(shot));
        // The widest green is 1班's fill, the widest grey the empty track of 10班.
        int green = 0;
        int track = 0;
        // For each row of pixels, counts the pixels of the fill colour and of the track colour;
        // the widest row of each is kept.
        for (int y = 0; y < page.height(); ++y) {
            int g = 0;
            int t = 0;
            for (int x = 0; x < page.width(); ++x) {
                g += page.pixel(x, y) == qRgb(0x3a, 0x8f, 0x3a) ? 1 : 0;
                t += page.pixel(x, y) == qRgb(0xe4, 0xe4, 0xe4) ? 1 : 0;
            }
            green = qMax(green, g);
            track = qMax(track, t);
        }
        // 1班 is half collected, so its fill should be half the widest empty track (10班 at 0/1),
        // within 8 px.
        QVERIFY2(track > 100 && qAbs(2 * green - track) <= 8,
                 qPrintable(QStringLiteral("fill %1 of %2 px").arg(green).arg(track)));

        // A roster gone out of reach: the program says so on its console and
        // answers that it cannot read it, and goes on.
        QVERIFY(QFile::remove(m_station->file(QStringLiteral("data/roster.db"))));
        const auto status = [&] {
            QNetworkRequest request{QUrl(base)};
            // The bearer header carries the token this time instead of the query.
            request.setRawHeader("Authorization", "Bearer s3cret");
            std::unique_ptr<QNetworkReply> reply(net.get(request));
            QEventLoop answered;
            connect(reply.get(), &QNetworkReply::finished, &answered, &QEventLoop::quit);
            if (!reply->isFinished())
                answered.exec();
            return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        };
        // Once the removal is seen, 503 within 20 s.
        QTRY_COMPARE_WITH_TIMEOUT(status(), 503, 20000);
        // A missing roster does not end the program.
        QVERIFY(server.state() == QProcess::Running);
    }

    // A dBASE roster is read through a snapshot copy in the system's
    // temporary folder: SIGTERM ends the program as any end does, and the
    // copy goes with it.
    void snapshotsGoWithTheProgram()
    {
        const QString program = qEnvironmentVariable("KELVORA_DASHBOARD");
        AppSettings& s = settings();
        LoadSystemConfig(s);
        const QString folder = m_station->file(QStringLiteral("dbf"));
        QVERIFY(QDir().mkpath(folder));
        DBFHandle dbf = DBFCreateEx(
            QFile::encodeName(folder + QStringLiteral("/PEOPLE.DBF")).constData(), "UTF-8");
        QVERIFY(dbf);
        DBFAddField(dbf, "NO", FTString, 10, 0);
        DBFAddField(dbf, "NAME", FTString, 20, 0);
        DBFAddField(dbf, "CLASS", FTString, 10, 0);
        // Two records, S1 and S2, in class "1", with no photo files.
        for (int r = 0; r < 2; ++r) {
            DBFWriteStringAttribute(dbf, r, 0,
                                    QByteArray("S" + QByteArray::number(r + 1)).constData());
            DBFWriteStringAttribute(dbf, r, 1, "Name");
            DBFWriteStringAttribute(dbf, r, 2, "1");
        }
        DBFClose(dbf);
        s.rDataBaseConnStr = QStringLiteral("Provider=MSDASQL.1;Driver=Microsoft Visual Foxpro "
                                            "Driver;SourceType=DBF;SourceDB=") +
                             folder;
        // The "D" flag, for the dBASE connection string above.
        s.rDataBaseConnFlag = QStringLiteral("D");
        s.rDataBaseTableName = QStringLiteral("PEOPLE");
        s.DataFieldTable = {{"NO", "学号"}, {"NAME", "姓名"}, {"CLASS", "班级"}, {}};
        useStorage(Storage::Files);
        s.CheckStat = 3;
        QDir().mkpath(s.OutputCatalogue);
        QVERIFY2(SaveLastSession(s), qPrintable(m_fake->texts().join(QLatin1Char('|'))));

        QTemporaryDir temporary;
        const auto snapshots = [&] {
            return QDir(temporary.path())
                .entryList({QStringLiteral("kelvora-snapshots-*")}, QDir::Dirs);
        };
        const quint16 port = freePort();
        QProcess server;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // TMPDIR points at this folder, so the program's snapshot folder lands where the test can
        // see it.
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        server.setProcessEnvironment(environment);
        server.start(program,
                     {QStringLiteral("--station-folder"), m_station->path(),
                      QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port)});
        QByteArray answer;
        // Polled for up to 30 s until the page shows 0 of 2.
        for (int i = 0; i < 150; ++i) { // at most 30 s
            if ((answer = ask(port, kGetPage)).contains(QStringLiteral("已采集 0 / 2 人").toUtf8()))
                break;
            QTest::qWait(200);
        }
        QVERIFY2(answer.contains(QStringLiteral("已采集 0 / 2 人").toUtf8()),
                 (answer + server.readAllStandardError()).constData());
        // One snapshot folder while the roster is being read.
        QCOMPARE(snapshots().size(), 1);
        server.terminate();
        QVERIFY(server.waitForFinished(10000));
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), 0);
        // Gone after SIGTERM, because the event loop ended normally.
        QCOMPARE(snapshots(), QStringList());
    }

    // The real program under a bounded attack from loopback: idle
    // connections, a huge body sent slowly, a crowd asking for the page.
    // During each a normal client keeps getting the page, and the program's
    // memory stays small.
    void underAttack()
    {
        const QString program = qEnvironmentVariable("KELVORA_DASHBOARD");
        saveBoundStation();
        const quint16 port = freePort();
        QProcess server;
        server.start(program,
                     {QStringLiteral("--station-folder"), m_station->path(),
                      QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port)});
        const auto stop = qScopeGuard([&] {
            server.terminate();
            server.waitForFinished(10000);
        });
        // The program is up and answering before the baseline memory figure is taken.
        QTRY_VERIFY_WITH_TIMEOUT(statusOf(ask(port, kGetPage)) == 200, 30000);
        const qint64 pid = server.processId();
        const qint64 idleKiB = residentKiB(pid);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer keeps freed memory aside for a while: the resident
        // figure is its, not the program's, and is only reported.
        const qint64 limitKiB = std::numeric_limits<qint64>::max();
#else
        // Resident memory must stay below 150 MiB throughout.
        const qint64 limitKiB = 150 * 1024;
#endif
        // Room for the attack's sockets in this process.
        rlimit files = {};
        ::getrlimit(RLIMIT_NOFILE, &files);
        // The soft limit is raised to at most 4096 descriptors, within the hard limit.
        files.rlim_cur = qMin<rlim_t>(files.rlim_max, 4096);
        ::setrlimit(RLIMIT_NOFILE, &files);
        // 64 descriptors are kept spare: a soft limit of 4096 allows 2000 idle sockets, one of
        // 1024 allows 960.
        const int idleCount = int(qMin<rlim_t>(2000, files.rlim_cur - 64));

        QStringList figures;
        qint64 peakKiB = idleKiB;
        // Each load runs beside a normal client; afterwards every one of that client's requests
        // must have got 200, with peak memory under the limit.
        const auto during = [&](const char* name, const std::function<void()>& attack) {
            NormalClient normal(port);
            attack();
            normal.stop();
            peakKiB = qMax(peakKiB, residentKiB(pid));
            figures << QStringLiteral("%1: page answered %2 times, %3 failed, slowest %4 ms")
                           .arg(QLatin1String(name))
                           .arg(normal.answered())
                           .arg(normal.failed())
                           .arg(normal.slowestMs());
            QVERIFY2(normal.answered() > 0 && normal.failed() == 0,
                     qPrintable(figures.constLast()));
            QVERIFY2(peakKiB < limitKiB, qPrintable(QStringLiteral("%1 KiB").arg(peakKiB)));
        };

        during("idle connections", [&] {
            std::vector<int> idle;
            for (int i = 0; i < idleCount; ++i) {
                const int fd = connectLoopback(port, false);
                if (fd >= 0)
                    idle.push_back(fd);
            }
            // The idle sockets are held for 2 s while memory is sampled.
            for (int i = 0; i < 10; ++i) { // 2 s
                QTest::qWait(200);
                peakKiB = qMax(peakKiB, residentKiB(pid));
            }
            figures << QStringLiteral("%1 idle connections opened").arg(idle.size());
            for (const int fd : idle)
                ::close(fd);
        });

        during("1 GB body sent slowly", [&] {
            const int fd = connectLoopback(port, true, 1);
            // A POST announcing a gigabyte, followed by a body sent in pieces.
            const QByteArray head = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                                    "1073741824\r\n\r\n";
            ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
            const QByteArray chunk(64 * 1024, 'x');
            qint64 sent = 0;
            bool closed = false;
            // Non-blocking 64 KiB sends, 20 ms apart; a full buffer is not a close.
            for (int i = 0; i < 100 && !closed; ++i) { // at most 100 chunks in about 2 s
                const ssize_t n = ::send(fd, chunk.constData(), size_t(chunk.size()),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                closed = n < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
                sent += qMax<ssize_t>(n, 0);
                QTest::qWait(20);
            }
            const QByteArray answer = readAll(fd);
            ::close(fd);
            figures << QStringLiteral("body: %1 KiB sent before the end, answer %2")
                           .arg(sent / 1024)
                           .arg(statusOf(answer));
            // Either a 413 or a connection ended without any answer.
            QVERIFY2(statusOf(answer) == 413 || answer.isEmpty(), answer.constData());
            QVERIFY(closed || sent < 16 * 1024 * 1024);
        });

        during("200 page requests at once", [&] {
            struct Asker
            {
                int fd = -1;
                QByteArray got;
            };
            // 200 sockets are cycled: a closed one reconnects and sends, an open one polls for its
            // answer.
            std::vector<Asker> crowd(200);
            int answers = 0;
            QElapsedTimer running;
            running.start();
            while (running.elapsed() < 3000) {
                for (Asker& a : crowd) {
                    if (a.fd < 0) {
                        a.fd = connectLoopback(port, true, 1);
                        if (a.fd >= 0)
                            ::send(a.fd, kGetPage.constData(), size_t(kGetPage.size()),
                                   MSG_NOSIGNAL);
                        ::fcntl(a.fd, F_SETFL, O_NONBLOCK);
                        continue;
                    }
                    char buffer[16384];
                    const ssize_t n = ::recv(a.fd, buffer, sizeof buffer, MSG_DONTWAIT);
                    if (n > 0)
                        a.got.append(buffer, n);
                    // At close or error, a 200 is counted and the slot reconnects on the next
                    // pass.
                    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                        answers += statusOf(a.got) == 200 ? 1 : 0;
                        a.got.clear();
                        ::close(a.fd);
                        a.fd = -1;
                    }
                }
                // Memory is sampled on each pass over the crowd.
                peakKiB = qMax(peakKiB, residentKiB(pid));
            }
            for (const Asker& a : crowd) {
                if (a.fd >= 0)
                    ::close(a.fd);
            }
            figures << QStringLiteral("crowd: %1 pages answered in 3 s").arg(answers);
        });

        // Memory is read again after half a second of rest.
        QTest::qWait(500);
        figures << QStringLiteral("resident memory: idle %1 KiB, peak %2 KiB, after %3 KiB")
                       .arg(idleKiB)
                       .arg(peakKiB)
                       .arg(residentKiB(pid));
        qInfo().noquote() << figures.join(QLatin1Char('\n'));
        // Still answering, and still running, after all three loads.
        QCOMPARE(statusOf(ask(port, kGetPage)), 200);
        QVERIFY(server.state() == QProcess::Running);
    }
};

QTEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
