/*
 * Tests the profile export and import and the last session's save and restore against a fresh
 * temporary station. init builds that station, unpacks the working files and creates the "photos"
 * and "export" folders that the fixture's storage and export settings name. Profiles are
 * enciphered with kKey through the same call the tests use to read files back as plain text.
 * TestHost answers the video test as each test sets it and logs every progress step, while
 * FakeDialogs collects the boxes as texts. Most tests compare whole AppSettings values to show
 * that a refused import or restore changes nothing, or that an accepted one gives back exactly the
 * model.
 */
#include <QtTest>

#include "base/Environment.h"
#include "base/Failure.h"
#include "base/StationFolder.h"
#include "datasource/ConnectionString.h"
#include "datasource/RunSql.h"
#include "datasource/tests/TestSources.h"
#include "profiles/LastSession.h"
#include "profiles/ProfileExport.h"
#include "profiles/ProfileImport.h"
#include "settings/AppSettings.h"
#include "settings/CryptFile.h"
#include "settings/SystemConfig.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/FakeSecretStore.h"
#include "testsupport/MountedFolder.h"
#include "testsupport/TempStation.h"
#include "testsupport/TestFiles.h"
#include "ui/WorkingFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <cardex/Cardex.h>
#include <cardex/CodePage.h>

using namespace kelvora;

namespace {

const QString kKey = QStringLiteral("MorPaxTelvinKelvora2026");

using test::readAll;
using test::writeAll;

QByteArray enciphered(QByteArray plain, const QString& key = kKey)
{
    // The cipher is applied in place on the copy passed in. lastSessionText uses this same call to
    // turn a written file back into plain text.
    applyCipher(plain, *cipherKeyStream(key));
    return plain;
}

// The hand-written profile without a roster, as a Windows station writes it.
QByteArray noRosterFixture()
{
    return readAll(QStringLiteral(KELVORA_PROFILE_FIXTURES "/NoRoster.ini"));
}

// The model the fixture holds.
AppSettings noRosterModel()
{
    // Only the fields listed differ from AppSettings' defaults. ButtonsStat with index 1 false is
    // direct mode, and CheckStat 3 is what ApplyProfile sets for a profile without a roster.
    AppSettings s;
    s.ButtonsStat = {true, false, true, true, true, true, true};
    s.ProofreadFrameGap = 3;
    s.ProofreadFrameWidth = 295;
    s.ProofreadFrameHeight = 413;
    s.ProofreadFrameColor = 255;
    s.CapWidth = 640;
    s.CapHeight = 480;
    s.CheckStat = 3;
    s.PhotoWidthDPI = 300;
    s.PhotoHeightDPI = 300;
    s.PhotoTextTop = 20;
    s.PhotoTextLeft = 10;
    s.PhotoTextTrans = 50;
    s.PhotoTextFlag = QStringLiteral("T");
    s.PhotoTextFontColor = 0xFF0000;
    s.PhotoTextFontName = QStringLiteral("宋体");
    s.PhotoTextFontBold = true;
    s.PhotoTextFontUnderline = true;
    s.PhotoTextFontSize = 12;
    // Index 3 of the file storage set is the prefix that SavePrefix() names.
    // exportRefusesWhatItCannotWrite relies on this, and its refusal names PhotoSaveFile3.
    s.PhotoSaveFile = {QStringLiteral("photos"), kStorageFormats[1], QString(),
                       QStringLiteral("前缀"), QString()};
    s.PhotoSaveFlag = QStringLiteral("F");
    s.PhotoSaveFileLastName = QStringLiteral(".gif");
    s.EndSaveFlag = true;
    s.OutputCatalogue = QStringLiteral("export");
    s.OptionEzToPicTime = 2500;
    s.OptionQuick = true;
    s.ProfileKey = kKey;
    return s;
}

// Working copies get the same name at every start.
class FixedRandom final : public RandomSource
{
public:
    // Used with ScopedRandomSource so that files named from random values get the same name on
    // every run.
    double unit() override { return 0.25; }
};

// The station around an import: records the progress and answers the video
// test as told.
class TestHost final : public ProfileImportHost
{
public:
    // The video answer defaults to Fits, so only the camera rows of the data tests need to set it.
    VideoTest video = VideoTest::Fits;
    QList<QPair<int, int>> steps;
    QList<QSize> videoAsked;
    void progress(int bar, int value) override { steps.append({bar, value}); }
    VideoTest testVideo(qint16 width, qint16 height) override
    {
        videoAsked.append(QSize(width, height));
        return video;
    }
};

// A line of the plain fixture replaced (or removed with an empty `to`).
QByteArray edited(QByteArray plain, const QByteArray& from, const QByteArray& to)
{
    // The fixture is held in the profile's code page with CRLF line ends, so the line to find and
    // its replacement are converted the same way. A replacement holding "\r\n" inserts several
    // lines, as the roster rows do.
    const QByteArray line = cardex::toAnsi(QString::fromUtf8(from)) + "\r\n";
    const QByteArray replacement =
        to.isEmpty() ? QByteArray() : cardex::toAnsi(QString::fromUtf8(to)) + "\r\n";
    // A row naming a line the fixture no longer has stops the run instead of passing without
    // editing anything.
    if (!plain.contains(line))
        qFatal("fixture has no line %s", from.constData());
    return plain.replace(line, replacement);
}

} // namespace

class ProfilesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempStation> m_station;

    QString importFile(const QByteArray& plain, const QString& key = kKey)
    {
        // Every call writes the same "chosen.ini", overwriting the last.
        const QString path = m_station->file("chosen.ini");
        writeAll(path, enciphered(plain, key));
        return path;
    }

    // The settings of a station bound to the demo roster through a
    // connection that holds a password.
    AppSettings& bindWithPassword(const QString& password)
    {
        AppSettings& s = settings();
        LoadSystemConfig(s);
        s.rDataBaseTableName = QStringLiteral("学生名单");
        // The password goes through db::connectionValue because the password used below, "s3cr;t",
        // holds the ';' that separates the connection string's parts.
        s.rDataBaseConnStr = db::sqliteConnectionString(m_station->file("data/DemoRoster.db")) +
                             QStringLiteral(";UID=admin;PWD=") + db::connectionValue(password);
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.DataFieldTable = {{"学号", "学号"}, {"姓名", "姓名"}, {}};
        return s;
    }

    // From the system configuration, the import of `profile` refuses it whole
    // with `refusal` and changes nothing; the restore of the same settings as
    // the last session then comes back.
    void refusedThenRestored(AppSettings& s, ProfileImportHost& host, test::FakeDialogs& fake,
                             const QString& profile, const QString& refusal,
                             LastSessionOutcome& restored)
    {
        // The import starts from the system configuration, like a fresh start. The import stops at
        // its first refusal, so only that one message is expected.
        resetSettings();
        LoadSystemConfig(s);
        const AppSettings before = s;
        QCOMPARE(ProfileImport(s, host).run(profile), false);
        QCOMPARE(fake.texts(), QStringList{refusal});
        QVERIFY(s == before);
        // The boxes are cleared, so the caller can check that the restore itself shows none.
        fake.boxes.clear();

        restored = RestoreLastSession(s, host);
        // A failed QCOMPARE returns from this helper only, so callers check
        // QTest::currentTestFailed before going on.
        QCOMPARE(restored.result, LastSession::Restored);
    }

    // The last session's file as plain text.
    QString lastSessionText() { return cardex::fromAnsi(enciphered(readAll(lastSessionFile()))); }

    static bool ownerOnly(const QString& path)
    {
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // True only when no group or other permission bit is set.
        return !(QFile::permissions(path) & others);
    }

