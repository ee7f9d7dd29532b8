/*
 * Tests that the capture pipeline writes roster facts, capture time, station name, print
 * resolution and a colour profile into stored JPEGs, and leaves other output bare. Each test
 * starts from init, which gives it a fresh temp station, a SQLite roster holding the single record
 * S17, and file saving as JPEG at 300×240 DPI with a 102×126 frame. A SettableClock is installed
 * for the object's whole life, so tests can move the time a capture sees. Cases cover roster-mode
 * storing, untagged formats, recutting from kept originals and a failing writer. cleanup checks
 * that every scripted dialog answer was used, then tears down in dependency order.
 */
#include <QtTest>

#include "base/Environment.h"
#include "base/PhotoMetadata.h"
#include "capture/CapturePipeline.h"
#include "capture/tests/PipelineTestHost.h"
#include "datasource/Database.h"
#include "datasource/RecordSet.h"
#include "datasource/tests/TestSources.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/PhotoTags.h"
#include "testsupport/TempStation.h"
#include "testsupport/TestFiles.h"

#include <QImage>

#include <memory>

using namespace kelvora;

namespace {

// These are references into kStorageFormats by position, so they assume the list runs JPEG, GIF,
// bitmap.
const QString& kJpeg = kStorageFormats[0];
const QString& kGif = kStorageFormats[1];
const QString& kBitmap = kStorageFormats[2];

// Roster values are outside input: XML's own characters, text that looks
// like a value's type or language prefix, and Chinese.
const QString kIndex = QStringLiteral("学<17>&\"' type=Bag");
const QString kSubject = QStringLiteral("lang=\"en\" 张三 </rdf:li> & ]]>");

// now() returns the public field, so a test changes the capture instant by assigning time.
class SettableClock final : public Clock
{
public:
    QDateTime now() const override { return time; }
    // The default equals the value init restores, because clockInForce installs this clock at
    // construction, before the first init runs.
    QDateTime time{QDate(2024, 5, 6), QTime(7, 8, 9)};
};

// A writer that cannot write.
class BrokenWriter final : public PhotoMetadataLibrary
{
public:
    // Every call fails: it sets the error text and returns no bytes.
    QByteArray tagJpeg(const QByteArray&, const PhotoFacts&, QString* error) override
    {
        *error = QStringLiteral("broken");
        return {};
    }
};

// Converting to an offset-from-UTC time with its own offset makes the ISO string carry an explicit
// offset, the form the created tag is compared against.
QString isoWithOffset(const QDateTime& t)
{
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate);
}

} // namespace

class TestPhotoMetadata : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempStation> station;
    std::unique_ptr<test::FakeDialogs> fake;
    SettableClock clockTime;
    // This must be declared after clockTime so it is built from an already initialised clock; it
    // stays in force until the test object is destroyed.
    const ScopedClock clockInForce{clockTime};
    std::optional<test::TestSource> roster;
    // host->record points into this set, so the set must outlive every use by host; cleanup resets
    // host first.
    std::unique_ptr<db::RecordSet> records;
    std::unique_ptr<test::TestHost> host;

    QString photos() const { return station->file(QStringLiteral("photos")); }
    QByteArray storedFile(const QString& name) const
    {
        return test::readAll(QDir(photos()).filePath(name));
    }
    QByteArray storedInRoster() const
    {
        // A separate connection reads the photo column of the first row, which is the table's only
        // record.
        db::Connection c;
        c.open(roster->connStr);
        return c.openRecordSet(QStringLiteral("SELECT photo FROM roster"))->value(0).toByteArray();
    }
    // The roster's only record, as the capture window shows it.
    void openRecord()
    {
        db::Connection c;
        c.open(roster->connStr);
        records = c.openRecordSet(QStringLiteral("SELECT xh, xm, photo, ext FROM roster"));
        // Reassigning records destroys the previous set, so host must be repointed right away.
        host->record = records.get();
    }
    void toDatabase()
    {
        AppSettings& s = settings();
        // Switches from the file saving set in init to saving into the roster's photo and ext
        // columns as JPEG.
        s.PhotoSaveFlag = QStringLiteral("D");
        s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"), kJpeg};
        s.rDataBaseTableName = QStringLiteral("roster");
        s.rDataBaseConnStr = roster->connStr;
        s.rDataBaseConnFlag = QStringLiteral("O");
    }

