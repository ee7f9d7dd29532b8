// The export without its window: photos of the storage folder and of the
// roster's photo field written into the export folder, graded and not, and
// what stops an export before or while it writes.

#include "base/PhotoMetadata.h"
#include "base/StationFolder.h"
#include "datasource/ConnectionString.h"
#include "datasource/Database.h"
#include "datasource/SafeSql.h"
#include "datasource/tests/TestSources.h"
#include "export/ExportFiles.h"
#include "export/PhotoExport.h"
#include "reports/ReportData.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/PhotoTags.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <utility>

#include <csignal>
#include <memory>
#include <sys/resource.h>

using namespace kelvora;

namespace {

const QString kCharsMessage =
    QStringLiteral("文件主名不能包含下列任何字符之一。\r\\ / : * ? \" < > |");

QString failedLine(qsizetype exported, const QString& name)
{
    return QStringLiteral("\r已导出照片 %1 张，未能导出：%2").arg(exported).arg(name);
}

// A real JPEG whose pixels differ with seed; `side` sets its size.
QByteArray jpeg(int seed, int side = 40)
{
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, qRgb((x * seed) % 256, (y + seed * 7) % 256, (x ^ y) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 95);
    return bytes;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every file and folder under folder (hidden ones too), relative, sorted;
// folders end with "/".
QStringList tree(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        entries << QDir(folder).relativeFilePath(info.filePath()) +
                       (info.isDir() ? QStringLiteral("/") : QString());
    }
    entries.sort();
    return entries;
}

// A row for each engine, and one more with the bool column `variant` set.
void addEngineRows(const char* variant, const char* rowName)
{
    QTest::addColumn<int>("engine");
    QTest::addColumn<bool>(variant);
    for (const auto& [name, engine] : {std::pair{"sqlite", test::Engine::SqliteNative},
                                       std::pair{"sqlite-odbc", test::Engine::SqliteOdbc},
                                       std::pair{"postgres", test::Engine::Postgres}}) {
        QTest::addRow("%s", name) << int(engine) << false;
        QTest::addRow("%s, %s", name, rowName) << int(engine) << true;
    }
}

GradingRules rules(const QList<int>& keyLengths)
{
    GradingRules r(int(keyLengths.size()));
    for (int i = 0; i < keyLengths.size(); ++i)
        r.setLevel(i + 1, keyLengths[i]);
    return r;
}

} // namespace

class TestPhotoExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<test::FakeDialogs> m_fake;
    QString m_store;
    QString m_out;

    // Stores a photo under name in the storage folder; returns its bytes.
    QByteArray store(const QString& name, int seed, int side = 40)
    {
        const QByteArray bytes = jpeg(seed, side);
        writeFile(m_store + QLatin1Char('/') + name, bytes);
        return bytes;
    }
    ExportRequest request(const GradingRules& r = {}) const
    {
        ExportRequest q;
        q.folder = m_out;
        q.graded = !r.isEmpty();
        q.rulesConfirmed = q.graded;
        q.rules = r;
        return q;
    }

