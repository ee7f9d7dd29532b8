#include "console/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace kelvora {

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
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0); // only a dead owner makes a lock stale
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire()
{
    return m_lock->tryLock(0);
}

} // namespace kelvora
