/*
 * Writes files so that a name only ever shows a complete file. Data goes into a uniquely named
 * temporary file in the target folder, which then takes the target name by rename. When an
 * existing file must be refused, the name is taken by link, then by a no-replace rename, then by
 * an empty reservation renamed over. Synced durability adds an fsync of the data before naming and
 * of the folder after. Failures are thrown through failFileAccess, and an unpublished temporary is
 * unlinked when its TemporaryFile dies.
 */
#include "base/FileWriting.h"

#include "base/Failure.h"
#include "base/FailureCauses.h"
#include "base/Texts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <atomic>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

namespace kelvora {
namespace {

// Atomic so concurrent writers never draw the same serial; with the process id it keeps names
// distinct across processes.
std::atomic<unsigned> g_temporarySerial{0};

QString temporaryName(const QString& ending = QStringLiteral(".part"))
{
    // For pid 4211 and serial 7 the name is ".kelvora-4211-7.part".
    return QStringLiteral(".kelvora-%1-%2")
               .arg(QCoreApplication::applicationPid())
               .arg(++g_temporarySerial) +
           ending;
}

#ifdef Q_OS_UNIX

PublishCalls* g_publishCalls = nullptr;

// The file system has no hard links, or no more for this file.
bool linkMissing(int error)
{
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK;
}

// The file system or the kernel knows no rename that keeps a file there.
bool renameFlagsMissing(int error)
{
    return error == EINVAL || error == ENOSYS;
}

#endif

} // namespace

void failFileAccess(FileTask task, const QString& path, const SystemError& error,
                    ErrorNumber number)
{
    QString what;
    QString original;
    switch (task) {
    case FileTask::Read:
        what = kvTr("无法读取文件");
        original = QStringLiteral("Cannot read");
        break;
    case FileTask::Write:
        what = kvTr("无法写入文件");
        original = QStringLiteral("Cannot write");
        break;
    case FileTask::WriteInto:
        what = kvTr("无法写入文件夹");
        original = QStringLiteral("Cannot write into");
        break;
    case FileTask::MakeFolder:
        what = kvTr("无法建立文件夹");
        original = QStringLiteral("Cannot make the folder");
        break;
    }
    // Read tasks pick from the reading rows and all others from the writing rows, so EACCES
    // becomes a missing read or write permission accordingly.
    const FailureCause cause = causeOfSystemError(
        error.number, task == FileTask::Read ? FileAccess::Read : FileAccess::Write);
    // The operator's wording is the description; an English line with the path and the system's
    // text is the details.
    throw Failure(failureWording(what, path, cause), number,
                  original + QStringLiteral(" ") + QDir::toNativeSeparators(path) +
                      QStringLiteral(": ") + error.text);
}

SystemError lastSystemError()
{
    // errno is copied first, before any later library call can overwrite it.
    const int number = errno;
    return {number, QString::fromLocal8Bit(std::strerror(number))};
}

SystemError fileError(const QFileDevice& file)
{
    // Qt words the system's error without keeping its number; errno still
    // holds it when its text is the one Qt gave.
    const SystemError last = lastSystemError();
    const QString text = file.errorString();
    // When errno's text differs, the number is 0, which no cause row holds, so the wording carries
    // no cause.
    return {last.text == text ? last.number : 0, text};
}

void writeFile(const QByteArray& bytes, const QString& path, Durability durability, Readers readers)
{
    const QFileInfo target(path);
    // absolutePath resolves a relative path against the current folder, so the temporary file
    // lands beside the target.
    writeInto(bytes, target.absolutePath(), target.fileName(), Existing::Replace, durability,
              readers);
}

bool writeFileFrom(const QString& path, Durability durability,
                   const std::function<bool(QIODevice& into)>& fill)
{
    const QFileInfo target(path);
#ifdef Q_OS_UNIX
    // Straight into the temporary file: the whole file is never in memory.
    TemporaryFile to(target.absolutePath());
    QFile into;
    // DontCloseHandle leaves the descriptor to TemporaryFile, whose publish closes it and checks
    // the close.
    if (!into.open(to.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        failFileAccess(FileTask::Write, path, fileError(into));
    // Returning or throwing here destroys the unpublished TemporaryFile, which unlinks it.
    if (!fill(into))
        return false;
    // The error check also catches a write that failed earlier inside fill.
    if (!into.flush() || into.error() != QFileDevice::NoError)
        failFileAccess(FileTask::Write, path, fileError(into));
    into.close();
    to.publish(target.absoluteFilePath(), Existing::Replace, durability);
    return true;
#else
    // Here the whole content is gathered in memory first and written through writeFile.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!fill(buffer))
            return false;
    }
    writeFile(bytes, path, durability);
    return true;
#endif
}

bool folderTakesFiles(const QString& folder)
{
    const QString name = temporaryName(QStringLiteral(".probe"));
    try {
        // Refuse with Synced runs the same publishNew and fsync steps a capture uses, so a folder
        // refusing either gives false.
        writeInto(QByteArrayLiteral("probe"), folder, name, Existing::Refuse, Durability::Synced);
    } catch (const Failure&) {
        return false;
    }
    // A probe that cannot be removed also gives false.
    return QFile::remove(folder + QLatin1Char('/') + name);
}

bool holdsFile(const QString& path)
{
    const QFileInfo info(path);
    // A zero-length file counts as absent, like the reservations publishNew clears.
    return info.isFile() && info.size() > 0;
}

#ifdef Q_OS_UNIX

int PublishCalls::link(const char* from, const char* to)
{
    return ::link(from, to);
}

int PublishCalls::renameNoReplace(const char* from, const char* to)
{
#ifdef RENAME_NOREPLACE
    // Without RENAME_NOREPLACE, ENOSYS sends publishNew on to the reservation.
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#else
    Q_UNUSED(from)
    Q_UNUSED(to)
    errno = ENOSYS;
    return -1;
#endif
}

int PublishCalls::createNew(const char* path)
{
    // O_EXCL makes creation fail with EEXIST when the name is taken, which is what makes it a
    // reservation.
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

int PublishCalls::replaceReserved(const char* from, const char* to)
{
    return ::rename(from, to);
}

PublishCalls& publishCalls()
{
    static PublishCalls real;
    return g_publishCalls ? *g_publishCalls : real;
}

ScopedPublishCalls::ScopedPublishCalls(PublishCalls& replacement)
    : ScopedReplacement(g_publishCalls, replacement)
{
}

void writeAll(int fd, const char* data, qsizetype size, const QString& target)
{
    while (size > 0) {
        // write may take fewer bytes than asked; the loop advances data and goes on until size is
        // 0.
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failFileAccess(FileTask::Write, target, lastSystemError());
        data += n;
        size -= n;
    }
}

// The kernel copies without the data passing through the program; where it
// cannot (other file systems, old kernels), a plain read and write loop.
void copyContents(int from, int to, const QString& source, const QString& target)
{
    bool kernel = true;
    for (;;) {
        if (kernel) {
            // Null offsets use and advance both descriptors' own positions, up to 1 GiB per call;
            // 0 means the source is exhausted.
            const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return;
            if (errno == EINTR)
                continue;
            // These errors mean the kernel cannot copy between these files. The plain loop carries
            // on from where the kernel copy left the offsets.
            if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) {
                kernel = false;
                continue;
            }
            failFileAccess(FileTask::Write, target, lastSystemError());
        }
        char buffer[64 * 1024];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n == 0)
            return;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // A read error names the source, so the operator sees which file failed.
            failFileAccess(FileTask::Read, source, lastSystemError());
        }
        writeAll(to, buffer, n, target);
    }
}

