/*
 * Reads a photo's metadata back for test assertions with readers other than the station's writer.
 * readPhotoTags parses the bytes with Exiv2 and gathers XMP, EXIF and the embedded ICC profile
 * into a PhotoTags. colourProfileName opens such a profile with Little CMS for its description.
 * exiftoolTags runs the external exiftool as a second, independent reader. The functions share no
 * state.
 */
#include "testsupport/PhotoTags.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <exiv2/exiv2.hpp>
#include <lcms2.h>

namespace kelvora::test {

PhotoTags readPhotoTags(const QByteArray& photo)
{
    // Sets up Exiv2's XMP parser before any XMP is read from the image.
    Exiv2::XmpParser::initialize();
    PhotoTags tags;
    Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
        reinterpret_cast<const Exiv2::byte*>(photo.constData()), long(photo.size()));
    tags.jpeg = image->imageType() == Exiv2::ImageType::jpeg;
    image->readMetadata();
    const Exiv2::XmpData& xmp = image->xmpData();
    // Counted before any key is matched, so empty() sees tags that none of the fields below pick
    // up.
    tags.xmpCount = int(xmp.count());
    for (const Exiv2::Xmpdatum& d : xmp) {
        const QString key = QString::fromStdString(d.key());
        const QString text = QString::fromStdString(d.toString());
        // The title is a language alternative and is read in its default language; Station is
        // matched by its tag name alone, whatever its namespace prefix.
        if (key == QLatin1String("Xmp.dc.identifier"))
            tags.identifier = text;
        else if (key == QLatin1String("Xmp.dc.title"))
            tags.title = QString::fromStdString(
                dynamic_cast<const Exiv2::LangAltValue&>(d.value()).toString("x-default"));
        else if (key == QLatin1String("Xmp.xmp.CreateDate"))
            tags.created = text;
        else if (QString::fromStdString(d.tagName()) == QLatin1String("Station"))
            tags.station = text;
    }
    const Exiv2::ExifData& exif = image->exifData();
    tags.exifCount = int(exif.count());
    const auto exifText = [&exif](const char* key) {
        const auto it = exif.findKey(Exiv2::ExifKey(key));
        // A missing key gives an empty string; for the resolution unit, toInt then gives 0, the
        // struct's "none".
        return it == exif.end() ? QString() : QString::fromStdString(it->toString());
    };
    tags.taken = exifText("Exif.Photo.DateTimeOriginal");
    tags.xResolution = exifText("Exif.Image.XResolution");
    tags.yResolution = exifText("Exif.Image.YResolution");
    tags.resolutionUnit = exifText("Exif.Image.ResolutionUnit").toInt();
    if (image->iccProfileDefined()) {
        const Exiv2::DataBuf* profile = image->iccProfile();
        // Copies the profile's bytes, so the result does not depend on the image object, which is
        // freed on return.
        tags.colourProfile =
            QByteArray(reinterpret_cast<const char*>(profile->pData_), profile->size_);
    }
    return tags;
}

QString colourProfileName(const QByteArray& profile)
{
    const cmsHPROFILE p =
        cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size()));
    // Bytes that are no profile, an empty array among them, give an empty name.
    if (!p)
        return {};
    // Zero-filled so the name is a terminated string even when the profile has no description.
    char name[256] = {};
    cmsGetProfileInfoASCII(p, cmsInfoDescription, "en", "US", name, sizeof name);
    cmsCloseProfile(p);
    return QString::fromLatin1(name);
}

std::optional<QJsonObject> exiftoolTags(const QString& path)
{
    const QString exiftool = QStandardPaths::findExecutable(QStringLiteral("exiftool"));
    if (exiftool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(exiftool, {QStringLiteral("-json"), QStringLiteral("-G1"), QStringLiteral("-a"),
                       QStringLiteral("-charset"), QStringLiteral("filename=utf8"), path});
    // Waits up to 60 seconds; a run that does not finish gives an empty object, unlike a missing
    // exiftool, which gives nullopt.
    if (!p.waitForFinished(60000))
        return QJsonObject();
    // exiftool's JSON is an array with one object per file; output that is no array gives an empty
    // object here.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array().at(0).toObject();
}

} // namespace kelvora::test