private slots:
    void init()
    {
        resetSettings();
        m_dir = std::make_unique<QTemporaryDir>();
        m_fake = std::make_unique<test::FakeDialogs>();
        m_store = m_dir->filePath(QStringLiteral("photos"));
        m_out = m_dir->filePath(QStringLiteral("export"));
        QDir().mkpath(m_store);
        AppSettings& s = settings();
        s.EndSaveFlag = true;
        s.PhotoSaveFlag = QStringLiteral("F");
        s.SaveCatalogue() = m_store;
        s.PhotoSaveFileLastName = QStringLiteral(".jpg");
        // The photos leave byte for byte as stored; what the export adds to
        // their metadata is tested on its own.
        s.Tags.PhotoMetadata = false;
    }
    void cleanup()
    {
        m_fake.reset();
        m_dir.reset();
    }

    // Each level folder takes the next key of the name; the photo keeps its
    // whole name and its bytes. Files ending in "JPG" are not photos here.
    void gradedFromFiles_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("7, 5, 4") << QList<int>{7, 5, 4} << QStringList{"DisplayPhotoNameXXX.jpg"}
                                 << QStringList{"Display/", "Display/Photo/", "Display/Photo/Name/",
                                                "Display/Photo/Name/DisplayPhotoNameXXX.jpg"};
        QTest::addRow("3, 3 with a shared first level")
            << QList<int>{3, 3} << QStringList{"ABC101x.jpg", "ABC102x.jpg"}
            << QStringList{"ABC/", "ABC/101/", "ABC/101/ABC101x.jpg", "ABC/102/",
                           "ABC/102/ABC102x.jpg"};
        QTest::addRow("main name exactly as long as the keys")
            << QList<int>{3, 3} << QStringList{"ABC101.jpg"}
            << QStringList{"ABC/", "ABC/101/", "ABC/101/ABC101.jpg"};
        QTest::addRow("Chinese names")
            << QList<int>{2} << QStringList{"一班张三.jpg", "一班李四.jpg"}
            << QStringList{"一班/", "一班/一班张三.jpg", "一班/一班李四.jpg"};
    }
    void gradedFromFiles()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        QHash<QString, QByteArray> stored;
        for (int i = 0; i < names.size(); ++i)
            stored[names[i]] = store(names[i], i + 1);
        store(QStringLiteral("OtherPhotoNameXXX.JPG"), 9);

        exportPhotos(settings(), request(rules(keys)));

        // The upper-case JPG is named as not exported.
        QCOMPARE(m_fake->texts(), QStringList{kPhotoExportDone + QLatin1Char('\r') +
                                              kOtherFormatsLeftOut.arg(1).arg("jpg")});
        QCOMPARE(tree(m_out), expected);
        for (const QString& path : expected) {
            if (!path.endsWith(QLatin1Char('/')))
                QCOMPARE(contents(m_out + QLatin1Char('/') + path),
                         stored[path.section(QLatin1Char('/'), -1)]);
        }
    }

    // Without grading the photos land in the export folder itself, and a
    // second export replaces what the first wrote.
    void ungradedReplaces()
    {
        store(QStringLiteral("S1.jpg"), 1);
        store(QStringLiteral("S2.jpg"), 2);
        int calls = 0;
        exportPhotos(settings(), request(), [&](qsizetype done) { QCOMPARE(done, ++calls); });
        QCOMPARE(calls, 2);
        const QByteArray retaken = store(QStringLiteral("S1.jpg"), 5);
        exportPhotos(settings(), request());
        QCOMPARE(m_fake->texts(), (QStringList{kPhotoExportDone, kPhotoExportDone}));
        QCOMPARE(tree(m_out), (QStringList{"S1.jpg", "S2.jpg"}));
        QCOMPARE(contents(m_out + QStringLiteral("/S1.jpg")), retaken);
    }

    // Folders the photo tab keeps relative are the station's folders for the
    // export too, as for the capture that stored the photos.
    void relativeFoldersAreTheStations()
    {
        const ScopedStationFolder inStation(m_dir->path());
        settings().SaveCatalogue() = QStringLiteral("photos");
        const QByteArray bytes = store(QStringLiteral("S1.jpg"), 1);
        ExportRequest q = request();
        q.folder = QStringLiteral("export");
        exportPhotos(settings(), q);
        QCOMPARE(m_fake->texts(), QStringList{kPhotoExportDone});
        QCOMPARE(contents(m_out + QStringLiteral("/S1.jpg")), bytes);
    }

    // The checks before anything is written, in their order: the first
    // failing one speaks and nothing is copied.
    void stopsBeforeCopying_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("messages");
        QTest::addRow("no export folder") << "folder" << QStringList{kNoExportFolder};
        QTest::addRow("no folder, rules open, storage not done")
            << "folder rules storage" << QStringList{kNoExportFolder};
        QTest::addRow("rules not confirmed") << "rules storage" << QStringList{kRulesNotConfirmed};
        QTest::addRow("storage not completed") << "storage" << QStringList{kStorageNotDone};
        QTest::addRow("export folder cannot be made") << "unmakeable" << QStringList{};
        QTest::addRow("empty storage folder") << "empty" << QStringList{kNoStoredPhotos};
        QTest::addRow("only upper-case JPG") << "upper" << QStringList{kNoStoredPhotos};
        QTest::addRow("a name one character short of the keys")
            << "short" << QStringList{kFilesTooShort};
    }
    void stopsBeforeCopying()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, messages);
        const bool empty = fault == QLatin1String("empty") || fault == QLatin1String("upper");
        if (!empty)
            store(QStringLiteral("ABC1234.jpg"), 1);
        if (fault == QLatin1String("upper"))
            store(QStringLiteral("ABC1234.JPG"), 1);
        if (fault.contains(QLatin1String("short")))
            store(QStringLiteral("ABC123.jpg"), 2);
        ExportRequest q = request(rules({3, 4}));
        if (fault.contains(QLatin1String("folder")))
            q.folder = QStringLiteral("  ");
        if (fault.contains(QLatin1String("rules")))
            q.rulesConfirmed = false;
        if (fault.contains(QLatin1String("storage")))
            settings().EndSaveFlag = false;
        if (fault == QLatin1String("unmakeable"))
            q.folder = m_dir->filePath(QStringLiteral("missing/export"));

        int progress = 0;
        exportPhotos(settings(), q, [&](qsizetype) { ++progress; });
        QCOMPARE(m_fake->texts(), messages);
        QCOMPARE(progress, 0);
        QVERIFY(tree(m_out).isEmpty());
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("missing"))));
    }

    // A key that would be no folder of its own ends the export at that
    // photo, with the count and its name; nothing is written anywhere else.
    void refusesLevelsThatAreNoFolders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("keys");
        QTest::addRow("\"..\"") << "ab..cdef.jpg" << QList<int>{2, 2};
        QTest::addRow("\".\"") << "ab.cdef.jpg" << QList<int>{2, 1};
        QTest::addRow("key length 0") << "abcdef.jpg" << QList<int>{2, 0};
    }
    void refusesLevelsThatAreNoFolders()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, keys);
        store(name, 1);
        const QStringList around = tree(m_dir->path());

        exportPhotos(settings(), request(rules(keys)));

        QCOMPARE(m_fake->texts(), QStringList{kFileExportFailed + failedLine(0, name)});
        QCOMPARE(tree(m_out), QStringList{"ab/"});
        QStringList expected = around + QStringList{"export/", "export/ab/"};
        expected.sort();
        QCOMPARE(tree(m_dir->path()), expected);
    }

    // The export folder, or a level folder made earlier in the run, turns
    // into a plain file halfway: the export stops there, says how many
    // photos it wrote and which one failed, and leaves no part of a file.
    void folderGoneHalfway_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("replaced");
        QTest::addRow("export folder") << QList<int>{} << "";
        QTest::addRow("level folder") << QList<int>{3} << "/ABC";
    }
    void folderGoneHalfway()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, replaced);
        for (int i = 1; i <= 4; ++i)
            store(QStringLiteral("ABC%1.jpg").arg(i), i);
        const QStringList order = ListFilesByExtension(m_store, QStringLiteral("jpg"));
        const QString gone = m_out + replaced;

        exportPhotos(settings(), request(rules(keys)), [&](qsizetype done) {
            if (done != 2)
                return;
            QVERIFY(QDir(gone).removeRecursively());
            writeFile(gone, "not a folder");
        });

        QCOMPARE(m_fake->texts(), QStringList{kFileExportFailed + failedLine(2, order[2])});
        QCOMPARE(contents(gone), QByteArray("not a folder"));
        QCOMPARE(tree(m_dir->path()).filter(QStringLiteral(".part")), QStringList());
    }

    // The disk fills up in the middle of a photo: that photo is not left
    // half-written, the ones before it are complete.
    void diskFullHalfway()
    {
        QHash<QString, QByteArray> stored;
        for (int i = 1; i <= 5; ++i) {
            const QString name = QStringLiteral("S%1.jpg").arg(i);
            stored[name] = store(name, i, i == 3 ? 400 : 40);
        }
        const QString big = QStringLiteral("S3.jpg");
        QVERIFY(stored[big].size() > 16384 && stored[QStringLiteral("S1.jpg")].size() < 8192);
        const QStringList order = ListFilesByExtension(m_store, QStringLiteral("jpg"));
        const qsizetype before = order.indexOf(big);

        // Files may grow to 12 KB: the big photo fails after its first part.
        rlimit old = {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 12288;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        exportPhotos(settings(), request());
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(m_fake->texts(), QStringList{kFileExportFailed + failedLine(before, big)});
        QStringList written = order.mid(0, before);
        written.sort();
        QCOMPARE(tree(m_out), written);
        for (const QString& name : written)
            QCOMPARE(contents(m_out + QLatin1Char('/') + name), stored[name]);
    }

    // Photos of the storage folder in another format than the one in force
    // (after a change of format, or a cut-again into another) are not
    // exported, and the closing message says how many and why. Hidden
    // photos are photos.
    void saysWhatWasLeftOut_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("exported");
        QTest::addColumn<int>("leftOut");
        QTest::addRow("one format") << QStringList{"S1.jpg", "S2.jpg", "notes.txt"} << ".jpg"
                                    << QStringList{"S1.jpg", "S2.jpg"} << 0;
        QTest::addRow("after a change to BMP")
            << QStringList{"S1.jpg", "S2.bmp", "S3.gif"} << ".bmp" << QStringList{"S2.bmp"} << 2;
        QTest::addRow("upper case, and files that are no photos")
            << QStringList{"S1.jpg", "S2.JPG", "S3.BMP", "Thumbs.db", "S4.txt"} << ".jpg"
            << QStringList{"S1.jpg"} << 2;
        QTest::addRow("hidden photos") << QStringList{".S1.jpg", "S2.jpg", ".S3.gif"} << ".jpg"
                                       << QStringList{".S1.jpg", "S2.jpg"} << 1;
    }
    void saysWhatWasLeftOut()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, format);
        QFETCH(QStringList, exported);
        QFETCH(int, leftOut);
        for (int i = 0; i < stored.size(); ++i)
            store(stored[i], i + 1);
        settings().PhotoSaveFileLastName = format;

        exportPhotos(settings(), request());

        const QString second =
            leftOut ? QLatin1Char('\r') + kOtherFormatsLeftOut.arg(leftOut).arg(format.mid(1))
                    : QString();
        QCOMPARE(m_fake->texts(), QStringList{kPhotoExportDone + second});
        QCOMPARE(tree(m_out), exported);
    }

    // What the report of collected records counts as stored is what the
    // export writes, also when the names make the photos hidden files.
    void exportsWhatTheReportCounts()
    {
        QString skipped;
        const auto source = test::freshSource(test::Engine::SqliteNative, &skipped);
        QVERIFY2(source, qPrintable(skipped));
        source->run({QStringLiteral("CREATE TABLE 名单 (学号 VARCHAR(20), 姓名 VARCHAR(40))"),
                     QStringLiteral("INSERT INTO 名单 VALUES ('S1', '张三'), ('S2', '李四'), "
                                    "('S3', '王五')")});
        AppSettings& s = settings();
        s.rDataBaseConnStr = source->connStr;
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.rDataBaseTableName = QStringLiteral("名单");
        s.DataFieldTable = {{"学号", "学号"}, {"姓名", "姓名"}, {}};
        s.SavePrefix() = QStringLiteral(".");
        store(QStringLiteral(".S1.jpg"), 1);
        store(QStringLiteral(".S2张三.jpg"), 2);
        store(QStringLiteral(".S3李四.jpg"), 3);

        const std::optional<QSet<QString>> missing = reports::uncollectedRecords(s);
        exportPhotos(s, request());

        QCOMPARE(missing, (QSet<QString>{QStringLiteral("S2"), QStringLiteral("S3")}));
        QCOMPARE(tree(m_out), (QStringList{".S1.jpg", ".S2张三.jpg", ".S3李四.jpg"}));
    }

    // ---- metadata ----

    // A JPEG leaves with the metadata its capture wrote, completed by what
    // the export knows for sure: a record's index value and subject, the
    // resolution and colour profile. Other formats leave as they are.
    void jpegsLeaveWithWhoTheyAre()
    {
        AppSettings& s = settings();
        s.Tags.PhotoMetadata = true;
        const PhotoFacts captured{QStringLiteral("S1"), QStringLiteral("张三"),
                                  QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC),
                                  QStringLiteral("station-7")};
        store(QStringLiteral("S1张三.jpg"), 1);
        writeFile(m_store + QStringLiteral("/S1张三.jpg"), tagPhoto(jpeg(1), captured));
        store(QStringLiteral("S2李四.jpg"), 2);
        exportPhotos(s, request(rules({2})));
        QCOMPARE(m_fake->texts(), QStringList{kPhotoExportDone});
        test::PhotoTags tags =
            test::readPhotoTags(contents(m_out + QStringLiteral("/S1/S1张三.jpg")));
        QCOMPARE(tags.identifier, captured.identifier);
        QCOMPARE(tags.title, captured.title);
        QCOMPARE(tags.created, QStringLiteral("2024-05-06T07:08:09Z"));
        QCOMPARE(tags.station, captured.station);
        // A file's name does not say for sure whose it is.
        const QByteArray bare = contents(m_out + QStringLiteral("/S2/S2李四.jpg"));
        tags = test::readPhotoTags(bare);
        QCOMPARE(tags.identifier, QString());
        QCOMPARE(tags.station, QString());
        // The resolution of the JFIF header.
        QCOMPARE(tags.xResolution, QStringLiteral("%1/1").arg(
                                       qRound(QImage::fromData(bare).dotsPerMeterX() * 0.0254)));
        QVERIFY(!tags.colourProfile.isEmpty());

        // From the roster, a record's own values, characters of XML and all.
        QVERIFY(QDir(m_out).removeRecursively());
        m_fake->boxes.clear();
        QString reason;
        const auto source = test::freshSource(test::Engine::SqliteNative, &reason);
        QVERIFY2(source, qPrintable(reason));
        const db::ScopedSqliteRoute route(source->route);
        const QString subject = QStringLiteral("王<五> & \"小\"");
        const QByteArray gif = jpeg(3);
        bindRoster(*source, true, {{"S1", subject, jpeg(1), "jpg"}, {"S3", "赵六", gif, "gif"}});
        ExportRequest q = request();
        q.mainNameConfirmed = true;
        q.mainNameChoice = QStringLiteral("学号");
        exportPhotos(settings(), q);
        QCOMPARE(m_fake->texts(), QStringList{kPhotoExportDone});
        tags = test::readPhotoTags(contents(m_out + QStringLiteral("/S1.jpg")));
        QCOMPARE(tags.identifier, QStringLiteral("S1"));
        QCOMPARE(tags.title, subject);
        QCOMPARE(contents(m_out + QStringLiteral("/S3.gif")), gif);
    }

    // ---- photos in the roster ----

    // Each row with an extension becomes a file named by the main-name
    // fields and the extension, holding exactly the row's photo field; a
    // null main-name value adds nothing. With and without a primary key.
    void fromDatabase_data() { addEngineRows("keyless", "no primary key"); }
    void fromDatabase()
    {
        QFETCH(bool, keyless);
        KV_FETCH_SOURCE(source);
        const QByteArray one = jpeg(1, 200), two = jpeg(2), three = jpeg(3);
        bindRoster(source, !keyless,
                   {{"S1", "张三", one, "jpg"},
                    {"S2", QVariant(), two, "gif"},
                    {"S3", "王五", three, "jpg"},
                    {"S4", "赵六", jpeg(4), QVariant()},
                    {"S5", "钱七", jpeg(5), ""}});

        ExportRequest q = request();
        q.mainNameConfirmed = true;
        q.mainNameChoice = QStringLiteral("学号 * 姓名");
        exportPhotos(settings(), q);

        // The two photos without an extension are named as not exported.
        QCOMPARE(m_fake->texts(),
                 QStringList{kPhotoExportDone + QLatin1Char('\r') + kNoExtensionLeftOut.arg(2)});
        QCOMPARE(tree(m_out), (QStringList{"S1张三.jpg", "S2.gif", "S3王五.jpg"}));
        QCOMPARE(contents(m_out + QStringLiteral("/S1张三.jpg")), one);
        QCOMPARE(contents(m_out + QStringLiteral("/S2.gif")), two);
        QCOMPARE(contents(m_out + QStringLiteral("/S3王五.jpg")), three);

        // Graded, a photo already there is kept and ends the export.
        QVERIFY(QDir(m_out).removeRecursively());
        q = request(rules({2}));
        q.mainNameConfirmed = true;
        q.mainNameChoice = QStringLiteral("学号");
        exportPhotos(settings(), q);
        QCOMPARE(tree(m_out),
                 (QStringList{"S1/", "S1/S1.jpg", "S2/", "S2/S2.gif", "S3/", "S3/S3.jpg"}));
        writeFile(m_out + QStringLiteral("/S2/S2.gif"), "kept");
        m_fake->boxes.clear();
        exportPhotos(settings(), q);
        QCOMPARE(m_fake->texts(),
                 QStringList{kDatabaseExportFailed + failedLine(0, QStringLiteral("S1.jpg"))});
        QCOMPARE(contents(m_out + QStringLiteral("/S1/S1.jpg")), one);
        QCOMPARE(contents(m_out + QStringLiteral("/S2/S2.gif")), QByteArray("kept"));
    }

    // A roster without a primary key, holding two identical rows, exports
    // each row's own photo: by the row identity of the engine, or, for a
    // view, which has none, from the rows of one query.
    void keylessRosterWithTwins_data() { addEngineRows("view", "a view"); }
    void keylessRosterWithTwins()
    {
        QFETCH(bool, view);
        KV_FETCH_SOURCE(source);
        const QByteArray twin = jpeg(1, 200), other = jpeg(2), last = jpeg(3);
        bindRoster(source, false,
                   {{"S1", "张三", twin, "jpg"},
                    {"S2", "李四", other, "jpg"},
                    {"S1", "张三", twin, "jpg"},
                    {"S3", "王五", last, "gif"}});
        if (view)
            source.run({QStringLiteral("ALTER TABLE 名单 RENAME TO 名单表"),
                        QStringLiteral("CREATE VIEW 名单 AS SELECT * FROM 名单表")});

        ExportRequest q = request();
        q.mainNameConfirmed = true;
        q.mainNameChoice = QStringLiteral("学号 * 姓名");
        int written = 0;
        exportPhotos(settings(), q, [&](qsizetype) { ++written; });

        QCOMPARE(m_fake->texts(), QStringList{kPhotoExportDone});
        QCOMPARE(written, 4);
        QCOMPARE(tree(m_out), (QStringList{"S1张三.jpg", "S2李四.jpg", "S3王五.gif"}));
        QCOMPARE(contents(m_out + QStringLiteral("/S1张三.jpg")), twin);
        QCOMPARE(contents(m_out + QStringLiteral("/S2李四.jpg")), other);
        QCOMPARE(contents(m_out + QStringLiteral("/S3王五.gif")), last);
    }

    // A row changed by someone else while the export runs is not exported
    // under the name read before: the export stops there.
    void keylessRowChangedHalfway()
    {
        QString skipped;
        const auto source = test::freshSource(test::Engine::Postgres, &skipped);
        if (!source)
            QSKIP(qPrintable(skipped));
        bindRoster(*source, false,
                   {{"S1", "张三", jpeg(1), "jpg"},
                    {"S2", "李四", jpeg(2), "jpg"},
                    {"S3", "王五", jpeg(3), "jpg"}});
        ExportRequest q = request();
        q.mainNameConfirmed = true;
        q.mainNameChoice = QStringLiteral("学号 * 姓名");

        exportPhotos(settings(), q, [&](qsizetype done) {
            if (done == 1)
                source->run({QStringLiteral("UPDATE 名单 SET 姓名 = '赵六' WHERE 学号 = 'S2'")});
        });

        QCOMPARE(m_fake->texts(),
                 QStringList{kDatabaseExportFailed + failedLine(1, QStringLiteral("S2李四.jpg"))});
        QCOMPARE(tree(m_out), QStringList{"S1张三.jpg"});
    }

    // An Access roster has no primary key as the station reads it; its
    // photos export by the rows' identity, each under its own name.
    void keylessAccessRoster()
    {
        const QString file = QStringLiteral(KELVORA_SHARED_FIXTURES "/access/nwind.mdb");
        if (!QFileInfo::exists(file))
            QSKIP("the Access sample is not beside the source tree (../shared/fixtures/access)");
        const QString connStr = QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=") +
                                file + QStringLiteral(";User Id = ;Password = ");
        QHash<QString, QByteArray> expected;
        {
            db::Connection c;
            c.open(connStr);
            QVERIFY(c.primaryKey(QStringLiteral("Employees")).isEmpty());
            const auto rows = c.openRecordSet(QStringLiteral(
                "SELECT FirstName, LastName, Photo FROM Employees WHERE Photo IS NOT NULL"));
            for (rows->moveFirst(); !rows->eof(); rows->moveNext())
                expected[rows->value(0).toString() + QLatin1Char('.') + rows->value(1).toString()] =
                    rows->value(2).toByteArray();
        }
        QVERIFY(expected.size() > 1);
        AppSettings& s = settings();
        s.PhotoSaveFlag = QStringLiteral("D");
        s.PhotoSaveData = {QStringLiteral("Photo"), QStringLiteral("LastName"),
                           QStringLiteral("JPEG 文件交换格式(*.jpg)")};
        s.rDataBaseConnStr = connStr;
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.rDataBaseTableName = QStringLiteral("Employees");
        s.DataFieldTable = {{"FirstName", "名"}, {}};
        ExportRequest q = request();
        q.mainNameConfirmed = true;
        q.mainNameChoice = QStringLiteral("名");

        exportPhotos(s, q);

        QCOMPARE(m_fake->texts(), QStringList{kPhotoExportDone});
        QStringList names = expected.keys();
        names.sort();
        QCOMPARE(tree(m_out), names);
        for (const QString& name : names)
            QCOMPARE(contents(m_out + QLatin1Char('/') + name), expected[name]);
    }

    // Graded, on a file system without hard links: each photo lands whole
    // until one is already there, which is kept and ends the export.
    void gradedWithoutHardLinks_data()
    {
        QTest::addColumn<int>("linkError");
        QTest::addColumn<int>("renameError");
        for (const test::NoHardLinks& row : test::kNoHardLinks)
            QTest::addRow("%s", row.name) << row.linkError << row.renameError;
    }
    void gradedWithoutHardLinks()
    {
        QFETCH(int, linkError);
        QFETCH(int, renameError);
        QString skipped;
        const auto source = test::freshSource(test::Engine::SqliteNative, &skipped);
        QVERIFY2(source, qPrintable(skipped));
        const QByteArray first = jpeg(1, 200);
        bindRoster(*source, true,
                   {{"S1", "张三", first, "jpg"},
                    {"S2", "李四", jpeg(2), "jpg"},
                    {"S3", "王五", jpeg(3), "jpg"}});
        QVERIFY(QDir().mkpath(m_out + QStringLiteral("/S2")));
        writeFile(m_out + QStringLiteral("/S2/S2.jpg"), "kept");
        ExportRequest q = request(rules({2}));
        q.mainNameConfirmed = true;
        q.mainNameChoice = QStringLiteral("学号");
        const test::LimitedFileSystem fileSystem(linkError, renameError);

        exportPhotos(settings(), q);

        QCOMPARE(m_fake->texts(),
                 QStringList{kDatabaseExportFailed + failedLine(1, QStringLiteral("S2.jpg"))});
        QCOMPARE(tree(m_out), (QStringList{"S1/", "S1/S1.jpg", "S2/", "S2/S2.jpg"}));
        QCOMPARE(contents(m_out + QStringLiteral("/S1/S1.jpg")), first);
        QCOMPARE(contents(m_out + QStringLiteral("/S2/S2.jpg")), QByteArray("kept"));
    }

    // Roster values that would leave the export folder or name no file of
    // their own are refused; nothing is written outside the export folder.
    void refusesUnsafeRosterValues_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("message");
        QTest::addRow("slash in a name") << "S1"
                                         << "../../x"
                                         << "jpg" << QList<int>{} << kCharsMessage;
        QTest::addRow("slash in the extension") << "S1"
                                                << "张三"
                                                << "/../x" << QList<int>{} << kCharsMessage;
        QTest::addRow("\"..\" as a level")
            << ".."
            << "x"
            << "jpg" << QList<int>{2} << QString(kDatabaseExportFailed) + failedLine(0, "..x.jpg");
        QTest::addRow("\"..\" as the whole name")
            << ""
            << ""
            << "." << QList<int>{} << QString(kDatabaseExportFailed) + failedLine(0, "..");
    }
    void refusesUnsafeRosterValues()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QFETCH(QList<int>, keys);
        QFETCH(QString, message);
        const QString deep = m_dir->filePath(QStringLiteral("a/b/export"));
        QVERIFY(QDir().mkpath(deep));
        m_out = deep;
        QString skipped;
        const auto source = test::freshSource(test::Engine::SqliteNative, &skipped);
        QVERIFY2(source, qPrintable(skipped));
        bindRoster(*source, true, {{number, name, jpeg(1), extension}});
        const QStringList around = tree(m_dir->path());

        ExportRequest q = request(rules(keys));
        q.mainNameConfirmed = true;
        q.mainNameChoice = QStringLiteral("学号 * 姓名");
        exportPhotos(settings(), q);

        QCOMPARE(m_fake->texts(), QStringList{message});
        QCOMPARE(tree(m_dir->path()), around);
    }

