// The coordinator's page: the tallies and the missing list on real rosters
// (SQLite, PostgreSQL) with photos as files or in the roster, a photo stored
// by another connection showing at the next answer, escaping, the token
// rule, thumbnails, reading the station's settings, and the real program
// read by a headless browser.

#include "base/SecretStore.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "dashboard/DayPage.h"
#include "dashboard/DaySource.h"
#include "dashboard/PictureDay.h"
#include "dashboard/Site.h"
#include "dashboard/Station.h"
#include "datasource/tests/TestSources.h"
#include "profiles/LastSession.h"
#include "settings/AppSettings.h"
#include "settings/SystemConfig.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/FakeSecretStore.h"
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

#include <memory>

using namespace kelvora;
using namespace kelvora::dashboard;

namespace {

enum class Storage
{
    Files,
    Database
};

const QString kScript = QStringLiteral("<script>alert(1)</script>");

// A real JPEG picture of a size.
QByteArray jpegOf(QSize size, QColor colour = Qt::darkCyan)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer into(&bytes);
    into.open(QIODevice::WriteOnly);
    picture.save(&into, "JPEG");
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(bytes);
}

Request get(const QString& pathAndQuery, const QByteArray& host = "127.0.0.1:8470")
{
    Request r;
    r.url = QUrl(pathAndQuery);
    r.headers = {{"Host", host}};
    return r;
}

QString pageText(Site& site, const QString& group)
{
    const Reply reply = site.answer(
        get(QStringLiteral("/?group=") + QString::fromLatin1(QUrl::toPercentEncoding(group))));
    return reply.status == 200 ? QString::fromUtf8(reply.body) : QString::number(reply.status);
}

// The photo storage of the bound roster: files in the station's "photos"
// folder named by index value, or the roster's photo field.
void useStorage(Storage storage)
{
    AppSettings& s = settings();
    s.PhotoSaveFlag = storage == Storage::Files ? QStringLiteral("F") : QStringLiteral("D");
    s.SaveCatalogue() = StationFolder::file(QStringLiteral("photos"));
    s.SavePrefix() = QString();
    s.SaveSuffix() = QString();
    s.PhotoSaveFileLastName = QStringLiteral(".jpg");
    s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"),
                       QStringLiteral("JPEG 文件交换格式(*.jpg)")};
    QDir().mkpath(s.SaveCatalogue());
}

} // namespace

class TestDashboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempStation> m_station;
    std::unique_ptr<test::FakeDialogs> m_fake;

    QString photoFile(const QString& index) const
    {
        return m_station->file(QStringLiteral("photos/") + index + QStringLiteral(".jpg"));
    }

    // Stores a photo for the record as the capture would, on a connection
    // of its own.
    void store(const test::TestSource& source, Storage storage, const QString& index)
    {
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
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.rDataBaseTableName = QStringLiteral("people");
        s.DataFieldTable = {{"no", "学号"}, {"name", "姓名"}, {"class", "班级"}, {}};
        useStorage(storage);
        store(source, storage, QStringLiteral("S1"));
        store(source, storage, QStringLiteral("S3"));
    }

    // A station folder whose last session binds an SQLite roster with photo
    // files for S1 and S3, as a station leaves it at exit (a password goes to
    // the secret store in force).
    void saveBoundStation(const QString& password = {})
    {
        AppSettings& s = settings();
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
        QVERIFY2(SaveLastSession(s), qPrintable(m_fake->texts().join(QLatin1Char('|'))));
    }

