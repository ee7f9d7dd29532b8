#pragma once

// Who a stored photo shows, written into the photo itself so that it still
// says so once copied out of its folder (card printing and student
// information systems read it). The writer lives in a module of its own
// (kelvora_photometadata, built from base/metadata) loaded with the first
// photo it tags: the program starts without its libraries.

#include "base/ScopedReplacement.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kelvora {

// What a photo is tagged with; an empty or invalid fact is left out.
struct PhotoFacts
{
    QString identifier; // the roster's index value
    QString title;      // the roster's subject
    QDateTime time;     // when it was captured
    QString station;    // the station that captured it
};

class PhotoMetadataLibrary
{
public:
    virtual ~PhotoMetadataLibrary() = default;
    // The JPEG with the facts in XMP, the print resolution of its JFIF header
    // in EXIF and an sRGB colour profile. What the photo already carries
    // stays: a photo tagged at its capture keeps its capture's facts. Empty,
    // with `error` set, when the photo cannot be tagged.
    virtual QByteArray tagJpeg(const QByteArray& jpeg, const PhotoFacts& facts, QString* error) = 0;
};

// The module's entry point.
inline constexpr char kPhotoMetadataEntry[] = "kelvoraPhotoMetadataLibrary";

// The module, loaded on first use from any thread. Throws Failure when it
// cannot be loaded.
PhotoMetadataLibrary& photoMetadataLibrary();

// True for the extensions of JPEG files ("jpg", "jpeg", any case): the only
// format tagged; GIF and BMP photos stay as they are.
bool isJpegExtension(const QString& extension);

// The photo tagged with the facts, characters XML cannot carry replaced by
// U+FFFD. Throws Failure when it cannot be (memory running out included):
// the caller decides whether the untagged photo is stored.
QByteArray tagPhoto(const QByteArray& jpeg, const PhotoFacts& facts);

// While it lives, tagPhoto tags with `replacement` instead of the module
// (tests: a writer that fails).
class ScopedPhotoMetadata : public ScopedReplacement<PhotoMetadataLibrary>
{
public:
    explicit ScopedPhotoMetadata(PhotoMetadataLibrary& replacement);
};

// This station's name, as its photos and kept originals carry it.
QString stationName();

} // namespace kelvora
