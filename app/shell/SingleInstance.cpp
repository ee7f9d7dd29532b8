/*
 * Keeps a second copy of the program off the same station folder for the same user. It holds a
 * lock file in the runtime or temp folder, named from a hash of the folder's absolute path and the
 * USER variable, and acquire tries it once without waiting.
 */
#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace kelvora {

SingleInstance::SingleInstance(const QString& stationFolder)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    const QByteArray key = QCryptographicHash::hash(
        QDir(stationFolder).absolutePath().toUtf8() + '\0' + qgetenv("USER"),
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
