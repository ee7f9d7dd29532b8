/*
 * Decides where the station folder lives, keeps that path in a function-local static and seeds the
 * folder with factory files. path() resolves and seeds on first use; setPath replaces the path and
 * seeds the new folder, so tests can point elsewhere.
 */
#include "StationFolder.h"

#include "Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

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

} // namespace

QString StationFolder::resolve()
{
    const QString env = qEnvironmentVariable("KELVORA_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (writableFolder(exeDir))
        return exeDir;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("kelvora"));
}

void StationFolder::initialise()
{
    setPath(resolve());
}

void StationFolder::setPath(const QString& folder)
{
    stored() = QDir(folder).absolutePath();
    seed(stored());
}

QString StationFolder::path()
{
    // An empty stored path means nothing has been resolved yet, so the first call does the
    // resolution and seeding.
    if (stored().isEmpty())
        initialise();
    return stored();
}

QString StationFolder::file(const QString& relative)
{
    return path() + QLatin1Char('/') + relative;
}

void StationFolder::seed(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw Failure(QStringLiteral("Path/File access error: ") + folder, 75);
    const QString root = QStringLiteral(":/factory");
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Keeps the part below :/factory, so ":/factory/conf/a.ini" becomes folder +
        // "/conf/a.ini".
        const QString target = folder + source.mid(root.size());
        // Files already present are left alone, so the station's own edits survive every seeding.
        if (QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(source, target))
            throw Failure(QStringLiteral("Path/File access error: ") + target, 75);
        // Resource copies are read-only; the station's own copy is not.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                          QFile::ReadOther);
    }
}

} // namespace kelvora
