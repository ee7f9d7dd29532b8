/*
 * Qt Test suite for the station's file helpers. It covers FolderExists, unpacking and clearing the
 * working files in the station's tmp folder, and the SingleInstance lock taken per folder. Each
 * test makes its own temporary station and checks the results on disk.
 */
#include <QtTest>

#include "base/StationFolder.h"
#include "console/SingleInstance.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"
#include "ui/WorkingFiles.h"

#include <QImageReader>

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace kelvora;

class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    void folderExists()
    {
        test::TempStation station;
        QFile f(station.file("plain.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(FolderExists(station.path()));
        QVERIFY(!FolderExists(station.file("plain.txt")));
        QVERIFY(!FolderExists(station.file("nothing")));
        // An empty path is not a folder, nor is a plain file or a missing path.
        QVERIFY(!FolderExists(QString()));
    }

    void unpackWritesEveryItemAndKeepsPresentOnes()
    {
        test::TempStation station;
        QDir().mkpath(station.file("tmp"));
        // Left behind by a crash: must not be rewritten.
        QFile left(station.file("tmp/CatchSoundTmp.wav"));
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("left over");
        left.close();

        UnpackWorkingFiles();

        for (const WorkingFile& w : workingFiles()) {
            const QString path = station.file(QStringLiteral("tmp/") + QLatin1String(w.name));
            QVERIFY2(QFileInfo(path).isFile(), w.name);
            QVERIFY2(QFileInfo(path).size() > 0, w.name);
        }
        QFile again(station.file("tmp/CatchSoundTmp.wav"));
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("left over"));

        QFile tpl(station.file("tmp/INITemplate.ini"));
        QVERIFY(tpl.open(QIODevice::ReadOnly));
        // The INI template holds just its section header.
        QCOMPARE(tpl.readAll(), QByteArray("[USERSETINFO]"));

        // Each kind of item is real data a player or browser accepts.
        QFile wav(station.file("tmp/OpenSoundTmp.wav"));
        QVERIFY(wav.open(QIODevice::ReadOnly));
        // The first 12 bytes of a WAV file are its RIFF header.
        QVERIFY(wav.read(12).startsWith("RIFF"));
        QVERIFY(!QImage(station.file("tmp/First_1.gif")).isNull());
        QVERIFY(!QImage(station.file("tmp/PicTextLogoTmp.jpg")).isNull());
        QImageReader anim(station.file("tmp/OpenFlashTmp.gif"));
        // The opening animation must have more than one frame.
        QVERIFY(anim.supportsAnimation());
        QVERIFY(anim.imageCount() > 1);
    }

    void clearLeavesFoldersAndTmp()
    {
        test::TempStation station;
        UnpackWorkingFiles();
        QDir().mkpath(station.file("tmp/sub"));
        QFile keep(station.file("tmp/sub/keep.txt"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.close();

        ClearWorkingFiles();

        QDir tmp(station.file("tmp"));
        QVERIFY(tmp.exists());
        // Hidden is included so that dot-files would also count as left behind.
        QCOMPARE(tmp.entryList(QDir::Files | QDir::Hidden), QStringList());
        // Only files directly in tmp are removed; subfolders and their contents stay.
        QVERIFY(QFileInfo::exists(station.file("tmp/sub/keep.txt")));
    }

    void unpackFailureIsReported()
    {
        test::TempStation station;
        // A file where the folder should be.
        QFile blocker(station.file("tmp"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY_THROWS_EXCEPTION(std::exception, UnpackWorkingFiles());
    }

    void singleInstance()
    {
        QTemporaryDir a, b;
        SingleInstance first(a.path());
        QVERIFY(first.acquire());
        SingleInstance second(a.path());
        // The lock is per folder: it is refused on the same folder while first holds it, and
        // granted on another.
        QVERIFY(!second.acquire());
        SingleInstance elsewhere(b.path());
        QVERIFY(elsewhere.acquire());
    }

    void crashedInstanceDoesNotBlock()
    {
#ifdef Q_OS_UNIX
        QTemporaryDir a;
        // A child takes the lock and dies without releasing it.
        const pid_t child = fork();
        if (child == 0) {
            SingleInstance crashed(a.path());
            _exit(crashed.acquire() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        SingleInstance next(a.path());
        // The dead child's lock file is still on disk, yet a new instance acquires the lock.
        QVERIFY(QFileInfo::exists(next.lockPath()));
        QVERIFY(next.acquire());
#endif
    }
};

QTEST_MAIN(TestFiles)
#include "tst_files.moc"
