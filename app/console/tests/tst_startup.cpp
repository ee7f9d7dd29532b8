/*
 * Tests how the station folder is seeded and how the program starts on the folder that
 * KELVORA_HOME names. seeding prepares folders with a small step language, runs
 * StationFolder::seed and checks which files exist afterwards. Other tests call runStation with
 * fake dialogs and check the exit code, the message shown and what was written to disk. On Linux,
 * one test reads the process's memory map to check that feature libraries load only when their
 * module is asked for. On Unix, another runs the program as a child process, terminates it and
 * searches its tmp folder for the configuration password.
 */
#include <QtTest>

#include "base/FeatureModule.h"
#include "base/PhotoMetadata.h"
#include "base/StationFolder.h"
#include "capture/CameraLibrary.h"
#include "capture/CardCodeLibrary.h"
#include "capture/GifLibrary.h"
#include "capture/VisionLibrary.h"
#include "console/KeychainStore.h"
#include "console/SingleInstance.h"
#include "console/Startup.h"
#include "console/fMain.h"
#include "datasource/FileSourceLibrary.h"
#include "profiles/LastSession.h"
#include "reports/kit/ReportFilesLibrary.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"
#include "ui/SoundLibrary.h"

using namespace kelvora;

// The station folder at start-up, and the start-up as the program runs it on
// the folder KELVORA_HOME names.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetSettings(); }
    // KELVORA_HOME is unset even after a failing test, so it cannot leak into the next one.
    void cleanup() { qunsetenv("KELVORA_HOME"); }

    // What seeding copies into a folder, by the state it is in. Steps: "*"
    // seeds, "-x" removes x, anything else is written as an empty file.
    void seeding_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The paths are relative to the station folder.
        const QString config = "conf/Config.ini", help = "res/help/index.html",
                      roster = "data/DemoRoster.db";
        QTest::addRow("no folder yet")
            << QStringList{} << QStringList{config, help, roster} << QStringList{};
        // A folder that holds only a file named kelvora still receives all three files.
        QTest::addRow("executable's own folder")
            << QStringList{"kelvora"} << QStringList{config, help, roster} << QStringList{};
        // After a full seed, a removed configuration is not brought back by seeding again, while
        // the help page and roster stay.
        QTest::addRow("station lost its configuration")
            << QStringList{"*", "-" + config} << QStringList{help, roster} << QStringList{config};
        QTest::addRow("station lost its conf folder")
            << QStringList{"*", "-conf"} << QStringList{help, roster} << QStringList{config};
        QTest::addRow("station lost a help page and its roster")
            << QStringList{"*", "-" + help, "-" + roster} << QStringList{config, help}
            << QStringList{roster};
        // The folder holds only tmp/x; seeding adds the help page but neither the configuration
        // nor the roster.
        QTest::addRow("only a tmp folder")
            << QStringList{"tmp/x"} << QStringList{help} << QStringList{config, roster};
    }
    void seeding()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // The station folder inside the temporary directory does not exist until a step or seed
        // creates it.
        QTemporaryDir dir;
        const QDir folder(dir.filePath("station"));
        for (const QString& step : steps) {
            if (step == QLatin1String("*")) {
                StationFolder::seed(folder.path());
            } else if (step.startsWith(QLatin1Char('-'))) {
                // mid(1) drops the leading minus sign; a folder is removed with its contents, a
                // file on its own.
                const QString path = folder.filePath(step.mid(1));
                if (QFileInfo(path).isDir())
                    QDir(path).removeRecursively();
                else
                    QFile::remove(path);
                QVERIFY(!QFileInfo::exists(path));
            } else {
                // The step's directory part, such as tmp for tmp/x or . for kelvora, is created
                // first; opening the file WriteOnly then creates it empty.
                QVERIFY(folder.mkpath(QFileInfo(step).path()));
                QFile f(folder.filePath(step));
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        }
        // This final seed always runs, so after a * step the folder is seeded twice.
        StationFolder::seed(folder.path());
        for (const QString& name : present)
            QVERIFY2(QFileInfo(folder.filePath(name)).isFile(), qPrintable(name));
        for (const QString& name : absent)
            QVERIFY2(!QFileInfo::exists(folder.filePath(name)), qPrintable(name));
    }

    void seedingKeepsTheStationsCopies()
    {
        test::TempStation station;
        const char* names[] = {"conf/Config.ini", "res/help/index.html", "data/DemoRoster.db"};
        for (const char* name : names) {
            QFile f(station.file(name));
            // Truncate replaces the seeded contents with mine; reading them back after seeding
            // shows that no existing file was overwritten.
            QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), name);
            f.write("mine");
        }
        StationFolder::seed(station.path());
        for (const char* name : names) {
            QFile f(station.file(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("mine"));
        }
    }

    void lostConfigurationEndsStartup()
    {
        test::TempStation station;
        // With both files gone, start-up must end with exit code 1 and one critical message. The
        // configuration must stay absent, while the help page is seeded back.
        QVERIFY(QFile::remove(station.file("conf/Config.ini")));
        QVERIFY(QFile::remove(station.file("res/help/index.html")));
        qputenv("KELVORA_HOME", station.path().toUtf8());
        test::FakeDialogs fake;
        QCOMPARE(runStation(*qApp), 1);
        QCOMPARE(fake.texts(), QStringList{QStringLiteral("系统重要文件丢失。")});
        QCOMPARE(fake.boxes[0].icon, MsgIcon::Critical);
        QVERIFY(!QFileInfo::exists(station.file("conf/Config.ini")));
        // The help pages are the factory's and may come back.
        QVERIFY(QFileInfo(station.file("res/help/index.html")).isFile());
    }

    void secondInstanceWritesNothing_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::addRow("no station folder yet") << false;
        QTest::addRow("empty station folder") << true;
    }
    void secondInstanceWritesNothing()
    {
        QFETCH(bool, folderExists);
        QTemporaryDir dir;
        const QString home = dir.filePath("station");
        if (folderExists)
            QVERIFY(QDir().mkpath(home));
        qputenv("KELVORA_HOME", home.toUtf8());
        // first holds the single-instance lock on home, so runStation meets a running station. It
        // must return 0 and show one information message. home must also be left as it was: not
        // created when it was missing, and still empty when it existed.
        SingleInstance first(home);
        QVERIFY(first.acquire());
        test::FakeDialogs fake;
        QCOMPARE(runStation(*qApp), 0);
        QCOMPARE(fake.texts(),
                 QStringList{QStringLiteral("你正在试图打开本系统的副本，系统禁止本次操作。")});
        QCOMPARE(fake.boxes[0].icon, MsgIcon::Information);
        QCOMPARE(QFileInfo::exists(home), folderExists);
        if (folderExists)
            QCOMPARE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList());
    }