private:
    // The roster 名单 (学号, 姓名, 照片, 扩展名) with the given rows, bound
    // with photos stored in the database.
    void bindRoster(const test::TestSource& source, bool primaryKey,
                    const QList<QVariantList>& rows)
    {
        db::Connection c;
        c.open(source.connStr);
        c.execute(
            QStringLiteral("CREATE TABLE 名单 (学号 VARCHAR(20)%1, 姓名 VARCHAR(40), 照片 %2, "
                           "扩展名 VARCHAR(10))")
                .arg(primaryKey ? QStringLiteral(" PRIMARY KEY") : QString(), source.blobType));
        for (const QVariantList& r : rows) {
            db::SqlStatement insert(QStringLiteral("INSERT INTO "));
            insert.name(QStringLiteral("名单")).text(QStringLiteral(" VALUES ("));
            for (int i = 0; i < r.size(); ++i)
                insert.text(i ? QStringLiteral(", ") : QString()).value(r[i]);
            c.execute(insert.text(QStringLiteral(")")));
        }
        AppSettings& s = settings();
        s.PhotoSaveFlag = QStringLiteral("D");
        s.PhotoSaveData = {QStringLiteral("照片"), QStringLiteral("扩展名"),
                           QStringLiteral("JPEG 文件交换格式(*.jpg)")};
        s.rDataBaseConnStr = source.connStr;
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.rDataBaseTableName = QStringLiteral("名单");
        s.DataFieldTable = {{"学号", "学号"}, {"姓名", "姓名"}, {}};
    }
};

QTEST_MAIN(TestPhotoExport)
#include "tst_photoexport.moc"
