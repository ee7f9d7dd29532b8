#include "base/PhotoMetadata.h"

#include "base/Failure.h"
#include "base/FeatureModule.h"

#include <QSysInfo>

#include <new>

namespace kelvora {
namespace {

PhotoMetadataLibrary* g_metadata = nullptr;

// XML carries neither most control characters (NUL among them) nor U+FFFE,
// U+FFFF or half a surrogate pair: one of them in a roster value would make
// the whole XMP packet unreadable, and a NUL would end the value early.
// Each becomes U+FFFD, so that the value shows where something was.
QString xmlSafe(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            safe += c;
            safe += text.at(++i);
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
                             (u >= 0xE000 && u <= 0xFFFD);
        safe += allowed ? c : QChar(QChar::ReplacementCharacter);
    }
    return safe;
}

} // namespace

PhotoMetadataLibrary& photoMetadataLibrary()
{
    return featureLibrary<PhotoMetadataLibrary>("kelvora_photometadata", kPhotoMetadataEntry);
}

bool isJpegExtension(const QString& extension)
{
    const QString e = extension.trimmed();
    return e.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0 ||
           e.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0;
}

QByteArray tagPhoto(const QByteArray& jpeg, const PhotoFacts& facts)
{
    QString error;
    PhotoMetadataLibrary& library = g_metadata ? *g_metadata : photoMetadataLibrary();
    PhotoFacts safe = facts;
    safe.identifier = xmlSafe(facts.identifier);
    safe.title = xmlSafe(facts.title);
    safe.station = xmlSafe(facts.station);
    QByteArray tagged;
    try {
        tagged = library.tagJpeg(jpeg, safe, &error);
    } catch (const std::bad_alloc&) {
        // A photo too large to tag in memory is still stored, bare.
        error = QStringLiteral("out of memory");
        tagged.clear();
    }
    if (tagged.isEmpty())
        throw Failure(QStringLiteral("The photo's metadata cannot be written"), ErrorNumber::None,
                      error);
    return tagged;
}

ScopedPhotoMetadata::ScopedPhotoMetadata(PhotoMetadataLibrary& replacement)
    : ScopedReplacement(g_metadata, replacement)
{
}

QString stationName()
{
    return QSysInfo::machineHostName();
}

} // namespace kelvora
