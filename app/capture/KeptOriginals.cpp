/*
 * Keeps each capture's whole frame as a PNG, with a JSON sidecar holding the capture's facts, in
 * the station's originals folder, and reads them back so a photo can be cut again later. Both
 * files are named by a digest of the storage target, so a new capture for the same target replaces
 * the earlier pair. keepOriginal writes the sidecar under a ".json.new" name and renames it only
 * after the frame is in place, so a "*.json" is listed only beside its own frame. keptOriginals
 * reads every "*.json" through readSidecar, which rejects any sidecar whose frame, target or hole
 * does not check out. A separate folders.list records, per roster, the file folders that captures
 * stored into; folderKeptFor looks them up. recutRect centres a new size on the kept hole and
 * clamps it into the frame.
 */
#include "capture/KeptOriginals.h"

#include "base/Failure.h"
#include "base/FileWriting.h"
#include "base/PhotoMetadata.h"
#include "base/StationFolder.h"
#include "datasource/ConnectionString.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <algorithm>

namespace kelvora {
namespace {

// The "kind" written into each sidecar's target, and the first element of a target's identity in
// baseName.
const QString kFile = QStringLiteral("file");
const QString kDatabase = QStringLiteral("database");
// A sidecar on its way in, not yet one of the kept (they are "*.json").
const QString kSidecarNew = QStringLiteral(".json.new");
// The folders each roster's photos were stored into by captures that kept
// their originals; a sidecar alone cannot add one.
const QString kFoldersFile = QStringLiteral("folders.list");

// The list is a JSON array of [roster, folder] pairs, roster being [connection, table]. A missing
// or unreadable file, or text that is not a JSON array, reads as an empty list.
QJsonArray foldersKept()
{
    QFile file(QDir(originalsFolder()).filePath(kFoldersFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

// The same [connection, table] pair that baseName appends, so entries match by value in
// QJsonArray::contains.
QJsonArray rosterOf(const StoredTarget& t)
{
    return {t.rosterConnection, t.rosterTable};
}

// Adds the file target's folders to those kept for its roster.
void rememberFolders(const StoredTarget& t)
{
    // Database targets have no folder to remember.
    if (t.kind != StoredTarget::Kind::File)
        return;
    QJsonArray all = foldersKept();
    const QJsonArray roster = rosterOf(t);
    bool added = false;
    // Both the storage folder and the backup folder are recorded; an empty backup is skipped.
    for (const QString& folder : {t.folder, t.backup}) {
        if (folder.isEmpty())
            continue;
        // cleanPath drops a trailing separator and doubled ones, so "D:/photos/" and "D:/photos"
        // give one entry; folderKeptFor cleans its folder the same way before comparing.
        const QJsonArray entry{roster, QDir::cleanPath(folder)};
        if (!all.contains(entry)) {
            all.append(entry);
            added = true;
        }
    }
    // The file is rewritten only when a pair was added; nothing here ever removes an entry.
    if (added)
        writeInto(QJsonDocument(all).toJson(), originalsFolder(), kFoldersFile, Existing::Replace);
}

// The names of a target's files: a digest of what identifies the target, so
// a new capture for the same photo replaces the old original and no roster
// value ever becomes part of a path.
QString baseName(const StoredTarget& t)
{
    // For a file target the identity is the cleaned folder and stem but not the backup folder, so
    // changing only the backup still replaces the same original.
    QJsonArray identity;
    if (t.kind == StoredTarget::Kind::File) {
        identity = {kFile, QDir::cleanPath(t.folder), t.stem};
    } else {
        identity = {kDatabase, t.table, t.photoField, QJsonArray::fromStringList(t.key.fields),
                    QJsonArray::fromVariantList(t.key.values)};
    }
    // With the roster appended, one target under two rosters gets two different names.
    identity.append(QJsonArray{t.rosterConnection, t.rosterTable});
    const QByteArray digest = QCryptographicHash::hash(
        QJsonDocument(identity).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256);
    // SHA-256 gives 64 hex digits; the first 32 (128 bits) form the name, e.g. "3fa0…" plus ".png"
    // and ".json".
    return QString::fromLatin1(digest.toHex().left(32));
}

// The sidecar's "target" object; targetFrom reads exactly these keys back, and the subject pair is
// written only when a subject field is set.
QJsonObject targetJson(const StoredTarget& t)
{
    QJsonObject o;
    if (t.kind == StoredTarget::Kind::File) {
        o = {{QStringLiteral("kind"), kFile},
             {QStringLiteral("folder"), t.folder},
             {QStringLiteral("backup"), t.backup},
             {QStringLiteral("name"), t.stem}};
    } else {
        o = {{QStringLiteral("kind"), kDatabase},
             {QStringLiteral("table"), t.table},
             {QStringLiteral("photoField"), t.photoField},
             {QStringLiteral("extensionField"), t.extensionField},
             {QStringLiteral("keyFields"), QJsonArray::fromStringList(t.key.fields)},
             {QStringLiteral("keyValues"), QJsonArray::fromVariantList(t.key.values)},
             {QStringLiteral("label"), t.recordLabel}};
        if (!t.subjectField.isEmpty()) {
            o.insert(QStringLiteral("subjectField"), t.subjectField);
            o.insert(QStringLiteral("subjectValue"), QJsonValue::fromVariant(t.subjectValue));
        }
    }
    o.insert(QStringLiteral("roster"),
             QJsonObject{{QStringLiteral("connection"), t.rosterConnection},
                         {QStringLiteral("table"), t.rosterTable}});
    return o;
}

// A missing roster object only leaves the roster strings empty; the target is rejected for an
// unknown kind, a file target without folder or name, or a database target lacking table, photo
// field or key fields, or whose key fields and values differ in count.
std::optional<StoredTarget> targetFrom(const QJsonObject& o)
{
    StoredTarget t;
    const QJsonObject roster = o.value(QStringLiteral("roster")).toObject();
    t.rosterConnection = roster.value(QStringLiteral("connection")).toString();
    t.rosterTable = roster.value(QStringLiteral("table")).toString();
    const QString kind = o.value(QStringLiteral("kind")).toString();
    if (kind == kFile) {
        t.kind = StoredTarget::Kind::File;
        t.folder = o.value(QStringLiteral("folder")).toString();
        t.backup = o.value(QStringLiteral("backup")).toString();
        t.stem = o.value(QStringLiteral("name")).toString();
        if (t.folder.isEmpty() || t.stem.isEmpty())
            return std::nullopt;
        return t;
    }
    if (kind != kDatabase)
        return std::nullopt;
    t.kind = StoredTarget::Kind::Database;
    t.table = o.value(QStringLiteral("table")).toString();
    t.photoField = o.value(QStringLiteral("photoField")).toString();
    t.extensionField = o.value(QStringLiteral("extensionField")).toString();
    for (const QJsonValue& f : o.value(QStringLiteral("keyFields")).toArray())
        t.key.fields << f.toString();
    t.key.values = o.value(QStringLiteral("keyValues")).toArray().toVariantList();
    t.recordLabel = o.value(QStringLiteral("label")).toString();
    t.subjectField = o.value(QStringLiteral("subjectField")).toString();
    t.subjectValue = o.value(QStringLiteral("subjectValue")).toVariant();
    if (t.table.isEmpty() || t.photoField.isEmpty() || t.key.fields.isEmpty() ||
        t.key.fields.size() != t.key.values.size())
        return std::nullopt;
    return t;
}

std::optional<KeptOriginal> readSidecar(const QDir& folder, const QString& name)
{
    QFile file(folder.filePath(name));
    // An unreadable file yields nothing; text that is not a JSON object yields an empty object,
    // which fails the frame check below.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    // The frame must be a file directly in the folder, whatever the sidecar says.
    const QString frame = o.value(QStringLiteral("frame")).toString();
    // fileName() equals the text only when it holds no separator; the leading-dot test also
    // refuses ".", ".." and hidden names.
    if (frame.isEmpty() || QFileInfo(frame).fileName() != frame ||
        frame.startsWith(QLatin1Char('.')))
        return std::nullopt;
    const std::optional<StoredTarget> target =
        targetFrom(o.value(QStringLiteral("target")).toObject());
    if (!target)
        return std::nullopt;
    const QJsonObject hole = o.value(QStringLiteral("hole")).toObject();
    KeptOriginal k;
    k.framePath = folder.filePath(frame);
    k.frameSize = QSize(o.value(QStringLiteral("frameWidth")).toInt(),
                        o.value(QStringLiteral("frameHeight")).toInt());
    k.hole = QRect(hole.value(QStringLiteral("x")).toInt(), hole.value(QStringLiteral("y")).toInt(),
                   hole.value(QStringLiteral("width")).toInt(),
                   hole.value(QStringLiteral("height")).toInt());
    // A sidecar without resolutions falls back to 96 dpi.
    k.dpiX = o.value(QStringLiteral("dpiX")).toInt(96);
    k.dpiY = o.value(QStringLiteral("dpiY")).toInt(96);
    k.format = o.value(QStringLiteral("format")).toString();
    k.stampText = o.value(QStringLiteral("stampText")).toString();
    k.target = *target;
    k.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    k.station = o.value(QStringLiteral("station")).toString();
    k.rosterIndex = o.value(QStringLiteral("rosterIndex")).toString();
    k.rosterSubject = o.value(QStringLiteral("rosterSubject")).toString();
    k.stored =
        QDateTime::fromString(o.value(QStringLiteral("stored")).toString(), Qt::ISODateWithMs);
    // A sidecar without a valid "stored" time counts as stored at its capture time.
    if (!k.stored.isValid())
        k.stored = k.time;
    k.sidecarPath = file.fileName();
    // Modification time as the file system reports it, not the station clock that "stored" uses.
    k.sidecarWritten = QFileInfo(file).lastModified();
    // The hole must be non-empty and wholly inside the frame, and the frame must exist as a file:
    // for a 640×480 frame a hole at (600, 0) of 80×80 reaches x = 679 and is refused.
    if (k.hole.isEmpty() || !QRect(QPoint(), k.frameSize).contains(k.hole) ||
        !QFileInfo(k.framePath).isFile())
        return std::nullopt;
    return k;
}

// Builds the sidecar JSON for keepOriginal and noteStored. File targets also get a "file" entry
// with the stored photo's full path, which targetFrom does not read; an empty station takes this
// station's name.
QByteArray sidecarText(const KeptOriginal& k, const QString& frameName)
{
    QJsonObject target = targetJson(k.target);
    if (k.target.kind == StoredTarget::Kind::File)
        target.insert(QStringLiteral("file"),
                      QDir(k.target.folder).filePath(k.target.stem + QLatin1Char('.') + k.format));
    const QJsonObject sidecar{
        {QStringLiteral("frame"), frameName},
        {QStringLiteral("frameWidth"), k.frameSize.width()},
        {QStringLiteral("frameHeight"), k.frameSize.height()},
        {QStringLiteral("hole"), QJsonObject{{QStringLiteral("x"), k.hole.x()},
                                             {QStringLiteral("y"), k.hole.y()},
                                             {QStringLiteral("width"), k.hole.width()},
                                             {QStringLiteral("height"), k.hole.height()}}},
        {QStringLiteral("dpiX"), k.dpiX},
        {QStringLiteral("dpiY"), k.dpiY},
        {QStringLiteral("format"), k.format},
        {QStringLiteral("stampText"), k.stampText},
        {QStringLiteral("target"), target},
        {QStringLiteral("time"), k.time.toString(Qt::ISODateWithMs)},
        {QStringLiteral("stored"), k.stored.toString(Qt::ISODateWithMs)},
        {QStringLiteral("station"), k.station.isEmpty() ? stationName() : k.station},
        {QStringLiteral("rosterIndex"), k.rosterIndex},
        {QStringLiteral("rosterSubject"), k.rosterSubject}};
    return QJsonDocument(sidecar).toJson();
}

int floorHalf(int d)
{
    // Halves rounding toward minus infinity, unlike C++ division: 3 gives 1, -3 gives -((1 + 3) /
    // 2) = -2, -4 gives -((1 + 4) / 2) = -2.
    return d >= 0 ? d / 2 : -((1 - d) / 2);
}

} // namespace

QString originalsFolder()
{
    // Resolved inside the station's own folder.
    return StationFolder::file(QStringLiteral("data/originals"));
}

QString rosterIdentityConnection(const QString& connectionString)
{
    // Trimmed first so surrounding spaces do not make one roster look like two, then stripped of
    // secrets, so the identity kept in sidecars and folders.list carries none.
    return db::connectionWithoutSecrets(connectionString.trimmed());
}

void keepOriginal(const QImage& frame, const KeptOriginal& original)
{
    const QString folder = originalsFolder();
    // Creates the originals folder when it is missing.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        failFileAccess(FileTask::MakeFolder, folder, lastSystemError());
    // Lossless, so a later cut equals one made at the capture.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The frame is encoded in memory first, so an encoding failure throws before any file is
    // touched.
    if (!frame.save(&buffer, "PNG"))
        throw Failure(QStringLiteral("The frame could not be encoded"));

    KeptOriginal k = original;
    // The frame size comes from the image itself, and a fresh capture counts as stored at its
    // capture time.
    k.frameSize = frame.size();
    k.stored = k.time;
    const QString base = baseName(k.target);
    const QString frameName = base + QStringLiteral(".png");
    const QString sidecarName = base + QStringLiteral(".json");
    const QString sidecarNew = base + kSidecarNew;
    // The new sidecar waits under another name while the old one goes and
    // the frame is replaced; it takes its name only beside its own frame.
    const QDir dir(folder);
    // The folder is recorded before any file is written, so it stays recorded even if a later step
    // fails.
    rememberFolders(k.target);
    writeInto(sidecarText(k, frameName), folder, sidecarNew, Existing::Replace);
    // Removes the waiting sidecar on every exit; after the rename below there is nothing left
    // under that name to remove.
    const auto dropNew = qScopeGuard([&] { QFile::remove(dir.filePath(sidecarNew)); });
    // The old sidecar goes before the frame is replaced. If the frame write then fails, the folder
    // holds a frame with no sidecar, which keptOriginals never lists, rather than an old sidecar
    // beside a new frame.
    if (QFileInfo::exists(dir.filePath(sidecarName)) && !QFile::remove(dir.filePath(sidecarName)))
        failFileAccess(FileTask::Write, dir.filePath(sidecarName), lastSystemError());
    writeInto(png, folder, frameName, Existing::Replace);
    // The new sidecar takes its listed name only once its frame is written.
    if (!QFile::rename(dir.filePath(sidecarNew), dir.filePath(sidecarName)))
        failFileAccess(FileTask::Write, dir.filePath(sidecarName), lastSystemError());
}

bool folderKeptFor(const StoredTarget& roster, const QString& folder)
{
    // Only the roster part of the given target is used.
    return foldersKept().contains(QJsonArray{rosterOf(roster), QDir::cleanPath(folder)});
}

void forgetOriginal(const StoredTarget& target)
{
    const QDir dir(originalsFolder());
    const QString base = baseName(target);
    // The sidecar goes first, so if removing the PNG then fails, the original is no longer listed;
    // files already absent are skipped.
    for (const QString& name : {base + QStringLiteral(".json"), base + QStringLiteral(".png")}) {
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            failFileAccess(FileTask::Write, path, lastSystemError());
    }
}

// Rewrites the sidecar at the path it was read from, naming the frame it was read with, rather
// than names derived afresh from the target; only "stored" changes.
void noteStored(const KeptOriginal& original, const QDateTime& time)
{
    KeptOriginal k = original;
    k.stored = time;
    const QFileInfo sidecar(k.sidecarPath);
    writeInto(sidecarText(k, QFileInfo(k.framePath).fileName()), sidecar.absolutePath(),
              sidecar.fileName(), Existing::Replace);
}

QList<KeptOriginal> keptOriginals(int* unreadable)
{
    const QDir folder(originalsFolder());
    QList<KeptOriginal> kept;
    int bad = 0;
    for (const QString& name :
         folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        if (std::optional<KeptOriginal> k = readSidecar(folder, name))
            kept << *k;
        else
            ++bad;
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const KeptOriginal& a, const KeptOriginal& b) { return a.time < b.time; });
    if (unreadable)
        *unreadable = bad;
    return kept;
}

std::optional<QRect> recutRect(const QRect& hole, QSize size, QSize frame)
{
    // Returns nothing for an empty size or one wider or taller than the frame.
    if (size.isEmpty() || size.width() > frame.width() || size.height() > frame.height())
        return std::nullopt;
    // Example: hole (100, 50, 200×250), size 150×200, frame 640×480: left = 100 + floorHalf(50) =
    // 125, top = 50 + floorHalf(50) = 75, giving (125, 75, 150×200).
    const int left = hole.x() + floorHalf(hole.width() - size.width());
    const int top = hole.y() + floorHalf(hole.height() - size.height());
    // Clamping keeps the whole rectangle inside the frame: a hole at x = 10, width 100, cut at
    // width 200 gives left = 10 + floorHalf(-100) = -40, moved to 0.
    return QRect(qBound(0, left, frame.width() - size.width()),
                 qBound(0, top, frame.height() - size.height()), size.width(), size.height());
}

} // namespace kelvora
