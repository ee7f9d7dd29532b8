#pragma once

#include <QByteArray>
#include <QString>

namespace kelvora::db {

// Moving photos between files and binary fields: read a whole file, write the
// bytes of a field out to a file. Both throw Failure with the system's reason.
QByteArray loadBinaryFile(const QString& path);

enum class SaveMode
{
    CreateOrOverwrite,
    CreateOnly
};
// CreateOnly fails when the file exists. An existing file is replaced only
// once the new content is complete.
void saveBinaryFile(const QString& path, const QByteArray& bytes,
                    SaveMode mode = SaveMode::CreateOrOverwrite);

} // namespace kelvora::db