#ifdef Q_OS_LINUX
    // Starting, with a last session to restore or without, loads none of the
    // libraries of features not used yet (computer vision, card codes, TIFF
    // and workbook files, cameras and sounds, GIF photos, photo metadata, the secret store,
    // Access and dBASE sources) before the console is shown; each comes from
    // its module beside the program when asked. (The restore's camera test
    // may bring in Qt's own image plugins, TIFF among them: that is Qt's,
    // not a feature's.)
    void featureLibrariesWaitForTheirFeature()
    {
        // One entry per library that is searched for; a module that brings two libraries appears
        // twice.
        struct Module
        {
            const char* name;
            const char* entry;
            QString library;
        };
        const Module modules[] = {
            {"kelvora_vision", kVisionEntry, "libopencv_core"},
            {"kelvora_cardcodes", kCardCodeEntry, "libZXing"},
            {"kelvora_reportfiles", reports::kReportFilesEntry, "libtiff"},
            {"kelvora_reportfiles", reports::kReportFilesEntry, "libxlsxwriter"},
            {"kelvora_camera", kCameraEntry, "libgstvideo"},
            {"kelvora_sound", kSoundEntry, "libgstreamer"},
            {"kelvora_gif", kGifEntry, "libgif"},
            {"kelvora_keychain", kKeychainEntry, "libqt6keychain"},
            {"kelvora_filesources", db::detail::kFileSourceEntry, "libmdb"},
            {"kelvora_filesources", db::detail::kFileSourceEntry, "libshp"},
            {"kelvora_photometadata", kPhotoMetadataEntry, "libexiv2"},
        };
        QStringList libraries;
        for (const Module& m : modules)
            libraries << m.library;
        // Returns the listed libraries whose name appears anywhere in the process's memory map, in
        // the list's order; an unreadable map gives no maps, so both checks fail.
        const auto loaded = [&] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            if (!maps.open(QIODevice::ReadOnly))
                return QStringList{QStringLiteral("no maps")};
            const QByteArray all = maps.readAll();
            QStringList found;
            for (const QString& library : libraries)
                if (all.contains(library.toLatin1()))
                    found << library;
            return found;
        };
        qputenv("KELVORA_CAMERA", "synthetic");
        // The guard unsets the camera variable on every return, including a failed check.
        const auto noCamera = qScopeGuard([] { qunsetenv("KELVORA_CAMERA"); });
        const test::TempStation station;
        const test::FakeDialogs fake;
        // The first pass starts with no last session. Closing the console leaves one waiting, and
        // the test expects it to outlast resetSettings, so the second pass restores it.
        for (const bool restoring : {false, true}) {
            fMain console;
            console.load();
            QCOMPARE(console.restoring(), restoring);
            // Checked after load and before show, while any restore is still pending.
            QVERIFY2(loaded().isEmpty(), qPrintable(loaded().join(QLatin1Char(' '))));
            console.show();
            QTRY_VERIFY(!console.restoring());
            console.close();
            QVERIFY(lastSessionWaiting(settings()));
            resetSettings();
        }
        // After each module is loaded by name and entry, every listed library must be mapped;
        // QCOMPARE also requires the list's order, which loaded keeps.
        for (const Module& m : modules)
            QVERIFY(loadFeatureModule(QLatin1String(m.name), m.entry));
        QCOMPARE(loaded(), libraries);
    }