private slots:
    void initTestCase()
    {
        // The library's own boxes reach the operator's, as in the station.
        cardex::setMessageSink([](cardex::MessageIcon, const QString& title, const QString& text) {
            messages().message(MsgIcon::Information, title, text, MsgButtons::Ok);
        });
    }

    void init()
    {
        m_station = std::make_unique<test::TempStation>();
        UnpackWorkingFiles();
        // These match the fixture's storage folder "photos" and export folder "export", so the
        // import's folder probes pass by default.
        QDir().mkpath(m_station->file("photos"));
        QDir().mkpath(m_station->file("export"));
        resetSettings();
    }
    void cleanup() { m_station.reset(); }

    void exportWritesTheProfileByteForByte()
    {
        test::FakeDialogs fake;
        const QString path = m_station->file("out.ini");
        QFile::remove(path);
        QVERIFY(ExportProfile(noRosterModel(), path));
        QCOMPARE(fake.texts(), QStringList{kExportDone});
        const QByteArray written = readAll(path);
        // The export must reproduce the fixture byte for byte once enciphered, key order and
        // number spacing included.
        QCOMPARE(written, enciphered(noRosterFixture()));
        QCOMPARE(written.front(), '[');
        // A second export replaces the first.
        QVERIFY(ExportProfile(noRosterModel(), path));
        QCOMPARE(readAll(path), written);
        // Nothing deciphered stays behind.
        QCOMPARE(QDir(m_station->file("tmp")).entryList({"*.tmp"}, QDir::Files), QStringList());
    }

    void exportLinesFollowTheBindingAndStorage()
    {
        AppSettings s = noRosterModel();
        s.rDataBaseClass = QStringLiteral("Microsoft Access数据库");
        s.rDataBaseFile = QStringLiteral("/srv/名单.mdb");
        s.rDataBaseTableName = QStringLiteral("学生");
        s.rDataBaseConnStr = QStringLiteral("DSN=roster");
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.DataFieldTable = {{"no", "学号"}, {"name", "姓名"}, {"class", "班级"}, {}};
        s.PhotoSaveFlag = QStringLiteral("D");
        s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"), kStorageFormats[0]};
        s.PhotoTextTop = -5;
        QStringList keys;
        QMap<QString, QString> values;
        for (const ProfileLine& l : profileLines(s)) {
            keys << l.key;
            values[l.key] = l.value;
        }
        // An ODBC roster keeps no file-database keys.
        QVERIFY(!keys.contains("rDataBaseClass") && !keys.contains("rDataBaseFile"));
        // The trailing empty row is not written, but the list still ends with "_|_", the piece
        // dataFieldsFromText drops.
        QCOMPARE(values["rDataBaseTableCols"],
                 QStringLiteral("no_-_学号_|_name_-_姓名_|_class_-_班级_|_"));
        QCOMPARE(values["PhotoTextTop"], QStringLiteral("-5"));
        // Non-negative numbers are written with a leading space and negative ones with their sign,
        // as in "-5".
        QCOMPARE(values["CheckStat"], QStringLiteral(" 3"));
        const qsizetype at = keys.indexOf("PhotoTextFontSize");
        // In database storage the three data keys follow the font size directly and come just
        // before PhotoSaveFlag. No file storage key is written.
        QCOMPARE(keys.mid(at + 1, 4), (QStringList{"PhotoSaveData0", "PhotoSaveData1",
                                                   "PhotoSaveData2", "PhotoSaveFlag"}));
        QVERIFY(!keys.contains("PhotoSaveFile0"));

        s.rDataBaseConnFlag = QStringLiteral("M");
        keys.clear();
        for (const ProfileLine& l : profileLines(s))
            keys << l.key;
        // With flag "M" the file-database keys are written. Example of the offset: ButtonsStat1,
        // the four frame keys and the two capture sizes fill indexes 0 to 6, so rDataBaseClass is
        // at 7.
        QCOMPARE(keys.mid(7, 6),
                 (QStringList{"rDataBaseClass", "rDataBaseFile", "rDataBaseTableName",
                              "rDataBaseConnStr", "rDataBaseConnFlag", "rDataBaseTableCols"}));
        // Neither storage set without a storage mode.
        s.PhotoSaveFlag.clear();
        keys.clear();
        for (const ProfileLine& l : profileLines(s))
            keys << l.key;
        QVERIFY(!keys.contains("PhotoSaveData0") && !keys.contains("PhotoSaveFile0"));
    }

    void exportRefusesWhatItCannotWrite()
    {
        test::FakeDialogs fake;
        const QString path = m_station->file("out.ini");
        AppSettings s = noRosterModel();
        // Three exports are refused in turn: a line break in the prefix, a character the code page
        // cannot hold in the export folder, and a key that is not plain ASCII. The last is refused
        // with only the general failure message.
        s.SavePrefix() = QStringLiteral("a\nb");
        QVERIFY(!ExportProfile(s, path));
        s = noRosterModel();
        s.OutputCatalogue = QStringLiteral("/照片/😀");
        QVERIFY(!ExportProfile(s, path));
        s = noRosterModel();
        s.ProfileKey = QStringLiteral("Key密码");
        QVERIFY(!ExportProfile(s, path));
        QCOMPARE(fake.texts(), (QStringList{lineBreakRefusal("PhotoSaveFile3"),
                                            codePageRefusal("OutputCatalogue"), kExportFailed}));
        // None of the three refusals leaves a file behind.
        QVERIFY(!QFile::exists(path));
    }

    // Into a read-only folder the station's own barrier shows why, with the
    // folder, and the system's text behind the details button.
    void exportIntoReadOnlyFolder()
    {
        const QString folder = m_station->file("profiles");
        test::MountedFolder mounted(folder);
        // Mounting needs the system's permission, so the test is skipped where that is
        // unavailable.
        if (!mounted.mounted())
            QSKIP(test::kCannotMount);
        QVERIFY(mounted.setReadOnly(true));
        test::FakeDialogs fake;
        // runGuarded returns false because the barrier caught the failure and showed exactly one
        // box for it.
        QVERIFY(!runGuarded([&] { ExportProfile(noRosterModel(), folder + "/out.ini"); }));
        QCOMPARE(fake.boxes.size(), 1);
        QCOMPARE(fake.boxes[0].text,
                 QStringLiteral("无法写入文件夹“%1”：只读文件系统。").arg(folder));
        QCOMPARE(fake.boxes[0].details,
                 QStringLiteral("Cannot write into %1: %2")
                     .arg(folder, QString::fromLocal8Bit(std::strerror(EROFS))));
        QCOMPARE(QDir(m_station->file("tmp")).entryList({"*.tmp"}, QDir::Files), QStringList());
    }

    void importGivesBackTheModel()
    {
        test::FakeDialogs fake;
        TestHost host;
        AppSettings& s = settings();
        // Only the key is set beforehand. Every value the model holds must come from the profile.
        s.ProfileKey = kKey;
        ProfileImport import(s, host);
        QVERIFY(import.run(importFile(noRosterFixture())));
        QVERIFY(import.succeeded());
        QCOMPARE(fake.texts(), QStringList());
        QVERIFY(s == noRosterModel());
        // The video test runs once, with the fixture's capture size.
        QCOMPARE(host.videoAsked, QList<QSize>{QSize(640, 480)});
        // No roster: the second phase goes from 20 straight to 65.
        QList<QPair<int, int>> second;
        for (const auto& step : host.steps)
            if (step.first == 1)
                second << step;
        QCOMPARE(second, (QList<QPair<int, int>>{{1, 20}, {1, 65}, {1, 75}, {1, 80}, {1, 100}}));
        QCOMPARE(host.steps.first(), qMakePair(0, 5));
        // (0, 100) comes from OptionClear, the last key checked, so its presence shows that every
        // completeness check passed.
        QVERIFY(host.steps.contains(qMakePair(0, 100)));
        QCOMPARE(QDir(m_station->file("tmp")).entryList({"*.tmp"}, QDir::Files), QStringList());
    }

    // The face guidance, the card codes, the kept originals, the backdrop and
    // the frame's choice and checks travel after the other keys when they are
    // set up; a profile without their keys switches them off.
    void faceGuidanceTravelsAfterTheOtherKeys()
    {
        test::FakeDialogs fake;
        AppSettings model = noRosterModel();
        model.Face.FaceGuide = true;
        model.Face.FaceCheck = qint16(FaceCheckMode::Ask);
        model.Face.FaceHeightMin = 55;
        model.Scan.ShowProgress = true;
        model.Archive.KeepOriginals = true;
        model.Backdrop.PhotoBackdrop = qint16(BackdropChoice::Blue);
        model.Backdrop.BackdropBlue = 0x00E09040;
        model.Quality.BestFrame = true;
        model.Quality.FaceRollMax = 6;
        const QList<ProfileLine> lines = profileLines(model);
        // The keys are counted from the end because the option groups are written after all other
        // keys. FaceGuide is 22 lines from the end.
        QCOMPARE(lines.at(lines.size() - 22).key, QStringLiteral("FaceGuide"));
        // Values left unset in the model, such as FaceEyesMax 60, are written at their defaults.
        QCOMPARE(lines.at(lines.size() - 14), (ProfileLine{"FaceEyesMax", " 60"}));
        QCOMPARE(lines.mid(lines.size() - 6), (QList<ProfileLine>{{"BestFrame", "T"},
                                                                  {"FaceEyesClosed", " 20"},
                                                                  {"FaceRollMax", " 6"},
                                                                  {"FaceEyeDistanceMin", " 60"},
                                                                  {"FaceLightDiffMax", " 35"},
                                                                  {"FaceBackdropMax", " 10"}}));
        QCOMPARE(lines.mid(lines.size() - 13, 7),
                 (QList<ProfileLine>{{"ScanFind", "F"},
                                     {"ShowProgress", "T"},
                                     {"KeepOriginals", "T"},
                                     {"PhotoBackdrop", " 2"},
                                     {"BackdropWhite", " 16777215"},
                                     {"BackdropBlue", " 14716992"},
                                     {"BackdropRed", " 255"}}));
        const QString path = m_station->file("face.ini");
        QVERIFY(ExportProfile(model, path));

        TestHost host;
        AppSettings& s = settings();
        s.ProfileKey = kKey;
        ProfileImport withFaces(s, host);
        QVERIFY(withFaces.run(path));
        // The exported file imports back to the model, option groups included.
        QVERIFY(s == model);
        ProfileImport without(s, host);
        // The fixture has none of these keys, so ApplyProfile leaves every group at its defaults
        // and drops the values the previous import set.
        QVERIFY(without.run(importFile(noRosterFixture())));
        QCOMPARE(s.Face, FaceOptions());
        QCOMPARE(s.Scan, ScanOptions());
        QCOMPARE(s.Archive, ArchiveOptions());
        QCOMPARE(s.Backdrop, BackdropOptions());
        QCOMPARE(s.Quality, QualityOptions());
    }

    // Writing the photos' metadata is on unless switched off: only a station
    // that switched it off says so, as the last key, and a profile without
    // the key switches it back on.
    void photoMetadataTravelsOnlyWhenOff()
    {
        test::FakeDialogs fake;
        AppSettings model = noRosterModel();
        // Metadata writing is on by default, so the model writes no PhotoMetadata line.
        QVERIFY(model.Tags.PhotoMetadata);
        for (const ProfileLine& line : profileLines(model))
            QVERIFY(line.key != QLatin1String("PhotoMetadata"));
        model.Tags.PhotoMetadata = false;
        // Once switched off, it is written as the very last key.
        QCOMPARE(profileLines(model).last(), (ProfileLine{"PhotoMetadata", "F"}));
        const QString path = m_station->file("bare.ini");
        QVERIFY(ExportProfile(model, path));

        TestHost host;
        AppSettings& s = settings();
        s.ProfileKey = kKey;
        QVERIFY(ProfileImport(s, host).run(path));
        QVERIFY(s == model);
        // The fixture lacks the key, so importing it switches metadata writing back on.
        QVERIFY(ProfileImport(s, host).run(importFile(noRosterFixture())));
        QVERIFY(s.Tags.PhotoMetadata);
    }

    void importRefusesAndChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<int>("video");
        QTest::addColumn<QString>("message");
        const int fits = int(VideoTest::Fits);
        // Removing ButtonsStat1, the first key checked, refuses the profile with the missing-key
        // message.
        QTest::newRow("mode missing")
            << QByteArray("ButtonsStat1=F") << QByteArray() << fits << QString(kProfileKeyMissing);
        QTest::newRow("gap 11") << QByteArray("ProofreadFrameGap= 3")
                                << QByteArray("ProofreadFrameGap= 11") << fits
                                << QString(kProfileValueWrong);
        // PhotoTextTop may be at most the frame height, which is 413 in the fixture, so 414 is
        // refused.
        QTest::newRow("stamp below the frame")
            << QByteArray("PhotoTextTop= 20") << QByteArray("PhotoTextTop= 414") << fits
            << QString(kProfileValueWrong);
        // OptionEzToPicTime must lie within 1000–10000, so 999 is one below the range.
        QTest::newRow("preview 999")
            << QByteArray("OptionEzToPicTime= 2500") << QByteArray("OptionEzToPicTime= 999") << fits
            << QString(kProfileValueWrong);
        // Flags are compared case-sensitively, so "t" is not "T".
        QTest::newRow("small letter")
            << QByteArray("PhotoTextFontBold=T") << QByteArray("PhotoTextFontBold=t") << fits
            << QString(kProfileValueWrong);
        // The format must match a kStorageFormats entry exactly: the fixture's text has two
        // spaces, the edited one only one.
        QTest::newRow("format") << QByteArray("PhotoSaveFile1=GIF  图形交换格式(*.gif)")
                                << QByteArray("PhotoSaveFile1=GIF 图形交换格式(*.gif)") << fits
                                << QString(kProfileValueWrong);
        // An empty storage mode matches neither "D" nor "F".
        QTest::newRow("no storage mode")
            << QByteArray("PhotoSaveFlag=F") << QByteArray("PhotoSaveFlag=") << fits
            << QString(kProfileValueWrong);
        // The field list key must exist even when it is empty.
        QTest::newRow("table cols missing") << QByteArray("rDataBaseTableCols=") << QByteArray()
                                            << fits << QString(kProfileKeyMissing);
        // The last key checked, so a missing one shows that the chain really reaches the end.
        QTest::newRow("last key missing")
            << QByteArray("OptionClear=F") << QByteArray() << fits << QString(kProfileKeyMissing);
        // The line is replaced by itself, so the fixture stays whole and only the video answer
        // differs.
        QTest::newRow("no camera") << QByteArray("OptionClear=F") << QByteArray("OptionClear=F")
                                   << int(VideoTest::NoDevice) << QString(kProfileNoVideoDevice);
        // The message carries the profile's width, 640, from the fixture.
        QTest::newRow("too wide") << QByteArray("OptionClear=F") << QByteArray("OptionClear=F")
                                  << int(VideoTest::WidthTooLarge) << profileVideoWidthMessage(640);
        QTest::newRow("too high") << QByteArray("OptionClear=F") << QByteArray("OptionClear=F")
                                  << int(VideoTest::HeightTooLarge)
                                  << profileVideoHeightMessage(480);
        QTest::newRow("storage folder")
            << QByteArray("PhotoSaveFile0=photos") << QByteArray("PhotoSaveFile0=gone") << fits
            << profileStorageFolderMessage("gone");
        // The fixture's empty backup is not probed. Naming a missing folder makes it probed and
        // refused.
        QTest::newRow("backup folder")
            << QByteArray("PhotoSaveFile2=") << QByteArray("PhotoSaveFile2=gone") << fits
            << profileBackupFolderMessage("gone");
        QTest::newRow("export folder")
            << QByteArray("OutputCatalogue=export") << QByteArray("OutputCatalogue=gone") << fits
            << profileExportFolderMessage("gone");
        // Adding the three connection keys before the field list gives the profile a roster. The
        // SQLite file does not exist, so opening it fails and the roster is unreachable.
        QTest::newRow("roster unreachable")
            << QByteArray("rDataBaseTableCols=")
            << QByteArray("rDataBaseTableName=people\r\nrDataBaseConnStr=DRIVER={SQLite3};"
                          "Database=/nowhere/x.db\r\nrDataBaseConnFlag=O\r\nrDataBaseTableCols=")
            << fits << QString(kProfileRosterUnreachable);
        // With a roster present, its flag must be D, M or O, so X fails the completeness checks
        // before any connection is tried.
        QTest::newRow("bad kind code")
            << QByteArray("rDataBaseTableCols=")
            << QByteArray("rDataBaseTableName=people\r\nrDataBaseConnStr=DSN=x\r\n"
                          "rDataBaseConnFlag=X\r\nrDataBaseTableCols=")
            << fits << QString(kProfileValueWrong);
    }

    void importRefusesAndChangesNothing()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(int, video);
        QFETCH(QString, message);
        test::FakeDialogs fake;
        TestHost host;
        host.video = VideoTest(video);
        AppSettings& s = settings();
        s.ProfileKey = kKey;
        // A bound table name the fixture would clear, so any partial apply would show in the
        // comparison below.
        s.rDataBaseTableName = QStringLiteral("bound");
        const AppSettings before = s;
        ProfileImport import(s, host);
        QVERIFY(!import.run(importFile(edited(noRosterFixture(), from, to))));
        QVERIFY(!import.succeeded());
        QCOMPARE(fake.texts(), QStringList{message});
        // Refusals reach the operator through the default report, as error boxes.
        QCOMPARE(fake.boxes.front().title, kErrorTitle);
        QVERIFY(s == before);
    }

