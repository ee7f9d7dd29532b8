#include "console/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#else
#include <QLockFile>
#endif

namespace kelvora {

#ifdef Q_OS_UNIX
// A lock the system holds on the open file: it goes with the process
// however it ends, and taking it writes nothing to the disk. The file
// stays, empty.
struct SingleInstance::Lock
{
    explicit Lock(const QString& file) : path(QFile::encodeName(file)) {}
    ~Lock()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    bool tryLock()
    {
        if (fd < 0)
            fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }

    QByteArray path;
    int fd = -1;
};
#else
struct SingleInstance::Lock
{
    explicit Lock(const QString& path) : file(path)
    {
        file.setStaleLockTime(0); // only a dead owner makes a lock stale
    }
    bool tryLock() { return file.tryLock(0); }

    QLockFile file;
};
#endif

SingleInstance::SingleInstance(const QString& stationFolder)
{
    // The user's runtime folder when there is one; the lock name carries the user anyway.
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isWritable())
        dir = QDir::tempPath();
    const QByteArray key = QCryptographicHash::hash(QDir(stationFolder).absolutePath().toUtf8() +
                                                        '\0' + QDir::homePath().toUtf8(),
                                                    QCryptographicHash::Sha1);
    m_path = dir + QStringLiteral("/kelvora-") + QString::fromLatin1(key.toHex().left(16)) +
             QStringLiteral(".lock");
    m_lock = std::make_unique<Lock>(m_path);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    return m_lock->tryLock();
}

} // namespace kelvora