private slots:
    void init()
    {
        resetSettings();
        m_station = std::make_unique<test::TempStation>();
        QDir().mkpath(m_station->file(QStringLiteral("data")));
        UnpackWorkingFiles();
        m_fake = std::make_unique<test::FakeDialogs>();
    }
    void cleanup()
    {
        m_fake.reset();
        m_station.reset();
    }

    void talliesAndMissing_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<Storage>("storage");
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

        const PictureDay day = PictureDay::read(settings());
        QCOMPARE(day.total(), 6);
        QCOMPARE(day.collected(), 2);
        QCOMPARE(day.groupLabel(), QStringLiteral("班级"));
        QStringList tallies;
        for (const GroupTally& g : day.groups())
            tallies << QStringLiteral("%1 %2/%3").arg(g.value).arg(g.collected).arg(g.total);
        QCOMPARE(tallies, (QStringList{"1班 1/2", "2班 1/3", "10班 0/1"}));
        QStringList missing;
        for (const DayRecord& r : day.records(QStringLiteral("2班"), false))
            missing << r.index + QLatin1Char(' ') + r.name;
        QCOMPARE(missing, (QStringList{"S4 赵六", "S6 孙八"}));

        // The page: totals, a bar per class, the chosen class's missing rows,
        // a roster value escaped.
        // The program's way: the roster read over and over beside the answers.
        WatchedDay days(settings(), std::chrono::milliseconds(20));
        Site site(days, {});
        QString page = pageText(site, QStringLiteral("1班"));
        QVERIFY(page.contains(QStringLiteral("已采集 2 / 6 人")));
        QCOMPARE(page.count(QStringLiteral("data-group=")), 3);
        QVERIFY(page.contains(
            QStringLiteral("<td>S2</td><td>&lt;script&gt;alert(1)&lt;/script&gt;</td>")));
        QVERIFY(!page.contains(kScript));

        // Stored by another station: shown once a read has begun since.
        const int reads = days.reads();
        store(source, storage, QStringLiteral("S4"));
        QTRY_VERIFY(days.reads() >= reads + 2);
        page = pageText(site, QStringLiteral("2班"));
        QVERIFY(page.contains(QStringLiteral("已采集 3 / 6 人")));
        QVERIFY(page.contains(QStringLiteral("尚未采集 1 人")));
        QVERIFY(page.contains(QStringLiteral("<td>S6</td>")));
        QVERIFY(!page.contains(QStringLiteral("<td>S4</td>")));
        // The class's photos, by index value only.
        QCOMPARE(page.count(QStringLiteral("src=\"photo?id=")), 2);

        // In English, the page is English around the roster's values.
        const ScopedUiLanguage english(UiLanguage::English);
        page = pageText(site, QStringLiteral("2班"));
        QVERIFY(page.contains(QStringLiteral("<html lang=\"en\">")));
        QVERIFY2(page.contains(QStringLiteral("Captured 3 / 6")), qPrintable(page.left(3000)));
    }

    void accessRule_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<int>("status");
        const QString page = QStringLiteral("/");
        QTest::newRow("loopback") << QString() << QByteArray("GET") << page
                                  << QByteArray("127.0.0.1:8470") << QByteArray() << 200;
        QTest::newRow("localhost") << QString() << QByteArray("GET") << page
                                   << QByteArray("localhost:8470") << QByteArray() << 200;
        QTest::newRow("ipv6 loopback") << QString() << QByteArray("GET") << page
                                       << QByteArray("[::1]:8470") << QByteArray() << 200;
        QTest::newRow("foreign name") << QString() << QByteArray("GET") << page
                                      << QByteArray("evil.example:8470") << QByteArray() << 403;
        QTest::newRow("post") << QString() << QByteArray("POST") << page << QByteArray("127.0.0.1")
                              << QByteArray() << 405;
        QTest::newRow("no token") << "t0k" << QByteArray("GET") << page << QByteArray("10.0.0.5")
                                  << QByteArray() << 403;
        QTest::newRow("wrong token") << "t0k" << QByteArray("GET") << "/?token=t0x"
                                     << QByteArray("10.0.0.5") << QByteArray() << 403;
        QTest::newRow("token in query") << "t0k" << QByteArray("GET") << "/?token=t0k"
                                        << QByteArray("10.0.0.5") << QByteArray() << 200;
        QTest::newRow("bearer") << "t0k" << QByteArray("GET") << page << QByteArray("10.0.0.5")
                                << QByteArray("Bearer t0k") << 200;
        QTest::newRow("photo without token") << "t0k" << QByteArray("GET") << "/photo?id=S1"
                                             << QByteArray("10.0.0.5") << QByteArray() << 403;
        QTest::newRow("other path") << "t0k" << QByteArray("GET") << "/conf/Config.ini?token=t0k"
                                    << QByteArray("10.0.0.5") << QByteArray() << 404;
    }
    void accessRule()
    {
        QFETCH(QString, token);
        QFETCH(QByteArray, method);
        QFETCH(QString, url);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        test::bindSqliteRoster(m_station->file(QStringLiteral("roster.db")),
                               {{"S1", "张三", "1班"}});
        useStorage(Storage::Files);
        FreshDay days(settings());
        Site site(days, {token});
        Request request = get(url, host);
        request.method = method;
        if (!authorization.isEmpty())
            request.headers.append({"Authorization", authorization});
        const Reply reply = site.answer(request);
        QCOMPARE(reply.status, status);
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
                sql.value(bytes).text(QStringLiteral(" WHERE no = 'S1'"));
                RunSql(sql, QStringLiteral("O"), settings().rDataBaseConnStr);
            }
        };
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
        QCOMPARE(site.answer(again).status, 304);
        QCOMPARE(site.thumbnails().made(), 1);
        // A new photo (another size, so another version even within the
        // file time's resolution) is made again; a small one is not enlarged.
        storePhoto({90, 120});
        reply = site.answer(get(QStringLiteral("/photo?id=S1")));
        QCOMPARE(QImage::fromData(reply.body).size(), QSize(90, 120));
        QCOMPARE(site.thumbnails().made(), 2);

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
        saveBoundStation();
        const QString config = m_station->file(QStringLiteral("conf/Config.ini"));
        if (damage == QLatin1String("session"))
            QFile::remove(lastSessionFile());
        else if (damage == QLatin1String("config"))
            QFile::remove(config);
        else if (damage == QLatin1String("garbage"))
            writeFile(config, "not a configuration");
        const QStringList before =
            QDir(m_station->file(QStringLiteral("data"))).entryList(QDir::Files);
        resetSettings();

        const StationLoad load = loadStation(settings());
        QVERIFY2(load.problem.contains(problem), qPrintable(load.problem));
        // Beside a running station nothing of its folder changes.
        QCOMPARE(QDir(m_station->file(QStringLiteral("data"))).entryList(QDir::Files), before);
        if (!problem.isEmpty())
            return;
        QCOMPARE(load.notice, QString());
        QCOMPARE(settings().rDataBaseTableName, QStringLiteral("people"));
        QCOMPARE(PictureDay::read(settings()).collected(), 2);
    }

    void passwordNeverShown()
    {
        const QString password = QStringLiteral("Geheim-42");
        test::FakeSecretStore store;
        const ScopedSecretStore keeps(store);
        saveBoundStation(password);
        resetSettings();
        QCOMPARE(loadStation(settings()).problem, QString());
        QVERIFY(settings().rDataBaseConnStr.contains(password));

        WatchedDay days(settings(), std::chrono::milliseconds(20));
        Site site(days, {});
        Reply reply = site.answer(get(QStringLiteral("/")));
        QCOMPARE(reply.status, 200);
        QVERIFY(!reply.body.contains(password.toUtf8()));
        // Nor when the roster is out of reach, in the answer or the messages.
        QVERIFY(QFile::remove(m_station->file(QStringLiteral("data/roster.db"))));
        QTRY_COMPARE(site.answer(get(QStringLiteral("/"))).status, 503);
        for (const QString& path : {QStringLiteral("/"), QStringLiteral("/photo?id=S1")}) {
            reply = site.answer(get(path));
            QCOMPARE(reply.status, 503);
            QVERIFY(!reply.body.contains(password.toUtf8()));
        }
        QVERIFY(!m_fake->texts().join(QLatin1Char('\n')).contains(password));
    }

    // The program as a coordinator starts it, read by a real browser.
    void programInBrowser()
    {
        const QString program = qEnvironmentVariable("KELVORA_DASHBOARD");
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        saveBoundStation();

        // Without a configuration it says so and ends with 2.
        QTemporaryDir empty;
        QProcess refused;
        refused.start(program, {QStringLiteral("--station-folder"), empty.path()});
        QVERIFY(refused.waitForFinished(30000));
        QCOMPARE(refused.exitCode(), 2);
        QVERIFY(refused.readAllStandardError().contains("no station configuration"));

        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        QProcess server;
        server.start(program, {QStringLiteral("--station-folder"), m_station->path(),
                               QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port),
                               QStringLiteral("--token"), QStringLiteral("s3cret")});
        const auto stop = qScopeGuard([&] {
            server.terminate();
            server.waitForFinished(10000);
        });
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += server.readAllStandardOutput()).contains("serving"),
                                 30000);
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);

        // Through the socket, the token rule holds.
        QNetworkAccessManager net;
        std::unique_ptr<QNetworkReply> bare(net.get(QNetworkRequest(QUrl(base))));
        QTRY_VERIFY_WITH_TIMEOUT(bare->isFinished(), 10000);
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
        QCOMPARE(dom.count(QStringLiteral("class=\"fill\"")), 3);
        QVERIFY(dom.contains(QStringLiteral("<td>S4</td><td>赵六</td>")));
        QVERIFY(dom.contains(QStringLiteral("<td>S6</td><td>孙八</td>")));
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
        QVERIFY2(track > 100 && qAbs(2 * green - track) <= 8,
                 qPrintable(QStringLiteral("fill %1 of %2 px").arg(green).arg(track)));

        // A roster gone out of reach: the program says so on its console and
        // answers that it cannot read it, and goes on.
        QVERIFY(QFile::remove(m_station->file(QStringLiteral("data/roster.db"))));
        const auto status = [&] {
            QNetworkRequest request{QUrl(base)};
            request.setRawHeader("Authorization", "Bearer s3cret");
            std::unique_ptr<QNetworkReply> reply(net.get(request));
            QEventLoop answered;
            connect(reply.get(), &QNetworkReply::finished, &answered, &QEventLoop::quit);
            if (!reply->isFinished())
                answered.exec();
            return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        };
        QTRY_COMPARE_WITH_TIMEOUT(status(), 503, 20000);
        QVERIFY(server.state() == QProcess::Running);
    }
};

QTEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
