#include "base/StationFolder.h"

#include "base/Failure.h"
#include "base/FileWriting.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace kelvora {
namespace {

QString& stored()
{
    static QString p;
    return p;
}

bool writableFolder(const QString& dir)
{
    QFileInfo fi(dir);
    return fi.isDir() && fi.isWritable();
}

// An installed program (bin/ beside share/kelvora) is never its own station
// folder, even where the install tree is writable.
bool installed(const QString& exeDir)
{
    const QDir bin(exeDir);
    return bin.dirName() == QLatin1String("bin") &&
           QFileInfo(bin.filePath(QStringLiteral("../share/kelvora"))).isDir();
}

} // namespace

QString StationFolder::resolve()
{
    const QString env = qEnvironmentVariable("KELVORA_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (writableFolder(exeDir) && !installed(exeDir))
        return exeDir;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("kelvora"));
}

void StationFolder::locate()
{
    stored() = resolve();
}

ScopedStationFolder::ScopedStationFolder(const QString& folder)
{
    const QString absolute = QDir(folder).absolutePath();
    // Seeded first: a folder that cannot be seeded is never put in force.
    StationFolder::seed(absolute);
    m_previous = std::exchange(stored(), absolute);
}

ScopedStationFolder::~ScopedStationFolder()
{
    // Start-up may have located the folder meanwhile; the guard's end wins.
    stored() = m_previous;
}

QString StationFolder::path()
{
    if (stored().isEmpty())
        locate();
    return stored();
}

bool StationFolder::isLocated()
{
    return !stored().isEmpty();
}

QString StationFolder::file(const QString& relative)
{
    return path() + QLatin1Char('/') + relative;
}

QString StationFolder::absolute(const QString& path)
{
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QDir(StationFolder::path()).absoluteFilePath(path));
}

bool StationFolder::isNew(const QString& folder)
{
    const QDir dir(folder);
    for (const char* entry : {"tmp", "conf", "data", "res"})
        if (dir.exists(QLatin1String(entry)))
            return false;
    return true;
}

void StationFolder::seed(const QString& folder)
{
    const bool fresh = isNew(folder);
    if (!QDir().mkpath(folder))
        failFileAccess(FileTask::MakeFolder, folder, lastSystemError());
    const QString root = QStringLiteral(":/factory");
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = source.mid(root.size() + 1);
        // An existing station owns its configuration and data; only the
        // factory's pages come back. A lost configuration must end start-up,
        // not return as the factory's with another password.
        if (!fresh && !relative.startsWith(QLatin1String("res/")))
            continue;
        const QString target = folder + QLatin1Char('/') + relative;
        if (QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile from(source);
        if (!from.copy(target))
            failFileAccess(FileTask::Write, target, fileError(from));
        // Resource copies are read-only; the station's own copy is not.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                          QFile::ReadOther);
    }
}

} // namespace kelvora
