/*
 * Turns the photo stored for a roster record into a small cached JPEG. of() selects the chosen
 * fields, plus the photo column when photos live in the database, from the record whose first
 * chosen field equals the index. It then versions the photo by the SHA-1 of the stored bytes, or
 * by the file's time and size. cached() hands back the kept JPEG when its version matches;
 * otherwise it runs the given maker, which feeds a buffer or file to makeThumbnail(), then counts
 * and stores the result. The cache is weighed in bytes up to 64 MiB.
 */
#include "dashboard/Thumbnails.h"

#include "base/Failure.h"
#include "datasource/RecordSet.h"
#include "datasource/RunSql.h"
#include "datasource/SafeSql.h"
#include "export/PrintSheet.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace kelvora::dashboard {

QByteArray makeThumbnail(QIODevice& device)
{
    QImageReader reader(&device);
    // Auto-transform applies the picture's stored orientation before its size is used.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Decoders that can scale while reading (JPEG) do so: far quicker.
    if (size.isValid() && size.height() > kThumbnailHeight)
        reader.setScaledSize(
            size.scaled(QSize(size.width(), kThumbnailHeight), Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    // For decoders that ignore setScaledSize, the image is scaled after reading instead; the
    // 90×120 picture in the tests is left as is.
    if (picture.height() > kThumbnailHeight)
        picture = picture.scaledToHeight(kThumbnailHeight, Qt::SmoothTransformation);
    QByteArray jpeg;
    QBuffer into(&jpeg);
    into.open(QIODevice::WriteOnly);
    QImageWriter writer(&into, "jpeg");
    writer.setQuality(85);
    // Converted to RGB32 so images with alpha or a palette can still be written as JPEG; quality
    // is 85.
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32)))
        return {};
    return jpeg;
}

std::optional<Thumbnail> Thumbnails::cached(const QString& index, const QByteArray& version,
                                            const std::function<QByteArray()>& make)
{
    // An entry with a stale version is ignored, remade and replaced under the same index.
    if (const Entry* hit = m_cache.object(index); hit && hit->version == version)
        return Thumbnail{hit->jpeg, version};
    const QByteArray jpeg = make();
    // Failures are not cached, so every request for an unreadable photo tries again.
    if (jpeg.isEmpty())
        return std::nullopt;
    ++m_made;
    // The cost is the JPEG's byte count (at least 1), so QCache evicts its least recently used
    // entries once the total passes 64 MiB.
    m_cache.insert(index, new Entry{version, jpeg}, qMax(qsizetype(1), jpeg.size()));
    return Thumbnail{jpeg, version};
}

std::optional<Thumbnail> Thumbnails::of(const AppSettings& s, const QString& index)
{
    const QList<DataField> chosen = s.chosenDataFields();
    if (chosen.isEmpty())
        return std::nullopt;
    // "D" is the only value that reads photos from the roster; anything else goes to the file
    // path.
    const bool inDatabase = s.PhotoSaveFlag == QLatin1String("D");
    QStringList fields;
    for (const DataField& f : chosen)
        fields << f.field;
    // The photo column goes last, which is why its value is read at index fields.size() - 1.
    if (inDatabase)
        fields << s.PhotoSaveData[0].trimmed();
    db::SqlStatement sql(QStringLiteral("SELECT "));
    sql.names(fields)
        .text(QStringLiteral(" FROM "))
        .name(s.rDataBaseTableName)
        .text(QStringLiteral(" WHERE "))
        .name(chosen[0].field)
        .text(QStringLiteral(" = "))
        .value(index);
    const std::unique_ptr<db::RecordSet> record =
        RunSql(sql, s.rDataBaseConnFlag, s.rDataBaseConnStr);
    // No record set at all means the roster is out of reach: Failure, and answer() replies 503.
    if (!record)
        throw Failure(QStringLiteral("The roster could not be read"), ErrorNumber::CannotReadFile);
    record->moveFirst();
    // No matching row gives nullopt, so an index missing from the roster becomes a 404.
    if (record->eof())
        return std::nullopt;

    if (inDatabase) {
        const QVariant stored = record->value(int(fields.size()) - 1);
        if (stored.isNull())
            return std::nullopt;
        QByteArray bytes = stored.toByteArray();
        // The hex SHA-1 of the bytes is the version, so any change in the stored photo changes the
        // ETag.
        const QByteArray version =
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
        // The maker captures locals by reference; cached() calls it before returning, while they
        // still exist.
        return cached(index, version, [&] {
            QBuffer from(&bytes);
            from.open(QIODevice::ReadOnly);
            return makeThumbnail(from);
        });
    }
    // An empty name from storedPhotoFile means no photo for this record.
    const QString file = storedPhotoFile(s, *record);
    if (file.isEmpty())
        return std::nullopt;
    const QFileInfo info(file);
    // For example, a file of 4096 bytes becomes "<mtime ms in hex>-1000"; a new photo of another
    // size changes the version even within the time's resolution.
    const QByteArray version = QByteArray::number(info.lastModified().toMSecsSinceEpoch(), 16) +
                               '-' + QByteArray::number(info.size(), 16);
    return cached(index, version, [&] {
        QFile from(file);
        if (!from.open(QIODevice::ReadOnly))
            return QByteArray();
        return makeThumbnail(from);
    });
}

} // namespace kelvora::dashboard
