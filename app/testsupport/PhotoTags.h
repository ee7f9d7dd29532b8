#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace kelvora::test {

// What a photo file carries, read with the metadata library's own reader
// (independent of the station's writer).
struct PhotoTags
{
    bool jpeg = false;
    QString identifier;       // XMP dc:identifier
    QString title;            // XMP dc:title, its default language
    QString created;          // XMP xmp:CreateDate
    QString station;          // XMP Station of the station's namespace
    QString taken;            // EXIF DateTimeOriginal
    QString xResolution;      // EXIF, as "300/1"
    QString yResolution;      //
    int resolutionUnit = 0;   // EXIF: 2 inch, 3 centimetre
    QByteArray colourProfile; // the embedded ICC profile
    int xmpCount = 0;
    int exifCount = 0;
    bool empty() const { return xmpCount == 0 && exifCount == 0 && colourProfile.isEmpty(); }
};
PhotoTags readPhotoTags(const QByteArray& photo);

// The description of an ICC profile; empty when it is none.
QString colourProfileName(const QByteArray& profile);

// exiftool's reading of a file (-json -G1: keys like "XMP-dc:Identifier");
// nullopt when exiftool is not installed.
std::optional<QJsonObject> exiftoolTags(const QString& path);

} // namespace kelvora::test