#endif

#ifdef Q_OS_UNIX
    // Killed with SIGTERM, the station ends as when its console is closed:
    // nothing is left in tmp, and the deciphered configuration with its
    // password was never left lying there. What a killed station left
    // behind anyway goes at the next start.
    void terminatedStationLeavesNoSecret()
    {
        // The password is taken from the SysPassWord line of the file that KELVORA_FACTORY_SOURCE
        // names; mid(12) drops the 12 characters of SysPassWord=.
        QFile factory(qEnvironmentVariable("KELVORA_FACTORY_SOURCE"));
        QVERIFY(factory.open(QIODevice::ReadOnly));
        QByteArray password;
        for (const QByteArray& line : factory.readAll().split('\n'))
            if (line.startsWith("SysPassWord="))
                password = line.mid(12).trimmed();
        QVERIFY(!password.isEmpty());

        QTemporaryDir home;
        const QDir tmp(home.filePath(QStringLiteral("tmp")));
        const auto tmpFiles = [&] { return tmp.entryList(QDir::Files | QDir::Hidden); };
        const auto holdingThePassword = [&] {
            QStringList found;
            for (const QString& f : tmpFiles()) {
                QFile file(tmp.filePath(f));
                // A tmp file counts if it contains the password bytes anywhere.
                if (file.open(QIODevice::ReadOnly) && file.readAll().contains(password))
                    found << f;
            }
            return found;
        };
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELVORA_HOME"), home.path());
        env.insert(QStringLiteral("KELVORA_CAMERA"), QStringLiteral("none"));
        // The offscreen platform lets the child process run without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const auto runAndTerminate = [&] {
            QProcess station;
            station.setProcessEnvironment(env);
            station.start(qEnvironmentVariable("KELVORA_PROGRAM"), QStringList{});
            QVERIFY(station.waitForStarted());
            // The test waits up to 30 seconds for this file in tmp before looking for the
            // password.
            QTRY_VERIFY_WITH_TIMEOUT(tmp.exists(QStringLiteral("OpenFlashTmp.gif")), 30000);
            // The working copy exists only while start-up reads it: once
            // gone it stays gone, however long the station runs.
            QElapsedTimer clean;
            clean.start();
            // The timer restarts whenever a file holds the password, so the wait succeeds only
            // after 2000 ms in a row with none, within 20 seconds in all.
            const auto cleanForTwoSeconds = [&] {
                if (!holdingThePassword().isEmpty())
                    clean.restart();
                return clean.elapsed() >= 2000;
            };
            QTRY_VERIFY_WITH_TIMEOUT(cleanForTwoSeconds(), 20000);
            // On Unix, terminate sends SIGTERM; the station must exit normally and leave tmp
            // empty.
            station.terminate();
            QVERIFY(station.waitForFinished(30000));
            QCOMPARE(station.exitStatus(), QProcess::NormalExit);
            QCOMPARE(tmpFiles(), QStringList());
        };
        runAndTerminate();
        // A failed check inside the lambda returns only from the lambda, so the failure is tested
        // here before the second run.
        if (QTest::currentTestFailed())
            return;
        // A killed station's leftovers, the old way: a working copy in clear.
        QFile left(tmp.filePath(QStringLiteral(" 1234.tmp")));
        QVERIFY(left.open(QIODevice::WriteOnly));
        // The password is written in clear; the second run must remove this file and pass the same
        // checks as the first.
        left.write("SysPassWord=" + password + "\n");
        left.close();
        runAndTerminate();
    }
#endif
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