#ifdef Q_OS_UNIX
    // The folders are probed as the capture publishes a photo: one that
    // takes none is refused with its message, and a probe leaves nothing.
    void importProbesTheFolders()
    {
        test::FakeDialogs fake;
        TestHost host;
        AppSettings& s = settings();
        s.ProfileKey = kKey;
        const AppSettings before = s;
        const QString path = importFile(noRosterFixture());
        {
            // Inside this scope the file system refuses the files a capture publishes, so the
            // storage folder's probe fails even though the folder exists.
            const test::LimitedFileSystem nothingPublished(EPERM, EINVAL, EACCES);
            ProfileImport refused(s, host);
            QVERIFY(!refused.run(path));
        }
        // Only the storage folder's message appears, because the import stops at the first folder
        // that takes no files.
        QCOMPARE(fake.texts(), QStringList{profileStorageFolderMessage("photos")});
        QVERIFY(s == before);

        ProfileImport import(s, host);
        QVERIFY(import.run(path));
        // After a successful import, the probes leave nothing in either folder, hidden files
        // included.
        for (const char* folder : {"photos", "export"})
            QCOMPARE(QDir(m_station->file(folder))
                         .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList());
    }
#endif

    // A working folder that cannot take the deciphered copy is said as such,
    // not as a profile that cannot be deciphered or lacks its keys.
    void workingFolderFull()
    {
        test::FakeDialogs fake;
        TestHost host;
        AppSettings& s = settings();
        s.ProfileKey = kKey;
        const AppSettings before = s;
        const QString path = importFile(noRosterFixture());
        test::MountedFolder tmp(m_station->file("tmp"));
        if (!tmp.mounted())
            QSKIP(test::kCannotMount);
        // With the working folder full, the deciphered copy cannot be written.
        QVERIFY(tmp.fill());
        try {
            ProfileImport(s, host).run(path);
            QFAIL("the import went on without its working copy");
        } catch (const Failure& f) {
            // The failure is thrown out of run with the system's out-of-space description, instead
            // of being reported as a decipher failure or a missing key.
            QVERIFY2(f.description().contains(QStringLiteral("磁盘空间不足")),
                     qPrintable(f.description()));
        }
        QVERIFY(fake.boxes.isEmpty());
        QVERIFY(s == before);
    }

    void brokenFilesChangeNothing()
    {
        test::FakeDialogs fake;
        TestHost host;
        AppSettings& s = settings();
        s.ProfileKey = kKey;
        const AppSettings before = s;
        const QByteArray plain = noRosterFixture();

        // Another station's key: no section, then the key is lost.
        QVERIFY(!ProfileImport(s, host).run(importFile(plain, QStringLiteral("OtherKey"))));
        QCOMPARE(fake.texts().size(), 2);
        QVERIFY(fake.texts()[0].contains("USERSETINFO"));
        QCOMPARE(fake.texts()[1], kProfileKeyMissing);
        // Cut short.
        fake.boxes.clear();
        // A file cut in half loses its later keys, so the missing-key message comes.
        QVERIFY(!ProfileImport(s, host).run(importFile(plain.left(plain.size() / 2))));
        QCOMPARE(fake.texts(), QStringList{kProfileKeyMissing});
        // Empty, and not there at all.
        fake.boxes.clear();
        // An empty file and an absent file both fail before any key is read, with the decipher
        // message.
        QVERIFY(!ProfileImport(s, host).run(importFile(QByteArray())));
        QVERIFY(!ProfileImport(s, host).run(m_station->file("none.ini")));
        QCOMPARE(fake.texts(), (QStringList{kProfileDecipherFailed, kProfileDecipherFailed}));
        QVERIFY(s == before);
    }

    void rosterProfileRebinds_data()
    {
        // One row per database engine the test sources provide. KV_FETCH_SOURCE gives the row's
        // source, its connection string and its blob type.
        test::addEngineRows();
    }

    void rosterProfileRebinds()
    {
        KV_FETCH_SOURCE(src);
        // The table name holds a space, so every statement quotes it. "Class" is capitalised for
        // the exact-name check, seq is an integer for the text-index check, and the two rows have
        // distinct numbers so the index starts clean.
        src.run(
            {QStringLiteral("CREATE TABLE \"学生 名单\" (no VARCHAR(20), name VARCHAR(20), "
                            "\"Class\" VARCHAR(20), photo %1, ext VARCHAR(8), seq INTEGER)")
                 .arg(src.blobType),
             QStringLiteral(
                 "INSERT INTO \"学生 名单\" (no, name, \"Class\", seq) VALUES ('1', '甲', 'a', 1)"),
             QStringLiteral("INSERT INTO \"学生 名单\" (no, name, \"Class\", seq) VALUES ('2', "
                            "'乙', 'a', 2)")});
        test::FakeDialogs fake;
        TestHost host;
        AppSettings& s = settings();
        s = noRosterModel();
        s.rDataBaseTableName = QStringLiteral("学生 名单");
        s.rDataBaseConnStr = src.connStr;
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.CheckStat = 2;
        s.DataFieldTable = {{"no", "学号"}, {"name", "姓名"}, {"Class", "班级"}, {}};
        // Index 1 true is roster mode, which ApplyProfile restores through switchCaptureMode from
        // ButtonsStat1.
        s.ButtonsStat[1] = true;
        const AppSettings bound = s;
        const QString path = m_station->file("roster.ini");
        QVERIFY(ExportProfile(s, path));

        // Unbound and in direct naming: the import binds the roster again.
        s.rDataBaseTableName.clear();
        s.rDataBaseConnStr.clear();
        s.rDataBaseConnFlag.clear();
        s.DataFieldTable = {DataField{}};
        s.ButtonsStat = {true, false, true, true, true, true, true};
        fake.boxes.clear();
        QVERIFY(ProfileImport(s, host).run(path));
        QCOMPARE(fake.texts(), QStringList());
        // The import binds the roster again and switches back to roster mode, with no box shown.
        QVERIFY(s == bound);

        // What the roster must still be for the profile.
        const QByteArray plain = enciphered(readAll(path));
        struct Case
        {
            QByteArray from, to;
            QStringList statements;
            QString message;
        };
        const QString t = QStringLiteral("学生 名单");
        // The cases run in order on the same table, and each one's statements stay in effect. The
        // duplicate "2" is deleted by the next case, which then adds an empty number.
        const Case cases[] = {
            {"Class_-_班级_|_", "class_-_班级_|_", {}, kProfileFieldsMismatch},
            {"no_-_学号_|_", "seq_-_学号_|_", {}, profileIndexTypeMessage(t, "seq")},
            {"",
             "",
             {"INSERT INTO \"学生 名单\" (no, name) VALUES ('2', '丙')"},
             profileIndexDuplicatesMessage(t, "no")},
            {"",
             "",
             {"DELETE FROM \"学生 名单\" WHERE name = '丙'",
              "INSERT INTO \"学生 名单\" (no, name) VALUES ('', '丁')"},
             profileIndexEmptyMessage(t, "no")},
        };
        for (const Case& c : cases) {
            src.run(c.statements);
            const QByteArray text =
                c.from.isEmpty()
                    ? plain
                    : QByteArray(plain).replace(cardex::toAnsi(QString::fromUtf8(c.from)),
                                                cardex::toAnsi(QString::fromUtf8(c.to)));
            fake.boxes.clear();
            const AppSettings before = s;
            QVERIFY(!ProfileImport(s, host).run(importFile(text)));
            QCOMPARE(fake.texts(), QStringList{c.message});
            // None of the refused imports changes the settings.
            QVERIFY(s == before);
        }

        // Database storage: the photo fields must exist.
        src.run({QStringLiteral("DELETE FROM \"学生 名单\" WHERE name = '丁'")});
        s.PhotoSaveFlag = QStringLiteral("D");
        // The table has a column "ext" but none named "extension", so the photo field check
        // refuses the profile.
        s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("extension"),
                           kStorageFormats[0]};
        QVERIFY(ExportProfile(s, path));
        fake.boxes.clear();
        QVERIFY(!ProfileImport(s, host).run(path));
        QCOMPARE(fake.texts(), QStringList{kProfilePhotoFieldsMismatch});
    }

    // Database storage without a roster: no photo fields, and the file storage
    // as the system configuration has it.
    void databaseStorageWithoutRoster()
    {
        test::FakeDialogs fake;
        TestHost host;
        AppSettings& s = settings();
        // The system configuration gives an unbound station, so the profile is written without
        // roster keys.
        LoadSystemConfig(s);
        const AppSettings factory = s;
        s.PhotoSaveFlag = QStringLiteral("D");
        s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"), kStorageFormats[2]};
        const QString path = m_station->file("db.ini");
        QVERIFY(ExportProfile(s, path));
        // Changed after the export, to show that the import overwrites the storage folder even
        // though the profile carries none in database mode.
        s.SaveCatalogue() = QStringLiteral("elsewhere");
        QVERIFY(ProfileImport(s, host).run(path));
        QCOMPARE(s.PhotoSaveFlag, QStringLiteral("D"));
        // Without a roster there are no photo fields, so the set is empty, and the file storage is
        // the system configuration's set.
        QCOMPARE(s.PhotoSaveData, (std::array<QString, 3>{}));
        QCOMPARE(s.PhotoSaveFile, factory.PhotoSaveFile);
        QCOMPARE(s.CheckStat, qint16(3));
    }

    void lastSessionComesBack()
    {
        FixedRandom random;
        const ScopedRandomSource sameNames(random);
        test::FakeDialogs fake;
        TestHost host;
        AppSettings& s = settings();
        LoadSystemConfig(s);
        const AppSettings factory = s;
        // Before any save there is no last session to restore.
        QCOMPARE(RestoreLastSession(s, host).result, LastSession::None);

        s.rDataBaseTableName = QStringLiteral("学生名单");
        s.rDataBaseConnStr = db::sqliteConnectionString(m_station->file("data/DemoRoster.db"));
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.DataFieldTable = {{"学号", "学号"}, {"姓名", "姓名"}, {}};
        s.CheckStat = 3;
        const AppSettings bound = s;
        QVERIFY(SaveLastSession(s));

        // The next start.
        resetSettings();
        LoadSystemConfig(s);
        QCOMPARE(RestoreLastSession(s, host).result, LastSession::Restored);
        QVERIFY(s == bound);
        QCOMPARE(fake.texts(), QStringList());

        // A profile that fails a check is set aside once.
        QVERIFY(SaveLastSession(s));
        resetSettings();
        LoadSystemConfig(s);
        // A plain, unenciphered file with a cut-off key stands for a session that fails its
        // checks.
        writeAll(lastSessionFile(), "[USERSETINFO]\r\nButtonsStat1");
        const LastSessionOutcome refused = RestoreLastSession(s, host);
        // The refused file is moved aside under a new name in the data folder and the factory
        // settings stay. The next restore finds nothing.
        QCOMPARE(refused.result, LastSession::SetAside);
        QVERIFY(s == factory);
        QVERIFY(!QFile::exists(lastSessionFile()));
        const QStringList aside =
            QDir(m_station->file("data")).entryList({"LastSession-*.ini"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(refused.notice, lastSessionSetAsideMessage(kProfileKeyMissing, aside[0]));
        // The restore shows no box. The notice carries the message instead.
        QCOMPARE(fake.texts(), QStringList()); // the caller says it, once
        QCOMPARE(RestoreLastSession(s, host).result, LastSession::None);

        // Another station's key: no box of the profile library either.
        writeAll(lastSessionFile(), enciphered(noRosterFixture(), QStringLiteral("Other")));
        // The notice's first line is the missing-key message, and unlike brokenFilesChangeNothing
        // no library box appears.
        QCOMPARE(RestoreLastSession(s, host).notice.section(QLatin1Char('\r'), 0, 0),
                 kProfileKeyMissing);
        QCOMPARE(fake.texts(), QStringList());

        // A session that cannot be written replaces the older one by nothing.
        QVERIFY(SaveLastSession(s));
        s.SavePrefix() = QStringLiteral("a\rb");
        // The carriage return in the prefix cannot be written, and the failed save removes the
        // older session file too.
        QVERIFY(!SaveLastSession(s));
        QVERIFY(!QFile::exists(lastSessionFile()));

        // Switched off: nothing written, nothing read.
        s.RestoreLastSession = false;
        QVERIFY(!SaveLastSession(s));
        QVERIFY(!QFile::exists(lastSessionFile()));
    }

    // The password never reaches the file: the desktop's store keeps it, or
    // the operator types it once at the next start. Either way the roster
    // comes back with the connection it had.
    void lastSessionPasswordNotAtRest_data()
    {
        QTest::addColumn<bool>("storeAnswers");
        // storeStale makes the store answer with a connection for a different database.
        QTest::addColumn<bool>("storeStale"); // kept for another connection
        QTest::newRow("kept in the store") << true << false;
        QTest::newRow("no store answers") << false << false;
        QTest::newRow("store holds another connection") << true << true;
    }
    void lastSessionPasswordNotAtRest()
    {
        QFETCH(bool, storeAnswers);
        QFETCH(bool, storeStale);
        FixedRandom random;
        const ScopedRandomSource sameNames(random);
        test::FakeDialogs fake;
        test::FakeSecretStore store;
        store.answers = storeAnswers;
        TestHost host;
        AppSettings& s = bindWithPassword(QStringLiteral("s3cr;t"));
        const AppSettings bound = s;
        QVERIFY(SaveLastSession(s));

        const QString plain = lastSessionText();
        // The saved file keeps the user name but not the password: the connection string ends at
        // "UID=admin;".
        QVERIFY(!plain.contains(QStringLiteral("s3cr")));
        QVERIFY(plain.contains(QStringLiteral("rDataBaseConnStr=") +
                               db::sqliteConnectionString(m_station->file("data/DemoRoster.db")) +
                               QStringLiteral(";UID=admin;\r\n")));
        QVERIFY(ownerOnly(lastSessionFile()));
        // When the store answers, it keeps the whole connection string with its password. When it
        // does not, it keeps nothing.
        QCOMPARE(store.secrets.value(lastSessionSecretName()),
                 storeAnswers ? bound.rDataBaseConnStr : QString());
        if (storeStale)
            store.secrets[lastSessionSecretName()] = QStringLiteral("DSN=other;PWD=x");

        resetSettings();
        LoadSystemConfig(s);
        // A prompt is expected when the store keeps nothing or keeps another connection's string.
        const bool asks = !storeAnswers || storeStale;
        if (asks)
            fake.enterPassword(QStringLiteral("s3cr;t"));
        QCOMPARE(RestoreLastSession(s, host).result, LastSession::Restored);
        QCOMPARE(s.rDataBaseConnStr, bound.rDataBaseConnStr);
        QVERIFY(s == bound);
        QCOMPARE(fake.passwordPrompts, asks ? QStringList{kRosterPasswordPrompt} : QStringList());
        // scriptUsedUp checks that every scripted password answer was taken.
        QVERIFY(fake.scriptUsedUp());
        QVERIFY(fake.boxes.isEmpty());
    }

    // A file written before the password was kept out comes back as it is,
    // and the next exit leaves the password out. A roster without a password
    // asks nothing and keeps nothing in the store.
    void lastSessionFromBeforeLosesItsPassword()
    {
        FixedRandom random;
        const ScopedRandomSource sameNames(random);
        test::FakeDialogs fake;
        test::FakeSecretStore store;
        TestHost host;
        AppSettings& s = bindWithPassword(QStringLiteral("0ldPassw0rd"));
        const AppSettings bound = s;
        // writeProfile writes the session in the form that kept the password in the file.
        QCOMPARE(writeProfile(s, lastSessionFile()).result, ExportResult::Written);
        resetSettings();
        LoadSystemConfig(s);
        // Such a file restores as it is, password included, with no prompt.
        QCOMPARE(RestoreLastSession(s, host).result, LastSession::Restored);
        QVERIFY(s == bound);
        QVERIFY(SaveLastSession(s));
        // The next save leaves the password out of the file and puts the connection into the
        // store.
        QVERIFY(!lastSessionText().contains(QStringLiteral("0ldPassw0rd")));
        QCOMPARE(store.secrets.value(lastSessionSecretName()), bound.rDataBaseConnStr);

        // A connection without a password: saving it empties the store and writes no left-out key.
        s.rDataBaseConnStr = db::sqliteConnectionString(m_station->file("data/DemoRoster.db"));
        QVERIFY(SaveLastSession(s));
        QVERIFY(store.secrets.isEmpty());
        QVERIFY(!lastSessionText().contains(kPasswordLeftOutKey));
        resetSettings();
        LoadSystemConfig(s);
        QCOMPARE(RestoreLastSession(s, host).result, LastSession::Restored);
        QVERIFY(fake.passwordPrompts.isEmpty());
    }

    // A password box cancelled: the roster is tried without it.
    void lastSessionPasswordCancelled()
    {
        FixedRandom random;
        const ScopedRandomSource sameNames(random);
        test::FakeDialogs fake;
        test::FakeSecretStore store;
        store.answers = false;
        TestHost host;
        AppSettings& s = bindWithPassword(QStringLiteral("pw"));
        QVERIFY(SaveLastSession(s));
        resetSettings();
        LoadSystemConfig(s);
        // Cancelling the prompt does not stop the restore. The roster connection simply lacks the
        // password.
        fake.enterPassword(std::nullopt);
        QCOMPARE(RestoreLastSession(s, host).result, LastSession::Restored);
        QVERIFY(!s.rDataBaseConnStr.contains(QStringLiteral("PWD")));
        QCOMPARE(fake.passwordPrompts.size(), 1);
    }

    // Set-aside profiles, older stations' too: owner-only, the three newest
    // kept.
    void lastSessionKeepsThreeSetAside()
    {
        FixedRandom random;
        const ScopedRandomSource sameNames(random);
        test::FakeDialogs fake;
        TestHost host;
        AppSettings& s = settings();
        LoadSystemConfig(s);
        const QStringList older{"LastSession-20240101-080000.ini",
                                "LastSession-20240102-080000.ini",
                                "LastSession-20240103-080000.ini"};
        // Three set-aside files are already present before the test adds a fourth.
        for (const QString& name : older)
            writeAll(m_station->file("data/" + name), "old");
        QVERIFY(SaveLastSession(s));
        writeAll(lastSessionFile(), "[USERSETINFO]\r\nButtonsStat1");
        QCOMPARE(RestoreLastSession(s, host).result, LastSession::SetAside);
        const QStringList aside =
            QDir(m_station->file("data")).entryList({"LastSession-*.ini"}, QDir::Files, QDir::Name);
        QCOMPARE(aside.size(), 3);
        // Sorted by name, the oldest of the three earlier files is gone. The two others remain,
        // followed by the new one.
        QCOMPARE(aside.mid(0, 2), older.mid(1));
        // Each kept file ends up owner-only, including those the test wrote itself.
        for (const QString& name : aside)
            QVERIFY(ownerOnly(m_station->file("data/" + name)));
    }

    // A folder gone since the last exit (a USB stick not plugged in) keeps
    // the factory folder; the roster and the rest come back, and the notice
    // names what did not. The import of a profile still refuses it whole.
    void lastSessionRestoresWhatHolds_data()
    {
        // The rows list the folders in the order the import checks them, so the first refusal is
        // always the one the import shows.
        QTest::addColumn<QStringList>("gone"); // storage, backup, export
        QTest::newRow("export") << QStringList{"export"};
        QTest::newRow("backup") << QStringList{"backup"};
        QTest::newRow("storage") << QStringList{"storage"};
        QTest::newRow("all three") << QStringList{"storage", "backup", "export"};
    }
    void lastSessionRestoresWhatHolds()
    {
        QFETCH(QStringList, gone);
        FixedRandom random;
        const ScopedRandomSource sameNames(random);
        test::FakeDialogs fake;
        test::FakeSecretStore store;
        TestHost host;
        QTemporaryDir stick;
        AppSettings& s = bindWithPassword(QStringLiteral("pw"));
        const AppSettings factory = s;
        // The three folders live on a temporary directory that stands for a removable stick.
        for (const char* name : {"storage", "backup", "export"})
            QVERIFY(QDir().mkpath(stick.filePath(name)));
        s.SaveCatalogue() = stick.filePath("storage");
        s.SaveCatalogueBackup() = stick.filePath("backup");
        s.OutputCatalogue = stick.filePath("export");
        AppSettings expected = s;
        QVERIFY(SaveLastSession(s));
        const QString profile = m_station->file("profile.ini");
        // The same settings are saved as the last session and exported as a profile, so both see
        // the same missing folders.
        QVERIFY(ExportProfile(s, profile));
        fake.boxes.clear();

        QStringList refusals;
        for (const QString& name : gone) {
            QVERIFY(QDir(stick.filePath(name)).removeRecursively());
            if (name == "storage") {
                // A lost storage folder is expected to come back as the factory storage folder.
                refusals << profileStorageFolderMessage(stick.filePath(name));
                expected.SaveCatalogue() = factory.SaveCatalogue();
            } else if (name == "backup") {
                refusals << profileBackupFolderMessage(stick.filePath(name));
                expected.SaveCatalogueBackup() = factory.SaveCatalogueBackup();
            } else {
                refusals << profileExportFolderMessage(stick.filePath(name));
                expected.OutputCatalogue = factory.OutputCatalogue;
            }
        }
        LastSessionOutcome restored;
        // The import refuses on the first missing folder, while the restore below keeps the rest
        // and lists every refusal in its notice.
        refusedThenRestored(s, host, fake, profile, refusals.front(), restored);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(s == expected);
        QCOMPARE(restored.notice, lastSessionFoldersMessage(refusals));
        QVERIFY(fake.boxes.isEmpty());
    }
    // A camera that no longer takes the session's size keeps the system
    // configuration's, and a roster out of reach leaves the station unbound;
    // the rest comes back, and the one notice names what did not. The import
    // of the same profile still refuses it whole.
    void lastSessionRestoresAroundCameraAndRoster_data()
    {
        QTest::addColumn<int>("video");
        QTest::addColumn<QString>("roster"); // what became of it since the last exit
        QTest::addColumn<bool>("exportGone");
        QTest::addColumn<QString>("storedIn"); // the session's PhotoSaveFlag
        const int fits = int(VideoTest::Fits);
        const int narrow = int(VideoTest::WidthTooLarge);
        // The rows cover each video answer, each way the roster can stop fitting in either storage
        // mode, and one row where camera, roster and export all fail together.
        QTest::newRow("camera too narrow") << narrow << "" << false << "F";
        QTest::newRow("camera too low") << int(VideoTest::HeightTooLarge) << "" << false << "F";
        QTest::newRow("no camera") << int(VideoTest::NoDevice) << "" << false << "F";
        QTest::newRow("roster removed") << fits << "removed" << false << "F";
        QTest::newRow("roster removed, photos in it") << fits << "removed" << false << "D";
        QTest::newRow("subject field dropped") << fits << "field dropped" << false << "F";
        QTest::newRow("index left empty") << fits << "index empty" << false << "F";
        QTest::newRow("photo column dropped") << fits << "photo column dropped" << false << "D";
        QTest::newRow("camera, roster and export") << narrow << "removed" << true << "F";
    }
    void lastSessionRestoresAroundCameraAndRoster()
    {
        QFETCH(int, video);
        QFETCH(QString, roster);
        QFETCH(bool, exportGone);
        QFETCH(QString, storedIn);
        FixedRandom random;
        const ScopedRandomSource sameNames(random);
        test::FakeDialogs fake;
        test::FakeSecretStore store;
        TestHost host;
        QTemporaryDir stick;
        AppSettings& s = bindWithPassword(QStringLiteral("pw"));
        const AppSettings factory = s;
        // A capture size different from the factory one, so keeping the factory size is visible.
        s.CapWidth = 320;
        s.CapHeight = 240;
        QVERIFY(s.CapWidth != factory.CapWidth || s.CapHeight != factory.CapHeight);
        s.OutputCatalogue = stick.path();
        s.PhotoSaveFlag = storedIn;
        if (storedIn == "D")
            s.PhotoSaveData = {"照片", "扩展名", kStorageFormats[0]};
        s.CheckStat = 1;
        // Roster mode on, with CheckStat 1, so that leaving the roster visibly changes both.
        s.ButtonsStat[1] = true;
        AppSettings expected = s;
        QVERIFY(SaveLastSession(s));
        const QString profile = m_station->file("profile.ini");
        QVERIFY(ExportProfile(s, profile));
        fake.boxes.clear();

        QStringList refusals;
        host.video = VideoTest(video);
        // The video refusal carries the session's 320×240 size. It comes first because the camera
        // is tested before the roster and the folders.
        if (host.video == VideoTest::WidthTooLarge)
            refusals << profileVideoWidthMessage(320);
        else if (host.video == VideoTest::HeightTooLarge)
            refusals << profileVideoHeightMessage(240);
        else if (host.video == VideoTest::NoDevice)
            refusals << QString(kProfileNoVideoDevice);
        if (host.video != VideoTest::Fits) {
            expected.CapWidth = factory.CapWidth;
            expected.CapHeight = factory.CapHeight;
        }
        auto change = [&](const QString& sql) {
            // Runs through the bound connection. No box may appear, because the change itself must
            // not fail.
            RunSql(sql, s.rDataBaseConnFlag, s.rDataBaseConnStr).reset();
            QVERIFY(fake.boxes.isEmpty());
        };
        if (roster == "removed") {
            // Removing the database file makes the roster unreachable.
            QVERIFY(QFile::remove(m_station->file("data/DemoRoster.db")));
            refusals << QString(kProfileRosterUnreachable);
        } else if (roster == "field dropped") {
            change(QStringLiteral("ALTER TABLE 学生名单 DROP COLUMN 姓名"));
            refusals << QString(kProfileFieldsMismatch);
        } else if (roster == "index empty") {
            // Emptying one number leaves an empty index value, assuming the demo roster has that
            // number.
            change(QStringLiteral("UPDATE 学生名单 SET 学号 = '' WHERE 学号 = '20240102'"));
            refusals << profileIndexEmptyMessage(QStringLiteral("学生名单"),
                                                 QStringLiteral("学号"));
        } else if (roster == "photo column dropped") {
            change(QStringLiteral("ALTER TABLE 学生名单 DROP COLUMN 扩展名"));
            refusals << QString(kProfilePhotoFieldsMismatch);
        }
        if (!roster.isEmpty()) {
            // As a station that never bound one, taking photos as files.
            expected.rDataBaseTableName.clear();
            expected.rDataBaseConnStr.clear();
            expected.rDataBaseConnFlag.clear();
            expected.CheckStat = 3;
            expected.DataFieldTable = {DataField{}};
            // Going without the roster ends roster mode. Database storage turns into file storage
            // with the system configuration's set, as run does.
            expected.ButtonsStat[1] = false;
            if (storedIn == "D") {
                expected.PhotoSaveFlag = "F";
                expected.PhotoSaveData = {};
                expected.PhotoSaveFile = systemFileStorageSet();
            }
        }
        if (exportGone) {
            QVERIFY(stick.remove());
            refusals << profileExportFolderMessage(stick.path());
            // A missing export folder falls back to the factory one, and its refusal comes last,
            // matching the order of the checks.
            expected.OutputCatalogue = factory.OutputCatalogue;
        }
        LastSessionOutcome restored;
        refusedThenRestored(s, host, fake, profile, refusals.front(), restored);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(s.CapWidth, expected.CapWidth);
        QCOMPARE(s.CapHeight, expected.CapHeight);
        QCOMPARE(s.rDataBaseConnStr, expected.rDataBaseConnStr);
        QCOMPARE(s.PhotoSaveFlag, expected.PhotoSaveFlag);
        QCOMPARE(s.rosterMode(), expected.rosterMode());
        QVERIFY(s == expected);
        // The notice lists each refusal on its own line, separated by '\r', followed by the
        // closing sentence.
        QCOMPARE(
            restored.notice,
            QStringLiteral("%1\r上次退出时保存的其余设置已恢复，以上设置改用系统配置中的设置。")
                .arg(refusals.join('\r')));
        QVERIFY(fake.boxes.isEmpty());
    }
};

QTEST_MAIN(ProfilesTest)
#include "tst_profiles.moc"
