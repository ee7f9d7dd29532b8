#include "datasource/BinaryFile.h"

#include "base/Failure.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kelvora::db {

QByteArray loadBinaryFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(
            QStringLiteral("File could not be opened: %1 (%2)").arg(path, file.errorString()),
            ErrorNumber::CannotReadFile);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(
            QStringLiteral("File could not be read: %1 (%2)").arg(path, file.errorString()),
            ErrorNumber::CannotReadFile);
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
        throw Failure(
            QStringLiteral("File could not be written: %1 (%2)").arg(path, file.errorString()),
            ErrorNumber::CannotWriteFile);
}

} // namespace kelvora::db
