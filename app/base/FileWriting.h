#pragma once

#include "base/Failure.h"
#include "base/ScopedReplacement.h"

#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>
#include <QString>

#include <functional>

namespace kelvora {

// What happens to a file that is already at the target.
enum class Existing
{
    Replace,
    Refuse
};

// Whether a written file must outlive a power cut the moment the call
// returns, or may stay in the system's cache a while (working files, exports
// the operator can run again).
enum class Durability
{
    Cached,
    Synced
};

// Who may read a written file: whoever the system's defaults let, or its
// owner alone (files that hold what other users must not read).
enum class Readers
{
    Default,
    Owner
};

// Writes bytes to folder/name. The data goes into a temporary file in the
// folder that takes the name only once it is complete, so a failure leaves
// no part of a file behind and an existing file stays as it was. Synced
// flushes the data to the disk before the file takes its name and the
// folder's entry after. Throws Failure.
void writeInto(const QByteArray& bytes, const QString& folder, const QString& name,
               Existing existing, Durability durability = Durability::Cached,
               Readers readers = Readers::Default);
// The same for a whole path.
void writeFile(const QByteArray& bytes, const QString& path,
               Durability durability = Durability::Cached, Readers readers = Readers::Default);
// The same for a file `fill` writes bit by bit, as large as it may be. When
// `fill` answers false or throws, no file is left. Returns what `fill` answered.
bool writeFileFrom(const QString& path, Durability durability,
                   const std::function<bool(QIODevice& into)>& fill);
// Flushes the folder's entries (new names, renames) to the disk; a folder
// just made needs this of its parent. Throws Failure.
void syncFolder(const QString& folder);
// True when the folder takes a photo: a probe file is published there as a
// capture publishes a photo (without replacing, synced) and removed again.
bool folderTakesFiles(const QString& folder);

// True when a file with content is at the path. An empty one is a name a
// publish reserved and a power cut kept from being filled: no photo, and
// the next publish under that name removes it.
bool holdsFile(const QString& path);

#ifdef Q_OS_UNIX

// The calls that give a complete file a name only while it is free. Some
// file systems lack the first or the first two (FAT, exFAT, network
// shares); tests replace them to stand for those. Each answers as the
// system call does, -1 with errno on failure.
class PublishCalls
{
public:
    virtual ~PublishCalls() = default;
    virtual int link(const char* from, const char* to);
    // A rename that fails when `to` is there.
    virtual int renameNoReplace(const char* from, const char* to);
    // A file that must be new, open for writing: its descriptor.
    virtual int createNew(const char* path);
    // The rename of a complete file over the empty one createNew reserved.
    virtual int replaceReserved(const char* from, const char* to);
};

PublishCalls& publishCalls();

// While it lives, publishCalls() answers with `replacement`.
class ScopedPublishCalls : public ScopedReplacement<PublishCalls>
{
public:
    explicit ScopedPublishCalls(PublishCalls& replacement);
};

// Writes all bytes to the descriptor. Throws Failure naming `target`.
void writeAll(int fd, const char* data, qsizetype size, const QString& target);
// Copies what is left of `from` to `to`. Throws Failure.
void copyContents(int from, int to, const QString& source, const QString& target);

// An open file descriptor, closed once.
class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now: a write the kernel deferred can still fail here.
    bool close();

private:
    int m_fd;
};

// A temporary file in a target folder; removed unless it was published.
class TemporaryFile
{
public:
    // Throws Failure when the folder takes no new file.
    explicit TemporaryFile(const QString& folder, Readers readers = Readers::Default);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return m_fd.get(); }
    void writeAll(const char* data, qsizetype size, const QString& target);
    // Gives the complete file its name.
    void publish(const QString& target, Existing existing,
                 Durability durability = Durability::Cached);

private:
    void publishNew(const QByteArray& to, const QString& target);
    void reserveAndRename(const QByteArray& to, const QString& target);

    QString m_folder;
    QByteArray m_path;
    Fd m_fd;
    bool m_published = false;
};

#endif

// What was being done to a file or folder when it failed.
enum class FileTask
{
    Read,
    Write,
    WriteInto, // a new file in a folder
    MakeFolder,
};

// The system's reason for a failed call: its error number (0 where there is
// none) and its text.
struct SystemError
{
    int number = 0;
    QString text;
};
// The reason for the last failed system call.
SystemError lastSystemError();
// The reason a QFile call just failed.
SystemError fileError(const QFileDevice& file);

// Failure for a file that cannot be read, written or made: worded for the
// operator with the path and the cause the error number picks; the system's
// own text goes into the details.
[[noreturn]] void failFileAccess(FileTask task, const QString& path, const SystemError& error,
                                 ErrorNumber number = ErrorNumber::PathFileAccess);

} // namespace kelvora
