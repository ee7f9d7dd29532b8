#include "datasource/BinaryFile.h"

#include "base/FileWriting.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kelvora::db {

QByteArray loadBinaryFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failFileAccess(FileTask::Read, path, fileError(file), ErrorNumber::CannotReadFile);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        failFileAccess(FileTask::Read, path, fileError(file), ErrorNumber::CannotReadFile);
    return bytes;
}

void saveBinaryFile(const QString& path, const QByteArray& bytes, SaveMode mode)
{
    if (mode == SaveMode::CreateOnly && QFileInfo::exists(path))
        throw Failure(QStringLiteral("File already exists: %1").arg(path),
                      ErrorNumber::CannotWriteFile);
    QSaveFile file(path);
    // commit() does not see a failed flush of the buffered tail (a full disk
    // cuts the file short) and would rename the short file over the target.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        !file.commit())
        failFileAccess(FileTask::Write, path, fileError(file), ErrorNumber::CannotWriteFile);
}

} // namespace kelvora::db
