#pragma once

#include "settings/AppSettings.h"

#include <QByteArray>
#include <QCache>
#include <QIODevice>
#include <QString>

#include <functional>
#include <optional>

namespace kelvora::dashboard {

// The tallest thumbnail of the contact sheet, in pixels.
constexpr int kThumbnailHeight = 160;

struct Thumbnail
{
    QByteArray jpeg;
    QByteArray version; // of the photo it was made from (an HTTP entity tag)
};

// Small JPEG copies of the roster's stored photos, made once per version of
// a photo (its file's time and size, or the stored bytes) and kept while
// they fit the cache.
class Thumbnails
{
public:
    // The thumbnail of the photo stored for the record whose index value is
    // `index`: none for a value the roster lacks, a record without a photo,
    // or a photo that is no readable picture. Only the roster's own record
    // names the photo, and a file never lies outside the storage folder.
    // Throws Failure when the roster cannot be read.
    std::optional<Thumbnail> of(const AppSettings& s, const QString& index);
    // How many thumbnails were made so far.
    int made() const { return m_made; }

private:
    struct Entry
    {
        QByteArray version;
        QByteArray jpeg;
    };
    std::optional<Thumbnail> cached(const QString& index, const QByteArray& version,
                                    const std::function<QByteArray()>& make);

    QCache<QString, Entry> m_cache{64 * 1024 * 1024};
    int m_made = 0;
};

// A JPEG at most kThumbnailHeight pixels high (never enlarged) of a picture
// read from `device`; empty when it is no readable picture.
QByteArray makeThumbnail(QIODevice& device);

} // namespace kelvora::dashboard