private slots:
    void init()
    {
        resetSettings();
        station = std::make_unique<test::TempStation>();
        QVERIFY(QDir().mkpath(station->file(QStringLiteral("tmp"))));
        fake = std::make_unique<test::FakeDialogs>();
        host = std::make_unique<test::TestHost>();
        clockTime.time = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));

        QString reason;
        // QVERIFY2 reports the reason when no SQLite source could be made.
        roster = test::freshSource(test::Engine::SqliteNative, &reason);
        QVERIFY2(roster, qPrintable(reason));
        // The single record S17 is what the file-mode tests expect as the photo's name (S17.jpg)
        // and as its roster facts.
        roster->run({QStringLiteral("CREATE TABLE roster (xh TEXT PRIMARY KEY, xm TEXT, "
                                    "photo BLOB, ext TEXT)"),
                     QStringLiteral("INSERT INTO roster (xh, xm) VALUES ('S17', '张三')")});
        openRecord();

        AppSettings& s = settings();
        // This asserts the option's default before any test changes it.
        QVERIFY(s.Tags.PhotoMetadata); // on unless switched off
        s.EndSaveFlag = true;
        s.PhotoSaveFlag = QStringLiteral("F");
        s.SaveCatalogue() = photos();
        s.SaveFormat() = kJpeg;
        s.PhotoTextFlag = QStringLiteral("F");
        s.PhotoWidthDPI = 300;
        s.PhotoHeightDPI = 240;
        s.ProofreadFrameGap = 4;
        s.ProofreadFrameWidth = 102;
        s.ProofreadFrameHeight = 126;
        // The trailing empty entry is kept as part of the table; fileNameChoice selects the 学号
        // label, which is paired with xh.
        s.DataFieldTable = {{QStringLiteral("xh"), QStringLiteral("学号")},
                            {QStringLiteral("xm"), QStringLiteral("姓名")},
                            {}};
        host->input.fileNameChoice = QStringLiteral("学号");
    }

    void cleanup()
    {
        // Runs before teardown so any unused scripted answer fails the test that left it.
        QVERIFY(fake->scriptUsedUp());
        // host goes first because it holds a raw pointer into records.
        host.reset();
        records.reset();
        fake.reset();
        station.reset();
    }

    // A photo stored in the roster carries the record's index value and
    // subject exactly as they are, the capture time, the station, the print
    // resolution of its JFIF header and the sRGB profile; both the metadata
    // library and exiftool read them back.
    void rosterPhotoCarriesWhoItIs()
    {
        // Single quotes are doubled to form SQL string literals; kIndex contains one.
        roster->run(
            {QStringLiteral("UPDATE roster SET xh = '%1', xm = '%2'")
                 .arg(QString(kIndex).replace('\'', "''"), QString(kSubject).replace('\'', "''"))});
        // The record is reopened so the host sees the updated values rather than the set read in
        // init.
        openRecord();
        toDatabase();

        QVERIFY(runCapture(*host, settings()));
        QCOMPARE(fake->texts(), QStringList());
        QCOMPARE(host->hints, QStringList());
        const QByteArray photo = storedInRoster();
        // The first preview is byte-identical to the stored blob, so tagging happened before
        // preview and storing.
        QCOMPARE(photo, host->previews.value(0)); // tagged before it was shown and stored

        const test::PhotoTags tags = test::readPhotoTags(photo);
        QCOMPARE(tags.identifier, kIndex);
        QCOMPARE(tags.title, kSubject);
        QCOMPARE(tags.created, isoWithOffset(clockTime.time));
        // The taken tag uses colon-separated local time with no offset, while created is compared
        // in ISO form with an offset.
        QCOMPARE(tags.taken, QStringLiteral("2024:05:06 07:08:09"));
        QCOMPARE(tags.station, stationName());
        QVERIFY(!tags.station.isEmpty());
        const QImage picture = QImage::fromData(photo);
        // The size equals ProofreadFrameWidth and ProofreadFrameHeight from init.
        QCOMPARE(picture.size(), QSize(102, 126));
        QCOMPARE(tags.xResolution, QStringLiteral("300/1"));
        QCOMPARE(tags.yResolution, QStringLiteral("240/1"));
        // In EXIF a resolution unit of 2 means inches.
        QCOMPARE(tags.resolutionUnit, 2);
        // Qt stores density per metre: 300 DPI is about 11811 dots per metre, and 11811 × 0.0254 =
        // 299.99, which rounds to 300.
        QCOMPARE(qRound(picture.dotsPerMeterX() * 0.0254), 300);
        QCOMPARE(qRound(picture.dotsPerMeterY() * 0.0254), 240);
        QVERIFY2(test::colourProfileName(tags.colourProfile).contains(QLatin1String("sRGB")),
                 qPrintable(test::colourProfileName(tags.colourProfile)));

        const QString file = station->file(QStringLiteral("tagged.jpg"));
        test::writeAll(file, photo);
        const std::optional<QJsonObject> exiftool = test::exiftoolTags(file);
        // The skip comes after all in-library checks have passed, so only the external cross-check
        // is lost.
        if (!exiftool)
            QSKIP("exiftool is not installed");
        const auto tag = [&](const char* key) { return exiftool->value(key).toVariant(); };
        QCOMPARE(tag("XMP-dc:Identifier").toString(), kIndex);
        QCOMPARE(tag("XMP-dc:Title").toString(), kSubject);
        QCOMPARE(tag("XMP-kelvora:Station").toString(), stationName());
        QCOMPARE(tag("IFD0:XResolution").toInt(), 300);
        QCOMPARE(tag("IFD0:YResolution").toInt(), 240);
        QCOMPARE(tag("JFIF:XResolution").toInt(), 300);
        QCOMPARE(tag("JFIF:YResolution").toInt(), 240);
        // exiftool may report the profile description under either group name, so both are
        // accepted.
        QVERIFY(tag("ICC-header:ProfileDescription").toString().contains(QLatin1String("sRGB")) ||
                tag("ICC_Profile:ProfileDescription").toString().contains(QLatin1String("sRGB")));
    }

    // Only JPEGs are tagged, and only while the option is on; a photo named
    // by the operator has no roster record to tell.
    void whatIsLeftBare_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("rosterMode");
        QTest::addColumn<bool>("tagged");
        QTest::newRow("JPEG, option off") << kJpeg << false << true << false;
        QTest::newRow("GIF") << kGif << true << true << false;
        QTest::newRow("BMP") << kBitmap << true << true << false;
        // The operator-named case has rosterMode false yet is still tagged, only without
        // identifier and title.
        QTest::newRow("JPEG named by the operator") << kJpeg << true << false << true;
    }
    void whatIsLeftBare()
    {
        QFETCH(QString, format);
        QFETCH(bool, option);
        QFETCH(bool, rosterMode);
        QFETCH(bool, tagged);
        AppSettings& s = settings();
        s.SaveFormat() = format;
        s.Tags.PhotoMetadata = option;
        host->input.rosterMode = rosterMode;
        // directName fixes the stored file to S17 plus the format's extension.
        host->input.directName = QStringLiteral("S17");

        QVERIFY(runCapture(*host, s));
        const QByteArray photo = storedFile(QStringLiteral("S17.") + formatExtension(format));
        QVERIFY(!QImage::fromData(photo).isNull());
        if (!tagged) {
            // Not a byte of metadata: no EXIF, XMP or colour profile segment.
            for (const char* mark : {"Exif", "http://ns.adobe.com/xap/1.0/", "ICC_PROFILE"})
                QVERIFY2(!photo.contains(mark), mark);
            return;
        }
        const test::PhotoTags tags = test::readPhotoTags(photo);
        QCOMPARE(tags.identifier, QString());
        QCOMPARE(tags.title, QString());
        QCOMPARE(tags.station, stationName());
        QCOMPARE(tags.created, isoWithOffset(clockTime.time));
        QVERIFY(!tags.colourProfile.isEmpty());
    }

    // A photo cut again from its kept original carries the facts of its
    // capture, not of the cut.
    void cutAgainCarriesTheCapture()
    {
        AppSettings& s = settings();
        s.Archive.KeepOriginals = true;
        QVERIFY(runCapture(*host, s));
        // The capture instant is kept before the clock moves three days on, so a recut that took
        // the current time would fail the created comparison.
        const QDateTime captured = clockTime.time;

        clockTime.time = captured.addDays(3);
        s.ProofreadFrameWidth = 90;
        s.ProofreadFrameHeight = 110;
        s.PhotoWidthDPI = s.PhotoHeightDPI = 200;
        // stored counts the photos recut; exactly one original was kept.
        QCOMPARE(recutOriginals(s, host->log).stored, 1);

        const QByteArray photo = storedFile(QStringLiteral("S17.jpg"));
        QCOMPARE(QImage::fromData(photo).size(), QSize(90, 110));
        const test::PhotoTags tags = test::readPhotoTags(photo);
        // The recut still carries S17 and 张三 from the record, though the capture was saved in file
        // mode.
        QCOMPARE(tags.identifier, QStringLiteral("S17"));
        QCOMPARE(tags.title, QStringLiteral("张三"));
        QCOMPARE(tags.created, isoWithOffset(captured));
        QCOMPARE(tags.station, stationName());
        QCOMPARE(tags.xResolution, QStringLiteral("200/1"));
        QVERIFY(!tags.colourProfile.isEmpty());
    }

    // A writer that fails costs the tags, never the photo: it is stored
    // bare, the hint line says so, and a cut again names it in its summary.
    void failedWriterKeepsThePhoto()
    {
        BrokenWriter broken;
        // The broken writer replaces the metadata library only while this object is in scope.
        const ScopedPhotoMetadata writer(broken);
        AppSettings& s = settings();
        s.Archive.KeepOriginals = true;

        QVERIFY(runCapture(*host, s));
        // No dialog is shown; the failure reaches the operator only through the hint line.
        QCOMPARE(fake->texts(), QStringList());
        QCOMPARE(host->hints,
                 QStringList{QStringLiteral("· 提示信息：照片已储存，但照片中未能写入名单信息。")});
        const QByteArray photo = storedFile(QStringLiteral("S17.jpg"));
        QCOMPARE(QImage::fromData(photo).size(), QSize(102, 126));
        QVERIFY(test::readPhotoTags(photo).empty());

        const RecutOutcome outcome = recutOriginals(s, host->log);
        QCOMPARE(outcome.stored, 1);
        // Joining with '|' makes the comparison prove there is exactly one reason.
        QCOMPARE(outcome.reasons.join(QLatin1Char('|')),
                 QStringLiteral("照片中未能写入名单信息。"));
    }
};

QTEST_MAIN(TestPhotoMetadata)
#include "tst_photometadata.moc"
