#include "base/PhotoMetadata.h"

#include <exiv2/exiv2.hpp>
#include <lcms2.h>

#include <cstring>
#include <exception>
#include <mutex>
#include <optional>

namespace kelvora {
namespace {

// The station's own facts that no common schema holds.
const char kStationNamespace[] = "http://ns.kelvora.invalid/photo/1.0/";
const char kStationPrefix[] = "kelvora";

// The sRGB profile as the colour library makes it: no data file to install.
QByteArray srgbProfile()
{
    const cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    QByteArray bytes;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
        bytes.resize(qsizetype(size));
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    if (profile)
        cmsCloseProfile(profile);
    return bytes;
}

struct Density
{
    int units = 0; // 1 dots per inch, 2 dots per centimetre
    int x = 0;
    int y = 0;
};

int bigEndian16(const QByteArray& b, qsizetype at)
{
    return (uchar(b[at]) << 8) | uchar(b[at + 1]);
}

// The density of the JFIF header, when the JPEG has one in absolute units.
std::optional<Density> jfifDensity(const QByteArray& jpeg)
{
    if (jpeg.size() < 4 || uchar(jpeg[0]) != 0xFF || uchar(jpeg[1]) != 0xD8)
        return std::nullopt;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const uchar marker = uchar(jpeg[at + 1]);
        const int length = bigEndian16(jpeg, at + 2);
        if (marker == 0xDA || length < 2) // the picture data begin
            break;
        if (marker == 0xE0 && length >= 16 && at + 2 + length <= jpeg.size() &&
            std::memcmp(jpeg.constData() + at + 4, "JFIF", 5) == 0) {
            Density d{uchar(jpeg[at + 11]), bigEndian16(jpeg, at + 12), bigEndian16(jpeg, at + 14)};
            if ((d.units == 1 || d.units == 2) && d.x > 0 && d.y > 0)
                return d;
            return std::nullopt;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

class Exiv2Metadata final : public PhotoMetadataLibrary
{
public:
    Exiv2Metadata() : m_profile(srgbProfile())
    {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
        Exiv2::XmpProperties::registerNs(kStationNamespace, kStationPrefix);
    }
    // The library keeps a registered namespace until it is given back.
    ~Exiv2Metadata() override { Exiv2::XmpProperties::unregisterNs(kStationNamespace); }
    Exiv2Metadata(const Exiv2Metadata&) = delete;
    Exiv2Metadata& operator=(const Exiv2Metadata&) = delete;

    QByteArray tagJpeg(const QByteArray& jpeg, const PhotoFacts& facts, QString* error) override
    {
        // The XMP toolkit is not safe to use from two threads at once.
        const std::lock_guard lock(m_mutex);
        try {
            return tag(jpeg, facts);
        } catch (const std::exception& e) {
            // The library's own errors and running out of memory alike: the
            // photo is stored without tags.
            if (error)
                *error = QString::fromLocal8Bit(e.what());
            return {};
        }
    }

private:
    QByteArray tag(const QByteArray& jpeg, const PhotoFacts& facts) const
    {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
        if (image->imageType() != Exiv2::ImageType::jpeg)
            throw Exiv2::Error(Exiv2::kerNotAJpeg);
        image->readMetadata();

        Exiv2::XmpData& xmp = image->xmpData();
        const auto absent = [&xmp](const char* key) {
            return xmp.findKey(Exiv2::XmpKey(key)) == xmp.end();
        };
        // Values go in as they are: set through the value's fields, a text
        // that looks like a type or language prefix is not read as one.
        const auto addText = [&](const char* key, const QString& text) {
            if (text.isEmpty() || !absent(key))
                return;
            Exiv2::XmpTextValue value;
            value.value_ = text.toStdString();
            xmp.add(Exiv2::XmpKey(key), &value);
        };
        addText("Xmp.dc.identifier", facts.identifier);
        if (!facts.title.isEmpty() && absent("Xmp.dc.title")) {
            Exiv2::LangAltValue title;
            title.value_["x-default"] = facts.title.toStdString();
            xmp.add(Exiv2::XmpKey("Xmp.dc.title"), &title);
        }
        Exiv2::ExifData& exif = image->exifData();
        if (facts.time.isValid()) {
            const QDateTime t = facts.time.toOffsetFromUtc(facts.time.offsetFromUtc());
            addText("Xmp.xmp.CreateDate", t.toString(Qt::ISODate));
            if (exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal")) == exif.end())
                exif["Exif.Photo.DateTimeOriginal"] =
                    t.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toStdString();
        }
        addText("Xmp.kelvora.Station", facts.station);

        // The print resolution as the JFIF header says, so that readers of
        // EXIF alone print the photo at the same size.
        if (const std::optional<Density> d = jfifDensity(jpeg)) {
            exif["Exif.Image.XResolution"] = Exiv2::URational(uint32_t(d->x), 1);
            exif["Exif.Image.YResolution"] = Exiv2::URational(uint32_t(d->y), 1);
            exif["Exif.Image.ResolutionUnit"] = uint16_t(d->units == 1 ? 2 : 3);
        }
        if (!image->iccProfileDefined() && !m_profile.isEmpty()) {
            Exiv2::DataBuf profile(reinterpret_cast<const Exiv2::byte*>(m_profile.constData()),
                                   long(m_profile.size()));
            image->setIccProfile(profile, true);
        }
        image->writeMetadata();

        Exiv2::BasicIo& io = image->io();
        if (io.open() != 0)
            throw Exiv2::Error(Exiv2::kerDataSourceOpenFailed, io.path(), "");
        const Exiv2::DataBuf bytes = io.read(long(io.size()));
        io.close();
        return QByteArray(reinterpret_cast<const char*>(bytes.pData_), bytes.size_);
    }

    const QByteArray m_profile;
    std::mutex m_mutex;
};

} // namespace
} // namespace kelvora

extern "C" Q_DECL_EXPORT kelvora::PhotoMetadataLibrary* kelvoraPhotoMetadataLibrary()
{
    static kelvora::Exiv2Metadata metadata;
    return &metadata;
}
