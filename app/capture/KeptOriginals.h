#pragma once

#include "datasource/RecordSet.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace kelvora {

// Where a capture stored its photo, as kept beside the original.
struct StoredTarget
{
    enum class Kind
    {
        File,
        Database
    } kind = Kind::File;
    // File storage: the folders and the whole name without its extension.
    QString folder;
    QString backup;
    QString stem;
    // Database storage: the table, its photo and extension fields and the
    // record, found by its index field.
    QString table;
    QString photoField;
    QString extensionField;
    db::RecordKey key;
    QString recordLabel; // the record's first field, for the history
};

// One kept original: the whole grabbed frame (a PNG in the originals folder)
// and the capture's facts in a sidecar beside it.
struct KeptOriginal
{
    QString framePath; // the PNG
    QSize frameSize;
    QRect hole; // the photo's rectangle in frame pixels
    int dpiX = 96;
    int dpiY = 96;
    QString format; // extension of the stored photo, without the dot
    QString stampText;
    StoredTarget target;
    QDateTime time;
    QString station;
};

// The station's folder of kept originals, data/originals.
QString originalsFolder();

// Keeps the frame and its sidecar, each complete or not at all, replacing
// what an earlier capture kept for the same target. The names are derived
// from the target, never taken from it. Throws Failure.
void keepOriginal(const QImage& frame, const KeptOriginal& original);

// Every kept original whose sidecar can be read and whose frame lies in the
// folder, oldest first; `unreadable` counts the others.
QList<KeptOriginal> keptOriginals(int* unreadable = nullptr);

// The rectangle of `size` around the hole's centre (the extra pixel of an odd
// difference to the left and top), moved wholly into the frame; nothing when
// the frame is smaller than `size`.
std::optional<QRect> recutRect(const QRect& hole, QSize size, QSize frame);

} // namespace kelvora
