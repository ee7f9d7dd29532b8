#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kelvora::test {

// A small file system of its own on a folder while it lives, where the
// machine lets the test mount one. Tests run as root, whom a folder's
// permissions do not stop: a read-only or full file system does.
class MountedFolder
{
public:
    explicit MountedFolder(const QString& folder, const QString& size = QStringLiteral("256k"))
        : m_folder(folder)
    {
        m_mounted = QDir().mkpath(folder) &&
                    mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=") + size, QStringLiteral("tmpfs")});
    }
    ~MountedFolder()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
    }
    MountedFolder(const MountedFolder&) = delete;
    MountedFolder& operator=(const MountedFolder&) = delete;

    bool mounted() const { return m_mounted; }
    // Fails while a file on it is open for writing.
    bool setReadOnly(bool readOnly)
    {
        return m_mounted && mount({QStringLiteral("-o"), readOnly ? QStringLiteral("remount,ro")
                                                                  : QStringLiteral("remount,rw")});
    }
    // Fills it up to the last byte, so that not even a small file fits; empty()
    // gives the room back.
    bool fill() const
    {
        QFile f(filler());
        if (!m_mounted || !f.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(64 * 1024, 'f');
        while (f.write(block) == block.size() && f.flush()) {
        }
        const QByteArray byte(1, 'f');
        while (f.write(byte) == 1 && f.flush()) {
        }
        return true;
    }
    bool empty() const { return QFile::remove(filler()); }
    // Fills it up and gives back `bytes`: a small file still fits, a large
    // one does not.
    bool leaveRoom(qint64 bytes) const
    {
        if (!fill())
            return false;
        QFile f(filler());
        return f.size() >= bytes && f.resize(f.size() - bytes);
    }

private:
    QString filler() const { return m_folder + QStringLiteral("/filler"); }
    bool mount(const QStringList& options) const
    {
        return QProcess::execute(QStringLiteral("mount"), options + QStringList{m_folder}) == 0;
    }

    QString m_folder;
    bool m_mounted = false;
};

// Why a test that needs a mounted folder is skipped.
inline constexpr const char* kCannotMount =
    "this machine does not let the test mount a file system";

} // namespace kelvora::test
