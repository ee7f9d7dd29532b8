// Two stations capturing into one roster at once, each in a process of its
// own running the capture pipeline: every record ends with exactly one
// station's photo, stored by the station that logged it, and a station that
// finds a photo there (however recent) asks and, told No, stores nothing.
// Once with the roster's photo field on a PostgreSQL server, once with one
// shared folder.

#include <QtTest>

#include "base/Environment.h"
#include "base/StationFolder.h"
#include "capture/CapturePipeline.h"
#include "capture/tests/PipelineTestHost.h"
#include "datasource/OwnDatabases.h"
#include "datasource/RecordSet.h"
#include "datasource/SafeSql.h"
#include "datasource/tests/TestSources.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QProcess>

#include <cstdio>

using namespace kelvora;

namespace {

const QString kStationMode = QStringLiteral("--station");
const QString kJpeg = QStringLiteral("JPEG 文件交换格式(*.jpg)");
// Records 0 … 749; both stations take 250 … 499 first, at the same time.
constexpr int kRecords = 750;
constexpr int kSharedFirst = 250;
constexpr int kShared = 250;

QString recordName(int i)
{
    return QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0'));
}

QByteArray digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

// The records a station captures, in order: the shared ones, then its own.
QList<int> captureOrder(int station)
{
    QList<int> order;
    for (int i = kSharedFirst; i < kSharedFirst + kShared; ++i)
        order << i;
    const int own = station == 0 ? 0 : kSharedFirst + kShared;
    for (int i = own; i < own + kSharedFirst; ++i)
        order << i;
    return order;
}

// One station: captures its records, answering No to every question, and
// prints "record digest" for each photo it stored, then "asked N".
int runStation(int station, const QString& home, const QString& target)
{
    const ScopedStationFolder folder(home);
    test::FakeDialogs fake;
    AppSettings& s = settings();
    resetSettings();
    s.EndSaveFlag = true;
    s.OptionCover = true;
    s.PhotoTextFlag = QStringLiteral("F");
    s.PhotoWidthDPI = s.PhotoHeightDPI = 300;
    s.ProofreadFrameGap = 4;
    s.ProofreadFrameWidth = 102;
    s.ProofreadFrameHeight = 126;
    s.DataFieldTable = {{QStringLiteral("xh"), QStringLiteral("学号")}, {}};
    const bool toRoster = !QFileInfo(target).isDir();
    test::TestHost host;
    db::Connection connection;
    std::unique_ptr<db::RecordSet> roster;
    if (toRoster) {
        s.PhotoSaveFlag = QStringLiteral("D");
        s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"), kJpeg};
        s.rDataBaseTableName = QStringLiteral("roster");
        s.rDataBaseConnStr = target;
        s.rDataBaseConnFlag = QStringLiteral("O");
        host.input.fileNameChoice = QStringLiteral("学号");
        connection.open(target);
        roster = connection.openRecordSet(
            QStringLiteral("SELECT xh, photo, ext FROM roster ORDER BY xh"));
        host.record = roster.get();
    } else {
        s.PhotoSaveFlag = QStringLiteral("F");
        s.SaveCatalogue() = target;
        s.SaveFormat() = kJpeg;
        s.ButtonsStat[1] = false; // direct naming
        host.input.rosterMode = false;
    }

    const QList<int> order = captureOrder(station);
    for (qsizetype i = 0; i < order.size(); ++i)
        fake.answer(MsgAnswer::No);
    for (const int record : order) {
        // A picture no other capture has: the station and the record in its colour.
        host.frame = QImage(640, 480, QImage::Format_RGB32);
        host.frame.fill(QColor(station * 120 + 60, record % 256, record / 256 * 40));
        if (toRoster)
            roster->move(record);
        else
            host.input.directName = recordName(record);
        const qsizetype logged = host.previews.size();
        const int before = [&] {
            db::Connection h;
            h.open(db::historyConnectionString());
            return h.openRecordSet(QStringLiteral("SELECT COUNT(*) FROM tab_history"))
                ->value(0)
                .toInt();
        }();
        runCapture(host, s);
        db::Connection h;
        h.open(db::historyConnectionString());
        const int after =
            h.openRecordSet(QStringLiteral("SELECT COUNT(*) FROM tab_history"))->value(0).toInt();
        if (after > before && host.previews.size() > logged)
            std::printf("%s %s\n", qPrintable(recordName(record)),
                        digest(host.previews.last()).constData());
    }
    std::printf("asked %lld\n", static_cast<long long>(fake.boxes.size()));
    return 0;
}

struct StationRun
{
    QHash<QString, QByteArray> stored; // record → digest of the photo stored
    int asked = -1;
};

} // namespace

