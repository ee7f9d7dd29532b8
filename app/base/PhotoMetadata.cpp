#include "base/PhotoMetadata.h"

#include "base/Failure.h"
#include "base/FeatureModule.h"

#include <QSysInfo>

namespace kelvora {
namespace {

PhotoMetadataLibrary* g_metadata = nullptr;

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
    QByteArray tagged = library.tagJpeg(jpeg, facts, &error);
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
