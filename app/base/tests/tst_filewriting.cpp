// Publishing a file without replacing one, on file systems with and without
// hard links, and the probe that tells whether a folder takes photos.

#include "base/Failure.h"
#include "base/FileWriting.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelvora;

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

bool refused(const QByteArray& bytes, const QString& folder, const QString& name)
{
    try {
        writeInto(bytes, folder, name, Existing::Refuse, Durability::Synced);
    } catch (const Failure&) {
        return true;
    }
    return false;
}

// The last way's rename over its reservation fails.
class FailingRename final : public test::LimitedFileSystem
{
public:
    FailingRename() : LimitedFileSystem(EPERM, EINVAL) {}
    int replaceReserved(const char*, const char*) override
    {
        errno = EIO;
        return -1;
    }
};

// The power goes between the last way's steps: nothing after them runs.
class PowerCut final : public test::LimitedFileSystem
{
public:
    PowerCut() : LimitedFileSystem(EPERM, EINVAL) {}
    int replaceReserved(const char*, const char*) override { ::_exit(0); }
};

// Runs a command; its error output when it fails.
QString failureOf(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(30000))
        return program + QStringLiteral(" did not run: ") + p.errorString();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError());
    return {};
}

} // namespace

class TestFileWriting : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // Whatever way the name is given, a free name gets the whole file and a
    // taken one refuses it, keeping the file there; no temporary file stays.
    void publishWithoutHardLinks_data()
    {
        QTest::addColumn<int>("linkError");
        QTest::addColumn<int>("renameError");
        QTest::addColumn<bool>("taken");
        QTest::newRow("hard links, free name") << 0 << 0 << false;
        QTest::newRow("hard links, taken name") << 0 << 0 << true;
        for (const test::NoHardLinks& row : test::kNoHardLinks) {
            QTest::addRow("%s, free name", row.name) << row.linkError << row.renameError << false;
            QTest::addRow("%s, taken name", row.name) << row.linkError << row.renameError << true;
        }
    }
    void publishWithoutHardLinks()
    {
        QFETCH(int, linkError);
        QFETCH(int, renameError);
        QFETCH(bool, taken);
        const test::LimitedFileSystem fileSystem(linkError, renameError);
        const QString target = m_dir->filePath(QStringLiteral("S1.jpg"));
        if (taken)
            test::writeAll(target, "earlier");
        const QByteArray photo(100000, 'p');

        QCOMPARE(refused(photo, m_dir->path(), QStringLiteral("S1.jpg")), taken);

        QCOMPARE(test::readAll(target), taken ? QByteArray("earlier") : photo);
        QCOMPARE(entries(m_dir->path()), QStringList{QStringLiteral("S1.jpg")});
    }

    // A reservation that cannot take its file loses its name again.
    void unfilledNameIsRemoved()
    {
        const FailingRename failing;
        QVERIFY(refused("photo", m_dir->path(), QStringLiteral("S1.jpg")));
        QCOMPARE(entries(m_dir->path()), QStringList());
    }

    // A power cut between reserving the name and renaming the file over it
    // leaves an empty file: no file to anyone who asks, and the next publish
    // under that name, whichever way, takes its place.
    void powerCutLeavesNoPartialFile_data()
    {
        QTest::addColumn<int>("linkError");
        QTest::addColumn<int>("renameError");
        QTest::newRow("next by hard link") << 0 << 0;
        QTest::newRow("next by the last way") << EPERM << EINVAL;
    }
    void powerCutLeavesNoPartialFile()
    {
        QFETCH(int, linkError);
        QFETCH(int, renameError);
        const QString target = m_dir->filePath(QStringLiteral("S1.jpg"));
        const pid_t station = ::fork();
        QVERIFY(station >= 0);
        if (station == 0) {
            const PowerCut cut;
            refused("photo", m_dir->path(), QStringLiteral("S1.jpg"));
            ::_exit(1); // not reached: the cut ends it
        }
        int status = -1;
        QCOMPARE(::waitpid(station, &status, 0), station);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(QFileInfo::exists(target));
        QCOMPARE(QFileInfo(target).size(), 0);
        QVERIFY(!holdsFile(target));

        const test::LimitedFileSystem fileSystem(linkError, renameError);
        const QByteArray photo(100000, 'p');
        QVERIFY(!refused(photo, m_dir->path(), QStringLiteral("S1.jpg")));
        QCOMPARE(test::readAll(target), photo);
        QVERIFY(holdsFile(target));
    }

    void probe_data()
    {
        QTest::addColumn<int>("linkError");
        QTest::addColumn<int>("renameError");
        QTest::addColumn<int>("createError");
        QTest::addColumn<bool>("takes");
        QTest::newRow("hard links") << 0 << 0 << 0 << true;
        for (const test::NoHardLinks& row : test::kNoHardLinks)
            QTest::addRow("%s", row.name) << row.linkError << row.renameError << 0 << true;
        QTest::newRow("no way to publish") << EPERM << EINVAL << EACCES << false;
        QTest::newRow("link refused for rights") << EACCES << 0 << 0 << false;
    }
    void probe()
    {
        QFETCH(int, linkError);
        QFETCH(int, renameError);
        QFETCH(int, createError);
        QFETCH(bool, takes);
        const test::LimitedFileSystem fileSystem(linkError, renameError, createError);
        QCOMPARE(folderTakesFiles(m_dir->path()), takes);
        QCOMPARE(entries(m_dir->path()), QStringList());
    }

    // A memory card's file system, where the machine lets a test mount one.
    void fatImage()
    {
        const QString image = m_dir->filePath(QStringLiteral("card.img"));
        const QString card = m_dir->filePath(QStringLiteral("card"));
        QVERIFY(QDir().mkpath(card));
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(8 * 1024 * 1024));
        file.close();
        if (const QString why = failureOf(QStringLiteral("mkfs.vfat"), {image}); !why.isEmpty())
            QSKIP(qPrintable(QStringLiteral("No FAT image: ") + why));
        if (const QString why = failureOf(QStringLiteral("mount"), {"-o", "loop", image, card});
            !why.isEmpty())
            QSKIP(qPrintable(QStringLiteral("The FAT image cannot be mounted here: ") + why));
        const auto unmount = qScopeGuard([&] { failureOf(QStringLiteral("umount"), {card}); });

        QVERIFY(folderTakesFiles(card));
        QVERIFY(!refused("first", card, QStringLiteral("S1.jpg")));
        QVERIFY(refused("second", card, QStringLiteral("S1.jpg")));
        QCOMPARE(test::readAll(card + QStringLiteral("/S1.jpg")), QByteArray("first"));
        QCOMPARE(entries(card), QStringList{QStringLiteral("S1.jpg")});
    }
};

QTEST_GUILESS_MAIN(TestFileWriting)
#include "tst_filewriting.moc"