Fd::~Fd()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Fd::close()
{
    // m_fd is cleared before closing so the destructor never closes the number again, even when
    // close fails.
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
}

TemporaryFile::TemporaryFile(const QString& folder, Readers readers)
    : m_folder(folder), m_path(QFile::encodeName(folder + QLatin1Char('/') + temporaryName())),
      m_fd(::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  readers == Readers::Owner ? 0600 : 0666))
{
    // A throwing constructor runs no destructor, so nothing is unlinked for a file never made.
    if (m_fd.get() < 0)
        failFileAccess(FileTask::WriteInto, folder, lastSystemError());
}

TemporaryFile::~TemporaryFile()
{
    // Any exit before m_published is set, a throw included, unlinks the temporary here.
    if (!m_published)
        ::unlink(m_path.constData());
}

void TemporaryFile::writeAll(const char* data, qsizetype size, const QString& target)
{
    kelvora::writeAll(fd(), data, size, target);
}

void TemporaryFile::publish(const QString& target, Existing existing, Durability durability)
{
    // The data reaches the disk before the name does: after a power cut the
    // name gives the whole new file or the old one, never an empty one.
    if (durability == Durability::Synced && ::fsync(fd()) != 0)
        failFileAccess(FileTask::Write, target, lastSystemError());
    // Closing before the rename surfaces a deferred write error while the old file still holds the
    // name.
    if (!m_fd.close())
        failFileAccess(FileTask::Write, target, lastSystemError());
    const QByteArray to = QFile::encodeName(target);
    if (existing == Existing::Replace) {
        // rename replaces an existing target in one step: readers see the old file or the new one.
        if (::rename(m_path.constData(), to.constData()) != 0)
            failFileAccess(FileTask::Write, target, lastSystemError());
    } else {
        publishNew(to, target);
    }
    // From here m_path no longer names the data, so the destructor must leave it.
    m_published = true;
    if (durability == Durability::Synced)
        syncFolder(m_folder);
}

