#pragma once

#include <QDir>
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
    bool setReadOnly(bool readOnly)
    {
        return mount({QStringLiteral("-o"),
                      readOnly ? QStringLiteral("remount,ro") : QStringLiteral("remount,rw")});
    }

private:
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