class TestStations : public QObject
{
    Q_OBJECT

    // Runs both stations at once against `target`; their reports.
    QList<StationRun> runBoth(const QString& target, QTemporaryDir& dir)
    {
        QList<QProcess*> processes;
        for (int station = 0; station < 2; ++station) {
            auto* p = new QProcess(this);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {kStationMode, QString::number(station),
                      dir.filePath(QStringLiteral("station%1").arg(station)), target});
            processes << p;
        }
        QList<StationRun> runs;
        for (QProcess* p : processes) {
            [&] { QVERIFY(p->waitForFinished(300000)); }();
            StationRun run;
            const QList<QByteArray> lines = p->readAllStandardOutput().split('\n');
            for (const QByteArray& line : lines) {
                const QList<QByteArray> words = line.split(' ');
                if (words.size() != 2)
                    continue;
                if (words[0] == "asked")
                    run.asked = words[1].toInt();
                else
                    run.stored.insert(QString::fromLatin1(words[0]), words[1]);
            }
            runs << run;
            delete p;
        }
        return runs;
    }

    // Every record holds the photo of exactly one station, the one that
    // logged storing it; the other one asked instead.
    void checkOutcome(const QList<StationRun>& runs,
                      const std::function<QByteArray(const QString&)>& storedPhoto)
    {
        QCOMPARE(runs.size(), 2);
        int captures = 0;
        for (int station = 0; station < 2; ++station)
            captures += int(captureOrder(station).size());
        QCOMPARE(captures, 1000);
        for (int i = 0; i < kRecords; ++i) {
            const QString name = recordName(i);
            const bool first = runs[0].stored.contains(name);
            const bool second = runs[1].stored.contains(name);
            QVERIFY2(first != second, qPrintable(name + QStringLiteral(" stored by ") +
                                                 QString::number(int(first) + int(second)) +
                                                 QStringLiteral(" stations")));
            const QByteArray photo = storedPhoto(name);
            QVERIFY2(!photo.isEmpty(), qPrintable(name + QStringLiteral(" lost")));
            QCOMPARE(digest(photo), runs[first ? 0 : 1].stored.value(name));
        }
        // Each capture that stored nothing met a photo and asked.
        QCOMPARE(runs[0].asked + runs[1].asked, 1000 - kRecords);
    }

private slots:
    void sharedPostgresRoster()
    {
        QString reason;
        const auto source = test::freshSource(test::Engine::Postgres, &reason);
        if (!source)
            QSKIP(qPrintable(reason));
        QStringList sql{QStringLiteral("CREATE TABLE roster (xh VARCHAR(10) PRIMARY KEY, photo "
                                       "%1, ext VARCHAR(10))")
                            .arg(source->blobType)};
        QStringList values;
        for (int i = 0; i < kRecords; ++i)
            values << QStringLiteral("('%1')").arg(recordName(i));
        sql << QStringLiteral("INSERT INTO roster (xh) VALUES ") +
                   values.join(QStringLiteral(", "));
        source->run(sql);

        QTemporaryDir dir;
        const QList<StationRun> runs = runBoth(source->connStr, dir);
        db::Connection c;
        c.open(source->connStr);
        const auto rows = c.openRecordSet(QStringLiteral("SELECT xh, photo FROM roster"));
        QHash<QString, QByteArray> photos;
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            photos.insert(rows->value(0).toString(), rows->value(1).toByteArray());
        checkOutcome(runs, [&](const QString& name) { return photos.value(name); });
    }

    void sharedFolder()
    {
        QTemporaryDir dir;
        const QString shared = dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(shared));
        const QList<StationRun> runs = runBoth(shared, dir);
        checkOutcome(runs, [&](const QString& name) {
            QFile f(shared + QLatin1Char('/') + name + QStringLiteral(".jpg"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        });
        // Nothing half-written left behind.
        QCOMPARE(QDir(shared).entryList(QDir::Files).size(), kRecords);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == kStationMode)
        return runStation(args.value(2).toInt(), args.value(3), args.value(4));
    TestStations test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_stations.moc"