// Each way fails on a file that is there already (EEXIST); a plain rename
// would replace it.
void TemporaryFile::publishNew(const QByteArray& to, const QString& target)
{
    // An empty file under the name is a reservation a power cut stopped (see
    // reserveAndRename): no photo, and it goes.
    struct stat there = {};
    // Only an empty regular file is cleared; a link or a file with content stays and makes the
    // calls below fail with EEXIST.
    if (::lstat(to.constData(), &there) == 0 && S_ISREG(there.st_mode) && there.st_size == 0)
        ::unlink(to.constData());
    PublishCalls& calls = publishCalls();
    // link gives the name only if it is free; dropping the temporary's name then leaves the data
    // under the target alone.
    if (calls.link(m_path.constData(), to.constData()) == 0) {
        ::unlink(m_path.constData());
        return;
    }
    // Any other error, EEXIST included, is thrown; only a file system without links moves on.
    if (!linkMissing(errno))
        failFileAccess(FileTask::Write, target, lastSystemError());
    if (calls.renameNoReplace(m_path.constData(), to.constData()) == 0)
        return;
    if (!renameFlagsMissing(errno))
        failFileAccess(FileTask::Write, target, lastSystemError());
    reserveAndRename(to, target);
}

// The last way: the name is reserved empty while it is free, then the
// complete file, on the disk first, is renamed over the reservation, which
// is ours. The name never shows part of a file; a power cut between the
// steps leaves it empty, which counts as no file.
void TemporaryFile::reserveAndRename(const QByteArray& to, const QString& target)
{
    {
        // A fresh descriptor is needed because publish has closed m_fd; the data is synced here
        // whatever the durability.
        const Fd data(::open(m_path.constData(), O_RDONLY | O_CLOEXEC));
        if (data.get() < 0 || ::fsync(data.get()) != 0)
            failFileAccess(FileTask::Write, target, lastSystemError());
    }
    // createNew fails if the name appeared meanwhile, so a reservation made here is ours.
    Fd reserved(publishCalls().createNew(to.constData()));
    if (reserved.get() < 0 || !reserved.close())
        failFileAccess(FileTask::Write, target, lastSystemError());
    // If the rename fails, the guard removes the empty reservation; dismiss keeps the published
    // file after success.
    auto giveBack = qScopeGuard([&] { ::unlink(to.constData()); });
    if (publishCalls().replaceReserved(m_path.constData(), to.constData()) != 0)
        failFileAccess(FileTask::Write, target, lastSystemError());
    giveBack.dismiss();
}

void syncFolder(const QString& folder)
{
    // O_DIRECTORY fails on anything but a folder; fsync on the folder flushes its entries.
    const Fd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0)
        failFileAccess(FileTask::WriteInto, folder, lastSystemError());
}

void writeInto(const QByteArray& bytes, const QString& folder, const QString& name,
               Existing existing, Durability durability, Readers readers)
{
    const QString target = folder + QLatin1Char('/') + name;
    TemporaryFile to(folder, readers);
    // Passing target makes a write failure name the final file, not the temporary.
    to.writeAll(bytes.constData(), bytes.size(), target);
    to.publish(target, existing, durability);
}

#else

void syncFolder(const QString&)
{
    // Windows keeps a folder's entries with the file system's own journal.
}

void writeInto(const QByteArray& bytes, const QString& folder, const QString& name,
               Existing existing, Durability durability, Readers readers)
{
    const QString target = folder + QLatin1Char('/') + name;
    const QString temporary = folder + QLatin1Char('/') + temporaryName();
    QFile file(temporary);
    // NewOnly fails if the temporary name exists, as O_EXCL does on Unix.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::NewOnly;
    const bool opened = readers == Readers::Owner
                            ? file.open(mode, QFile::ReadOwner | QFile::WriteOwner)
                            : file.open(mode);
    // A short write counts as failure: the count must equal the whole size.
    bool written = opened && file.write(bytes) == bytes.size() && file.flush();
#ifdef Q_OS_WIN
    if (written && durability == Durability::Synced)
        written = ::_commit(file.handle()) == 0;
#else
    Q_UNUSED(durability)
#endif
    file.close();
    if (!written) {
        QFile::remove(temporary);
        failFileAccess(FileTask::Write, target, fileError(file));
    }
    // QFile::rename will not overwrite an existing file, so Replace removes the target first.
    if (existing == Existing::Replace)
        QFile::remove(target);
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        // No system number is kept for the rename, so 0 gives a wording without a cause and
        // details ending in "refused".
        failFileAccess(FileTask::Write, target, {0, QStringLiteral("refused")});
    }
}

#endif

} // namespace kelvora
