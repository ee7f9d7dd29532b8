/*
 * Qt Test cases for the settings layer. They cover the XOR file cipher, the text conversions
 * behind every key, the key table's aliases, loading the configuration from a temporary station
 * folder, the ways start-up ends on a bad file, and the external configuration tool's round trip.
 * init resets the global settings before each slot. Station tests record message boxes through
 * FakeDialogs, and one test fixes the random source with FixedRandom to get a predictable
 * working-copy name.
 */
#include <QtTest>

#include "base/Environment.h"
#include "base/Failure.h"
#include "base/InputChecks.h"
#include "base/Numbers.h"
#include "base/StationFolder.h"
#include "settings/AppSettings.h"
#include "settings/CryptFile.h"
#include "settings/SettingKeys.h"
#include "settings/SystemConfig.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"
#include "testsupport/TestFiles.h"

#include <QFontDatabase>
#include <QProcess>

#include <cardex/CodePage.h>

using namespace kelvora;

namespace {

class FixedRandom final : public RandomSource
{
public:
    explicit FixedRandom(double v) : m_v(v) {}
    double unit() override { return m_v; }

private:
    double m_v;
    // Members initialise in declaration order, so m_installed is built from *this only after m_v
    // holds its value.
    ScopedRandomSource m_installed{*this};
};

using test::readAll;
using test::writeAll;

// Writes conf/Config.ini enciphered the way stations ship it.
void writeConfig(const test::TempStation& station, const QString& text)
{
    // Stations ship CRLF line ends as ANSI bytes, so the text is converted both ways before
    // enciphering with the key the loader uses.
    QByteArray bytes =
        cardex::toAnsi(QString(text).replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    // Dereferencing relies on the configuration key having only single-byte characters.
    applyCipher(bytes, *cipherKeyStream(configurationKey()));
    QDir().mkpath(station.file("conf"));
    writeAll(station.file("conf/Config.ini"), bytes);
}

QString factoryText()
{
    // Compared, with CRLF line ends, against the deciphered shipped file.
    return QString::fromUtf8(readAll(qEnvironmentVariable("KELVORA_FACTORY_SOURCE")));
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Each slot starts from reset global settings, so one case's load cannot leak into the next.
    void init() { resetSettings(); }

    void cipherStream()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath("plain"), enc = dir.filePath("enc"),
                      back = dir.filePath("back");
        QByteArray data(40, 'A');
        writeAll(plain, data);
        const QString key = QStringLiteral("MorPaxTelvin"); // 12 letters: period 13
        QVERIFY(CryptFile(plain, enc, key));
        const QByteArray e = readAll(enc);
        QCOMPARE(e.size(), data.size());
        // Positions 0, 13, 26 and 39 meet the stream's zero byte and stay 'A'. Position 1 meets
        // 'M', position 12 meets the last key letter 'n', and position 14 wraps back to 'M'.
        for (int i : {0, 13, 26, 39})
            QCOMPARE(e[i], 'A');
        QCOMPARE(e[1], char('A' ^ 'M'));
        QCOMPARE(e[12], char('A' ^ 'n'));
        QCOMPARE(e[14], char('A' ^ 'M'));
        // XOR with the same byte twice cancels, so the same call with the same key restores the
        // plain data.
        QVERIFY(CryptFile(enc, back, key));
        QCOMPARE(readAll(back), data);
        // Enciphering in place, as profile export does.
        QVERIFY(CryptFile(back, back, key));
        QCOMPARE(readAll(back), e);
        // An empty key copies the file unchanged.
        QVERIFY(CryptFile(plain, back, QString()));
        QCOMPARE(readAll(back), data);
    }

    void cipherFailures()
    {
        QTemporaryDir dir;
        writeAll(dir.filePath("plain"), "content");
        writeAll(dir.filePath("empty"), "");
        // A Chinese key character is refused and nothing is written.
        QVERIFY(!CryptFile(dir.filePath("plain"), dir.filePath("out"), QStringLiteral("Key密码")));
        // The key fails before the source is even opened.
        QVERIFY(!QFileInfo::exists(dir.filePath("out")));
        QVERIFY(!CryptFile(dir.filePath("empty"), dir.filePath("out"), QStringLiteral("k")));
        QVERIFY(!CryptFile(dir.filePath("missing"), dir.filePath("out"), QStringLiteral("k")));
        QVERIFY(
            !CryptFile(dir.filePath("plain"), dir.filePath("no/such/out"), QStringLiteral("k")));
        // out is still absent, so none of the failing calls above wrote it; the unwritable target
        // fails at the save file.
        QVERIFY(!QFileInfo::exists(dir.filePath("out")));
        // The euro sign is one byte in code page 936.
        QVERIFY(CryptFile(dir.filePath("plain"), dir.filePath("out"), QStringLiteral("€")));
    }

    // The file conversions every profile reader shares.
    void fileValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // fileValue afterwards; "!" = failure
        // Halves round to even, so 5.5 goes up to 6 while 4.5 goes down to 4.
        QTest::addRow("5.5 reads as 6") << "ProofreadFrameGap"
                                        << "5.5"
                                        << "6";
        QTest::addRow("4.5 reads as 4") << "ProofreadFrameGap"
                                        << "4.5"
                                        << "4";
        QTest::addRow("abc reads as 0") << "CapWidth"
                                        << "abc"
                                        << "0";
        // An empty value, as for a key missing from the file, reads as 0.
        QTest::addRow("missing key reads as 0") << "CapWidth"
                                                << ""
                                                << "0";
        // 70000 exceeds qint16's 32767, so the conversion throws rather than wrapping.
        QTest::addRow("16-bit out of range") << "CapWidth"
                                             << "70000"
                                             << "!";
        // ProofreadFrameColor is a 32-bit member, so 16777215 fits.
        QTest::addRow("colour is 32-bit") << "ProofreadFrameColor"
                                          << "16777215"
                                          << "16777215";
        QTest::addRow("T") << "OptionCover"
                           << "T"
                           << "T";
        // Anything but an exact "T" or "F" leaves the default false in place.
        QTest::addRow("yes leaves false") << "OptionCover"
                                          << "yes"
                                          << "F";
        QTest::addRow("lower-case t leaves false") << "OptionCover"
                                                   << "t"
                                                   << "F";
        QTest::addRow("text as it is") << "SavePrefix"
                                       << " S "
                                       << " S ";
        // A profile's numbered name for an array entry is an alias like any other key.
        QTest::addRow("profile name of a set") << "PhotoSaveFile3"
                                               << "P"
                                               << "P";
        QTest::addRow("capture mode") << "ButtonsStat1"
                                      << "F"
                                      << "F";
    }
    void fileValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        AppSettings s;
        const SettingKey* k = findSettingKey(key);
        QVERIFY(k);
        // The "!" marker expects Failure and skips the read-back.
        if (stored == QLatin1String("!")) {
            QVERIFY_THROWS_EXCEPTION(Failure, applyFileValue(s, *k, text));
            return;
        }
        applyFileValue(s, *k, text);
        QCOMPARE(fileValue(s, *k), stored);
    }

    // One set of blanks for the operator's input and the settings files,
    // including the full-width space a Chinese input method types.
    void blanksReadAlike_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // the leading number
        QTest::addColumn<bool>("whole");   // the whole text is one number
        QTest::addRow("plain") << "50" << 50.0 << true;
        QTest::addRow("full-width space before") << "\u300050" << 50.0 << true;
        QTest::addRow("full-width space after") << "50\u3000" << 50.0 << true;
        QTest::addRow("tab, CR and LF around") << "\t50\r\n" << 50.0 << true;
        QTest::addRow("every blank before a sign") << " \t\r\n\u3000-7.5" << -7.5 << true;
        // Here the readings part: leadingNumber still yields 50, but CheckNumberRange and the
        // strict reading reject the text.
        QTest::addRow("full-width space inside") << "5\u30000" << 50.0 << false;
        // U+00A0 is outside the blank set, so no number leads and the value is 0.
        QTest::addRow("no-break space is no blank") << "\u00a050" << 0.0 << false;
    }
    void blanksReadAlike()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, whole);
        QCOMPARE(leadingNumber(text), value);

        // FakeDialogs records the message CheckNumberRange shows when the text is not one whole
        // number.
        test::FakeDialogs fake;
        QCOMPARE(CheckNumberRange(text, 100, -100, QStringLiteral("框距")), whole);
        QCOMPARE(fake.texts(),
                 whole ? QStringList() : QStringList{QStringLiteral("框距应为数字型数据。")});

        AppSettings s;
        // Expected integer: the value rounded half to even (-7.5 gives -8), narrowed to qint16 for
        // CapWidth.
        const auto rounded = static_cast<qint32>(roundHalfEven(value));
        applyFileValue(s, *findSettingKey(u"CapWidth"), text);
        QCOMPARE(s.CapWidth, qint16(rounded));
        applyFileValue(s, *findSettingKey(u"ProofreadFrameColor"), text);
        QCOMPARE(s.ProofreadFrameColor, rounded);
        const SettingKey& strict = *findSettingKey(u"OptionEzToPicTime");
        // Only the strict reading depends on whole; the leading readings accept every row.
        if (whole) {
            applyFileValue(s, strict, text, NumberReading::Strict);
            QCOMPARE(s.OptionEzToPicTime, rounded);
        } else {
            QVERIFY_THROWS_EXCEPTION(Failure,
                                     applyFileValue(s, strict, text, NumberReading::Strict));
        }
    }

    void aliasesShareTheirMember()
    {
        AppSettings s;
        // SaveCatalogue, PhotoSaveFile0 and the SaveCatalogue() accessor all reach
        // PhotoSaveFile[0], so one write shows through all three.
        applyFileValue(s, *findSettingKey(u"SaveCatalogue"), QStringLiteral("/photos"));
        QCOMPARE(fileValue(s, *findSettingKey(u"PhotoSaveFile0")), QStringLiteral("/photos"));
        QCOMPARE(s.SaveCatalogue(), QStringLiteral("/photos"));
        // Every key the configuration names is known to the model.
        for (const char* name : systemConfigKeys())
            QVERIFY2(findSettingKey(QString::fromLatin1(name)) ||
                         QLatin1String(name) == "SysPassWord",
                     name);
    }

    void loadsTheFactoryConfiguration()
    {
        test::TempStation station; // seeded with the shipped conf/Config.ini
        test::FakeDialogs fake;
        // 0.4711 times 10000 gives 4711, so the working copy is tmp/ 4711.tmp, blank included.
        FixedRandom random(0.4711);
        QDir().mkpath(station.file("tmp"));
        LoadSystemConfig(settings());
        const AppSettings& s = settings();
        QCOMPARE(s.ConfigWorkFile, station.file("tmp/ 4711.tmp"));
        // The working copy holds SysPassWord: it is gone once read.
        QVERIFY(!QFileInfo::exists(s.ConfigWorkFile));
        QCOMPARE(s.ProofreadFrameGap, qint16(3));
        QCOMPARE(s.ProofreadFrameWidth, qint16(295));
        QCOMPARE(s.ProofreadFrameHeight, qint16(413));
        QCOMPARE(s.CapWidth, qint16(640));
        QCOMPARE(s.PhotoWidthDPI, qint16(300));
        QCOMPARE(s.PhotoWidthDPIMax, qint16(600));
        QCOMPARE(s.PhotoSaveFlag, QStringLiteral("F"));
        QVERIFY(s.EndSaveFlag && s.OptionQuick);
        QCOMPARE(s.PhotoSaveFile[1], QStringLiteral("JPEG 文件交换格式(*.jpg)"));
        QCOMPARE(s.PhotoSaveFile[0], station.file("photos"));
        // A blank backup folder stays empty rather than becoming the station folder.
        QCOMPARE(s.PhotoSaveFile[2], QString());
        QCOMPARE(s.OptionEzToPicTime, 1000);
        QCOMPARE(s.CExec, 120);
        QCOMPARE(s.StampFontPending.name, s.PhotoTextFontName);
        QCOMPARE(s.StampFontPending.size, s.PhotoTextFontSize);
        // The profile key is the configuration key with a non-empty SysPassWord appended.
        QVERIFY(s.ProfileKey.startsWith(configurationKey()));
        QVERIFY(s.ProfileKey.size() > configurationKey().size());
        // The font exists on the station (the set-up installs it).
        QVERIFY(QFontDatabase::families().contains(s.PhotoTextFontName));
        QVERIFY(fake.boxes.isEmpty());
    }

    void conversionCasesThroughTheFile()
    {
        test::TempStation station;
        test::FakeDialogs fake;
        QDir().mkpath(station.file("tmp"));
        // Written without any later key, so every option group must keep its defaults.
        writeConfig(station, QStringLiteral("[Variable Value]\nProofreadFrameGap=5.5\n"
                                            "ProofreadFrameWidth=4.5\nCapWidth=abc\n"
                                            "CapHeight=\u3000480\n"
                                            "OptionEzToPicTime=\u30002000\u3000\n"
                                            "OptionQuick=yes\nSysPassWord=abc\n"));
        LoadSystemConfig(settings());
        const AppSettings& s = settings();
        QCOMPARE(s.ProofreadFrameGap, qint16(6));
        QCOMPARE(s.ProofreadFrameWidth, qint16(4));
        QCOMPARE(s.CapWidth, qint16(0));
        QCOMPARE(s.CapHeight, qint16(480));
        // Full-width spaces pad the hold time on both sides, and it still passes the strict
        // reading.
        QCOMPARE(s.OptionEzToPicTime, 2000);
        QVERIFY(!s.OptionQuick);
        QVERIFY(!s.OptionCover); // no line at all
        // SysPassWord=abc shows up only in the profile key.
        QCOMPARE(s.ProfileKey, configurationKey() + QStringLiteral("abc"));
        // A configuration from before the face guidance and the kept
        // originals keeps their defaults.
        QCOMPARE(s.Face, FaceOptions());
        QCOMPARE(s.Scan, ScanOptions());
        QCOMPARE(s.Archive, ArchiveOptions());
        QCOMPARE(s.Backdrop, BackdropOptions());
        QCOMPARE(s.Quality, QualityOptions());
        QCOMPARE(s.Tags, PhotoTagOptions());

        // A second load into the same settings: groups named now overwrite their defaults, while
        // the empty FaceEyesMax= is skipped.
        writeConfig(station, QStringLiteral("[Variable Value]\nOptionEzToPicTime=1\n"
                                            "FaceGuide=T\nFaceCheck=2\nFaceHeightMin=55\n"
                                            "FaceEyesMax=\nShowProgress=T\nKeepOriginals=T\n"
                                            "PhotoBackdrop=3\nPhotoMetadata=F\n"));
        LoadSystemConfig(settings());
        QVERIFY(s.Archive.KeepOriginals);
        QVERIFY(!s.Tags.PhotoMetadata);
        QVERIFY(s.Face.FaceGuide);
        QCOMPARE(s.Face.FaceCheck, qint16(FaceCheckMode::Refuse));
        QCOMPARE(s.Face.FaceHeightMin, qint16(55));
        QCOMPARE(s.Face.FaceEyesMax, qint16(60)); // empty: the default stays
        QCOMPARE(s.Scan, (ScanOptions{false, true}));
        QCOMPARE(s.Backdrop.PhotoBackdrop, qint16(BackdropChoice::Red));
    }

    void startupEndings_data()
    {
        QTest::addColumn<QString>("config"); // "" = no file
        QTest::addColumn<bool>("missingMessage");
        // Only a missing file shows the message box and throws ProgramEnd; conversion failures
        // throw Failure with no box.
        QTest::addRow("no configuration") << "" << true;
        // An empty hold time fails the strict reading.
        QTest::addRow("empty OptionEzToPicTime") << "[Variable Value]\nOptionEzToPicTime=\n"
                                                 << false;
        // OptionEzToPicTime=1 is valid, so only the CapWidth overflow can throw.
        QTest::addRow("16-bit overflow")
            << "[Variable Value]\nCapWidth=99999\nOptionEzToPicTime=1\n"
            << false;
    }
    void startupEndings()
    {
        QFETCH(QString, config);
        QFETCH(bool, missingMessage);
        test::TempStation station;
        test::FakeDialogs fake;
        QDir().mkpath(station.file("tmp"));
        if (config.isEmpty())
            QFile::remove(station.file("conf/Config.ini"));
        else
            writeConfig(station, config);
        if (missingMessage) {
            QVERIFY_THROWS_EXCEPTION(ProgramEnd, LoadSystemConfig(settings()));
            QCOMPARE(fake.boxes.size(), 1);
            QCOMPARE(fake.boxes[0].icon, MsgIcon::Critical);
            QCOMPARE(fake.boxes[0].title, QStringLiteral("错误信息"));
            QCOMPARE(fake.boxes[0].text, QStringLiteral("系统重要文件丢失。"));
        } else {
            QVERIFY_THROWS_EXCEPTION(Failure, LoadSystemConfig(settings()));
            QVERIFY(fake.boxes.isEmpty());
        }
    }

    void wrongKeyEndsStartup()
    {
        // Deciphers to noise: every key reads empty, the strict hold time fails.
        test::TempStation station;
        test::FakeDialogs fake;
        QDir().mkpath(station.file("tmp"));
        QByteArray bytes =
            cardex::toAnsi(QStringLiteral("[Variable Value]\r\nOptionEzToPicTime=1000\r\n"));
        // The other key still has only single-byte characters, so the copy is written and ok; only
        // the reading fails.
        applyCipher(bytes, *cipherKeyStream(QStringLiteral("OtherKey")));
        writeAll(station.file("conf/Config.ini"), bytes);
        QVERIFY_THROWS_EXCEPTION(Failure, LoadSystemConfig(settings()));
    }

    void configToolRoundTrip()
    {
        test::TempStation station;
        const QString tool = qEnvironmentVariable("KELVORA_CONFIG_TOOL");
        const QString shipped = station.file("conf/Config.ini");
        const QString text = station.file("config.txt"), again = station.file("again.ini");
        // Deciphering the shipped file must reproduce the factory text with CRLF line ends.
        QCOMPARE(QProcess::execute(tool, {"decipher", shipped, text}), 0);
        QString expected = factoryText();
        expected.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        QCOMPARE(QString::fromUtf8(readAll(text)), expected);
        QCOMPARE(QProcess::execute(tool, {"encipher", text, again}), 0);
        // The cipher is deterministic, so re-enciphering must give back the shipped bytes exactly.
        QCOMPARE(readAll(again), readAll(shipped));

        // A profile key, and the errors an administrator meets.
        QCOMPARE(QProcess::execute(tool, {"encipher", text, again, "--profile-password", "pw"}), 0);
        QCOMPARE(QProcess::execute(tool, {"decipher", again, text, "--profile-password", "pw"}), 0);
        // The tool exits non-zero: without --profile-password its key differs from the one that
        // enciphered the file.
        QVERIFY(QProcess::execute(tool, {"decipher", again, text}) != 0);
        QVERIFY(QProcess::execute(tool, {"decipher", station.file("missing"), text}) != 0);
        // A double-byte key character is refused, as cipherKeyStream refuses it.
        QVERIFY(QProcess::execute(tool, {"encipher", text, again, "--key", "密"}) != 0);
    }
};

// QTEST_MAIN supplies main and runs the private slots; the moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
