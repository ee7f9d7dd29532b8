#pragma once

#include "datasource/RecordSet.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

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
    // The roster bound at the capture: its connection without the password
    // and its table. Part of the target, so two rosters never share one.
    QString rosterConnection;
    QString rosterTable;
    // Database storage: the record's subject field and its value then, so a
    // key value given to someone else since is noticed.
    QString subjectField;
    QVariant subjectValue;
};

// The roster identity of a connection string and table as a target keeps it.
QString rosterIdentityConnection(const QString& connectionString);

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
    // The roster's index value and subject the photo was taken of.
    QString rosterIndex;
    QString rosterSubject;
    // The sidecar as read: its path and when it was last written (at the
    // capture or a later cut), on the file system's clock.
    QString sidecarPath;
    QDateTime sidecarWritten;
    QDateTime stored; // when the photo was last stored from it, on the station clock
};

// The station's folder of kept originals, data/originals.
QString originalsFolder();

// Keeps the frame and its sidecar, each complete or not at all, replacing
// what an earlier capture kept for the same target; a failure leaves the
// earlier pair or no sidecar, never a sidecar beside another frame. The names
// are derived from the target, never taken from it. Throws Failure.
void keepOriginal(const QImage& frame, const KeptOriginal& original);

// Whether the station kept an original stored into `folder` (as storage or
// backup folder) while the target's roster was bound.
bool folderKeptFor(const StoredTarget& roster, const QString& folder);

// Removes what is kept for the target, the sidecar first. Throws Failure.
void forgetOriginal(const StoredTarget& target);

// Records in the sidecar that its photo was stored again at `time`.
// Throws Failure.
void noteStored(const KeptOriginal& original, const QDateTime& time);

// Every kept original whose sidecar can be read and whose frame lies in the
// folder, oldest first; `unreadable` counts the others.
QList<KeptOriginal> keptOriginals(int* unreadable = nullptr);

// The rectangle of `size` around the hole's centre (the extra pixel of an odd
// difference to the left and top), moved wholly into the frame; nothing when
// the frame is smaller than `size`.
std::optional<QRect> recutRect(const QRect& hole, QSize size, QSize frame);

} // namespace kelvora
