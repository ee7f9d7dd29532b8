/*
 * Keeps export writes to single entries inside the export folder. isPlainName accepts only names
 * that are one directory entry, FolderMaker creates each folder level at most once per run by
 * remembering paths, and copyInto writes a file through a temporary that takes its name only when
 * complete. On Unix, POSIX calls do the work; elsewhere QDir and QFile do.
 */
#include "export/ExportFiles.h"

#include "base/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvora {

bool isPlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
#ifdef Q_OS_WIN
        if (c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return true;
#endif
        // On every platform, '/' separators and characters below 0x20 are refused; Windows also
        // refuses backslash and ':'.
        return c.unicode() < 0x20 || c == QLatin1Char('/');
    });
}

void FolderMaker::make(const QString& path)
{
    if (m_known.contains(path))
        return;
#ifdef Q_OS_UNIX
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0777) != 0) {
        const int error = errno;
        struct stat st = {};
        // An existing path counts only if stat says it is a directory. errno is saved first
        // because stat may overwrite it before lastSystemError reads it.
        if (error != EEXIST || ::stat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            errno = error;
            failFileAccess(FileTask::MakeFolder, path, lastSystemError());
        }
    }
#else
    if (!QFileInfo(path).isDir() && !QDir().mkdir(path))
        failFileAccess(FileTask::MakeFolder, path, {0, QStringLiteral("refused")});
#endif
    // Only reached when the folder exists, since failures throw before the path is remembered.
    m_known.insert(path);
}

#ifdef Q_OS_UNIX

void copyInto(const QString& source, const QString& folder, const QString& name, Existing existing)
{
    const QString target = folder + QLatin1Char('/') + name;
    const Fd from(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0)
        failFileAccess(FileTask::Read, source, lastSystemError());
    TemporaryFile to(folder);
    copyContents(from.get(), to.fd(), source, target);
    to.publish(target, existing);
}

#else

void copyInto(const QString& source, const QString& folder, const QString& name, Existing existing)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        failFileAccess(FileTask::Read, source, fileError(from));
    // The whole source is read into memory before writing.
    writeInto(from.readAll(), folder, name, existing);
}

#endif

} // namespace kelvora
