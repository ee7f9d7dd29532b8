#include "capture/CapturePipeline.h"

#include "base/Environment.h"
#include "base/Failure.h"
#include "base/FileWriting.h"
#include "base/InputChecks.h"
#include "base/Messages.h"
#include "base/PhotoMetadata.h"
#include "base/StationFolder.h"
#include "base/StationLog.h"
#include "base/Texts.h"
#include "capture/Backdrop.h"
#include "capture/BestFrame.h"
#include "capture/FaceGuide.h"
#include "capture/ImageFiles.h"
#include "capture/KeptOriginals.h"
#include "capture/LivePicture.h"
#include "capture/PhotoConverter.h"
#include "capture/StampSetup.h"
#include "datasource/ConnectionString.h"
#include "datasource/Database.h"
#include "datasource/OwnDatabases.h"
#include "datasource/RecordSet.h"
#include "datasource/SafeSql.h"
#include "datasource/ValueText.h"
#include "settings/AppSettings.h"
#include "ui/WorkingFiles.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <exception>
#include <utility>

namespace kelvora {
namespace {

// How the history names the two kinds of storage: values read back by the
// reports, the station's own queries and other stations, so not translated.
const QString kStoredInDatabase = QStringLiteral(KV_DATA("储存至数据库"));
const QString kStoredAsFile = QStringLiteral(KV_DATA("储存为文件"));
const UiText kFileNameLabel{KV_T("文件主名")};
const UiText kPlacementFailed{KV_T("请确认捕捉对校框所处位置。")};
const UiText kSystemError{KV_T("系统出错，请咨询开发人员。")};
const UiText kFileStoreFailed{KV_T("捕捉拍照未成功，文件读取或写入错误。")};
const UiText kDatabaseStoreFailed{KV_T("捕捉拍照未成功，数据库读取或写入错误。")};
const UiText kHistoryFailed{KV_T("历史记录数据库读取或写入错误。")};
// Another program holds the history: the photo is not stored, so that none
// is stored without its row.
const UiText kHistoryBusy{
    KV_T("捕捉拍照未成功，历史记录数据库正被其他程序占用，照片未储存，请稍后重新捕捉。")};
const UiText kBackupFailed{KV_T("照片已储存，但备份照片未成功储存，文件读取或写入错误。")};
const UiText kOriginalNotKept{KV_T("· 提示信息：照片已储存，但原始照片未能保留。")};
const UiText kBackdropNoFace{KV_T("· 提示信息：照片中找不到人脸，背景未替换。")};
const UiText kSimplerEyes{
    KV_T("· 提示信息：未安装人脸特征点模型，眼睛只检查睁闭，不检查倾斜与间距。")};
const UiText kBackdropKept{KV_T("· 提示信息：背景未替换。")};
const UiText kBestFrameFailed{KV_T("· 提示信息：未能选取最佳画面，已使用按下时的画面。")};
const UiText kMetadataNotWrittenReason{KV_T("照片中未能写入名单信息。")};
const UiText kMetadataNotWritten{KV_T("· 提示信息：照片已储存，但照片中未能写入名单信息。")};

bool fileStorage(const AppSettings& s)
{
    return s.PhotoSaveFlag == QLatin1String("F");
}

bool stampOn(const AppSettings& s)
{
    return s.PhotoTextFlag != QLatin1String("F");
}

QString textOf(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

db::RecordSet& currentRecord(CaptureHost& host)
{
    db::RecordSet* record = host.currentRecord();
    if (!record)
        throw Failure(QStringLiteral("No current record"));
    return *record;
}

// A storage folder setting as the capture uses it: relative folders lie in
// the station folder, as they do in the system configuration.
QString storageFolder(const QString& setting)
{
    return StationFolder::absolute(setting.trimmed());
}

bool liesDirectlyIn(const QString& folder, const QString& fileName)
{
    const QFileInfo target(QDir::cleanPath(QDir(folder).absoluteFilePath(fileName)));
    return target.fileName() == fileName &&
           target.absolutePath() == QDir::cleanPath(QDir(folder).absolutePath());
}

// The whole name a photo is stored under: prefix, main name, suffix and
// extension, checked as one (prefix and suffix come from settings and
// profiles, the main name from the roster), staying directly in the storage
// and backup folders. Nothing when refused; the character check has then
// said why.
std::optional<QString> storedFileName(const AppSettings& s, const QString& mainName,
                                      const QString& extension)
{
    const QString name = s.SavePrefix().trimmed() + mainName + s.SaveSuffix().trimmed() +
                         QLatin1Char('.') + extension;
    if (!CheckFileNameChars(name, kFileNameLabel))
        return std::nullopt;
    const QString backup = storageFolder(s.SaveCatalogueBackup());
    if (!liesDirectlyIn(storageFolder(s.SaveCatalogue()), name) ||
        (!backup.isEmpty() && !liesDirectlyIn(backup, name)))
        return std::nullopt;
    return name;
}

// The message of the first failing check, or nothing when the input may be used.
std::optional<QString> checkInput(CaptureHost& host, const AppSettings& s, const CaptureInput& in,
                                  CaptureRequest& out)
{
    if (!s.EndSaveFlag)
        return kvTr("请确认照片存放设置是否正确。");

    if (!in.rosterMode) {
        const QString name = in.directName.trimmed();
        if (name.isEmpty()) {
            host.clearDirectName();
            return kvTr("文件主名为空请正确填写。");
        }
        if (!CheckFileNameChars(in.directName, kFileNameLabel)) {
            host.clearDirectName();
            return kvTr("请确认文件主名填写是否正确。");
        }
        out.fileMainName = name;
        if (fileStorage(s)) {
            std::optional<QString> whole = storedFileName(s, name, out.extension);
            if (!whole) {
                host.clearDirectName();
                return kvTr("请确认文件主名填写是否正确。");
            }
            out.fileName = *whole;
        }
        if (stampOn(s)) {
            out.stampText = in.directText.trimmed();
            if (out.stampText.isEmpty()) {
                host.clearDirectText();
                return kvTr("插入文字内容为空请正确填写。");
            }
        }
        return std::nullopt;
    }

    if (fileStorage(s)) {
        if (in.fileNameChoice.isEmpty())
            return kvTr("请正确选择文件主名。");
        const db::RecordSet& record = currentRecord(host);
        QString name;
        // A label that names no field ends the capture without a message.
        for (const QString& field : mainNameFields(s, in.fileNameChoice))
            name += db::fieldText(record, field);
        if (name.trimmed().isEmpty())
            return kvTr("文件主名为空请对数据库中数据进行确认。");
        // The whole name's check covers the main name.
        const std::optional<QString> whole = storedFileName(s, name, out.extension);
        if (!whole)
            return kvTr("文件主名填写有误请对数据库中数据进行确认。");
        out.fileMainName = name;
        out.fileName = *whole;
    } else {
        for (const QString& setting : s.PhotoSaveData) {
            if (setting.trimmed().isEmpty())
                return kvTr("请确认照片存放至数据库中的各项设置是否正确。");
        }
    }

    if (!stampOn(s))
        return std::nullopt;
    switch (in.stampSource) {
    case CaptureInput::StampSource::Custom:
        out.stampText = in.customStampText.trimmed();
        if (out.stampText.isEmpty()) {
            host.clearCustomStampText();
            return kvTr("插入文字(自定义内容)为空请正确填写。");
        }
        break;
    case CaptureInput::StampSource::Label:
        if (in.stampLabel.isEmpty())
            return kvTr("请正确选择插入文字(从显示标签得到)中的文字内容。");
        out.stampText =
            db::fieldText(currentRecord(host), fieldOfLabel(s, in.stampLabel)).trimmed();
        if (out.stampText.isEmpty())
            return kvTr("插入文字内容为空请对数据库中数据进行确认。");
        break;
    case CaptureInput::StampSource::None:
        break;
    }
    return std::nullopt;
}

// The current record's index value and subject, which the photo carries.
void noteRosterValues(CaptureHost& host, const AppSettings& s, CaptureRequest& request)
{
    const db::RecordSet* record = host.currentRecord();
    const QList<DataField> fields = s.chosenDataFields();
    const auto value = [&](qsizetype i) {
        if (!record || i >= fields.size() || record->fieldIndex(fields[i].field) < 0)
            return QString();
        return db::fieldText(*record, fields[i].field).trimmed();
    };
    // A record that cannot be read costs the photo only its metadata here;
    // storing it reports the failure.
    try {
        request.rosterIndex = value(0);
        request.rosterSubject = value(1);
    } catch (const Failure&) {
    }
}

// ---- making the photo ----

// The photo's bytes, or nothing when the failure has been shown.
// The face model for the checks before storing, read once; null when it
// cannot be read (the photo then goes unchecked, as without the checks).
const FaceDetector* checkDetector()
{
    static std::unique_ptr<FaceDetector> detector;
    static bool tried = false;
    if (!tried) {
        tried = true;
        try {
            detector = std::make_unique<FaceDetector>();
        } catch (const Failure&) {
        }
    }
    return detector.get();
}

struct MadePhoto
{
    QByteArray bytes;
    QString frameNote; // which picture of the moment was used, when not the pressed one
    std::optional<PhotoCheck> check; // when the photo was checked
    QImage frame;                    // the grabbed picture
    QRect cut;                       // where the photo was cut from it
    QDateTime time;                  // when it was grabbed
    bool untagged = false;           // its metadata could not be written
};

// Converts a cut-out photo to the request's format at the settings'
// resolution, stamped when the stamp is on.
QByteArray convertPhoto(const QImage& photo, const AppSettings& s, const QString& extension,
                        const QString& stampText)
{
    PhotoConverter c;
    c.setPicture(photo);
    c.setTargetFormat(extension);
    c.setDpiX(s.PhotoWidthDPI);
    c.setDpiY(s.PhotoHeightDPI);
    if (s.PhotoTextFlag == QLatin1String("T")) {
        setUpStamp(c, s, stampText);
        c.DrawStamp();
    }
    return c.EncodePhoto();
}

// The photo with its facts written in, when the settings ask for them and it
// is a JPEG. A photo whose facts cannot be written is stored without them
// (`untagged` says so): the photo itself matters more.
QByteArray tagged(QByteArray photo, const AppSettings& s, const QString& extension,
                  const PhotoFacts& facts, bool& untagged)
{
    if (!s.Tags.PhotoMetadata || !isJpegExtension(extension))
        return photo;
    try {
        return tagPhoto(photo, facts);
    } catch (const Failure&) {
        untagged = true;
        return photo;
    }
}

// The colour the station's backdrop choice stands for; nullopt to keep the
// photo's own backdrop.
std::optional<QRgb> backdropColour(const BackdropOptions& o)
{
    switch (BackdropChoice(o.PhotoBackdrop)) {
    case BackdropChoice::White:
        return colourFromSetting(o.BackdropWhite).rgb();
    case BackdropChoice::Blue:
        return colourFromSetting(o.BackdropBlue).rgb();
    case BackdropChoice::Red:
        return colourFromSetting(o.BackdropRed).rgb();
    case BackdropChoice::Keep:
        break;
    }
    return std::nullopt;
}

// The photo on the backdrop colour chosen; nullopt when the photo keeps its
// own. A doubtful separation comes back replaced, with its reason, for the
// operator to judge. The work runs on a thread of its own: the window keeps
// painting but takes no input meanwhile, so nothing starts under the capture.
std::optional<BackdropResult> newBackdrop(const QImage& photo, const AppSettings& s)
{
    const std::optional<QRgb> colour = backdropColour(s.Backdrop);
    if (!colour)
        return std::nullopt;
    BackdropResult result;
    result.photo = photo;
    const FaceDetector* detector = checkDetector();
    if (!detector)
        return result; // without the face model no face is found
    std::exception_ptr failed;
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            result = replaceBackdrop(photo, *detector, *colour, true);
        } catch (...) {
            failed = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    // The capture's own guard reports it, on this thread.
    if (failed)
        std::rethrow_exception(failed);
    return result;
}

// Where the photo is cut from the grabbed picture: the pretreated part only
// moves the origin.
QRect photoCut(const CropPlan& plan)
{
    return plan.photoRect.translated(plan.pretreat ? plan.pretreatRect.topLeft() : QPoint());
}

// The picture the photo is cut from, and the history's note when it is not
// the one pressed on.
struct Grabbed
{
    QImage picture;
    QString note;
};

// The pressed picture; with BestFrame the best of the moment, the pictures
// before the press judged while those after it come. Throws as the grab does.
Grabbed grabPicture(CaptureHost& host, const AppSettings& s)
{
    if (!s.Quality.BestFrame)
        return {host.grabFrame(), {}};
    const FaceDetector* detector = checkDetector();
    const CaptureGeometry geometry = host.captureGeometry();
    QList<PressFrame> frames;
    std::unique_ptr<FrameScorer> scorer;
    std::optional<QRect> hole;
    qsizetype scoredFrom = 0; // the scores go with the pictures from here on
    host.framesAroundPress([&](const PressFrame& frame) {
        frames << frame;
        if (!scorer) {
            if (!detector || frame.picture.isNull())
                return;
            const std::optional<CropPlan> plan = planCrop(geometry, frame.picture.size());
            if (!plan)
                return;
            hole = photoCut(*plan);
            scorer = std::make_unique<FrameScorer>(*hole, frame.picture.size(), *detector);
            scoredFrom = frames.size() - 1;
        }
        // A picture that cannot be judged keeps its place with an empty score.
        scorer->add(frame);
    });
    if (frames.isEmpty())
        throw Failure(QStringLiteral("No picture came at the press"));
    const QList<PressFrame> scored = frames.mid(scoredFrom);
    QList<FrameScore> scores;
    try {
        if (scorer) {
            scores = scorer->finish();
            judgeEyes(scored, scores, *hole, sharedEyes(), photoRules(s));
        }
    } catch (const std::exception& e) {
        // Choosing is an aid: when the vision library fails at it, the
        // pressed picture is as good as a capture without it.
        logStationEvent(QStringLiteral("The best picture could not be chosen: ") +
                        QString::fromLocal8Bit(e.what()));
        host.showHint(kBestFrameFailed);
        scores.clear();
    }
    const PressFrame& best = scores.isEmpty() ? frames[chooseFrame(frames, {}, photoRules(s))]
                                              : scored[chooseFrame(scored, scores, photoRules(s))];
    return {best.picture, bestFrameNote(best.offsetMs)};
}

std::optional<MadePhoto> makePhoto(CaptureHost& host, const AppSettings& s,
                                   const CaptureRequest& request)
{
    QImage grabbed;
    const QDateTime grabTime = clock().now();
    QString frameNote;
    try {
        Grabbed g = grabPicture(host, s);
        grabbed = std::move(g.picture);
        frameNote = std::move(g.note);
    } catch (const Failure&) {
        showError(kPlacementFailed);
        return std::nullopt;
    }
    if (grabbed.isNull()) {
        showError(kSystemError);
        showError(kPlacementFailed);
        return std::nullopt;
    }
    try {
        const std::optional<CropPlan> plan = planCrop(host.captureGeometry(), grabbed.size());
        if (!plan)
            throw Failure(QStringLiteral("The frame's hole lies outside the picture"));
        // The photo is cut straight from the grabbed picture.
        const QRect cut = photoCut(*plan);
        MadePhoto made;
        made.time = grabTime;
        const PhotoFacts facts{request.rosterIndex, request.rosterSubject, grabTime, stationName()};
        const auto convert = [&](const QImage& picture) {
            made.untagged = false;
            return tagged(convertPhoto(picture, s, request.extension, request.stampText), s,
                          request.extension, facts, made.untagged);
        };
        made.frameNote = frameNote;
        const FaceDetector* detector =
            FaceCheckMode(s.Face.FaceCheck) != FaceCheckMode::Off ? checkDetector() : nullptr;
        if (detector) {
            const EyeFinder* eyes = sharedEyes();
            made.check = checkPhoto(grabbed, cut, *detector, eyes, photoRules(s));
            static bool simplerTold = false;
            if (eyes && eyes->simpler() && !std::exchange(simplerTold, true))
                host.showHint(kSimplerEyes);
        }
        // Encoded once: the preview shows these bytes and they are what is
        // stored, whatever happens while a question is open.
        const QImage photo = grabbed.copy(cut);
        const std::optional<BackdropResult> backdrop = newBackdrop(photo, s);
        made.bytes = convert(backdrop ? backdrop->photo : photo);
        made.frame = grabbed;
        made.cut = cut;
        host.showPreview(made.bytes);
        if (backdrop && backdrop->verdict == BackdropVerdict::Doubtful) {
            // The doubtful result stays on screen while the operator decides.
            host.showHint(kvTr("· 提示信息：背景替换可能不准确（%1）。").arg(backdrop->reason));
            if (!askYesNo(
                    MsgIcon::Question, kNoticeTitle,
                    kvTr("背景替换可能不准确：%1。使用替换后的背景吗？").arg(backdrop->reason))) {
                made.bytes = convert(photo);
                host.showPreview(made.bytes);
                host.showHint(kBackdropKept);
            }
        } else if (backdrop && backdrop->verdict == BackdropVerdict::NoFace) {
            host.showHint(kBackdropNoFace);
        }
        return made;
    } catch (const Failure&) {
        showError(kPlacementFailed);
        return std::nullopt;
    }
}

// ---- storing ----

struct HistoryRow
{
    QString kind;
    QString place;
    QString name;
    bool backupFailed = false; // the main copy is stored, its backup is not
};

// What storing asks of the one who stores: the capture empties the
// direct-naming boxes, a cut again has none.
using ClearBoxes = std::function<void()>;

// Creates a missing folder (one level), its entry on the disk before a
// photo is stored in it.
void ensureFolder(const QString& folder)
{
    if (FolderExists(folder))
        return;
    if (!QDir().mkdir(folder))
        failFileAccess(FileTask::MakeFolder, folder, lastSystemError());
    syncFolder(QFileInfo(folder).absolutePath());
}

std::optional<HistoryRow> storeAsFile(const ClearBoxes& clearDirectBoxes, const AppSettings& s,
                                      const QByteArray& photo, const QString& fileName)
{
    const QString folder = storageFolder(s.SaveCatalogue());
    const QString backup = storageFolder(s.SaveCatalogueBackup());
    try {
        ensureFolder(folder);
    } catch (const Failure&) {
        showError(kFileStoreFailed);
        return std::nullopt;
    }

    const QString target = QDir(folder).filePath(fileName);
    const auto mayReplace = [&] {
        return askYesNo(MsgIcon::Information, kNoticeTitle,
                        kvTr("文件名为") + fileName + kvTr("的文件已存在，是否覆盖？"));
    };
    // Without the question a photo replaces its name outright; with it, a
    // file there is replaced only once the operator agreed to, even one
    // another station stored after the look (the name is then taken only if
    // still free). An empty file there is no photo (a name a power cut kept
    // from being filled) and is replaced without asking.
    Existing existing = s.OptionCover ? Existing::Refuse : Existing::Replace;
    if (s.OptionCover && holdsFile(target)) {
        if (!mayReplace()) {
            clearDirectBoxes();
            return std::nullopt;
        }
        existing = Existing::Replace;
    }

    // Each copy replaces its file only once it is complete, so a failure
    // keeps the earlier photo of that name; each is on the disk before the
    // history says it is stored.
    for (;;) {
        try {
            writeInto(photo, folder, fileName, existing, Durability::Synced);
            break;
        } catch (const Failure&) {
            if (existing == Existing::Replace || !holdsFile(target)) {
                showError(kFileStoreFailed);
                return std::nullopt;
            }
        }
        // Stored by another station since the look.
        if (!mayReplace()) {
            clearDirectBoxes();
            return std::nullopt;
        }
        existing = Existing::Replace;
    }
    HistoryRow row{kStoredAsFile, QString(), fileName};
    if (!backup.isEmpty()) {
        try {
            ensureFolder(backup);
            writeInto(photo, backup, fileName, Existing::Replace, Durability::Synced);
        } catch (const Failure&) {
            row.backupFailed = true;
        }
    }
    clearDirectBoxes();

    row.place = QDir::toNativeSeparators(QDir(folder).path());
    if (!row.place.endsWith(QDir::separator()))
        row.place += QDir::separator();
    return row;
}

// How the history names a record's photo.
QString databaseHistoryName(const AppSettings& s, const QString& recordLabel)
{
    return QStringLiteral("[T: ") + s.rDataBaseTableName + QStringLiteral("].[F: ") +
           s.PhotoSaveData[0] + QStringLiteral("].[V: ") + recordLabel + QStringLiteral("]");
}

// True when the record already holds a photo.
bool holdsPhoto(const AppSettings& s, const db::RecordSet& record)
{
    if (s.rDataBaseConnFlag == QLatin1String("D"))
        return !textOf(record.value(s.PhotoSaveData[1].trimmed())).trimmed().isEmpty();
    const QVariant v = record.value(s.PhotoSaveData[0].trimmed());
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QByteArray)
        return !v.toByteArray().trimmed().isEmpty();
    return !v.toString().trimmed().isEmpty();
}

// The pinned record alone, with its photo fields: one record read, by key.
std::unique_ptr<db::RecordSet> openPinnedRecord(db::Connection& connection, const AppSettings& s,
                                                const db::RecordKey& key)
{
    QStringList names = key.fields;
    for (const QString& f : {s.PhotoSaveData[0].trimmed(), s.PhotoSaveData[1].trimmed()}) {
        if (!names.contains(f, Qt::CaseInsensitive))
            names << f;
    }
    return db::openRecordByKey(connection, s.rDataBaseTableName, names, key);
}

std::optional<HistoryRow> storeInDatabase(HeldRoster& roster, const AppSettings& s,
                                          const QByteArray& photo, const CaptureRequest& request)
{
    db::HeldConnection& connection = roster.connection(s);
    const auto letGo = qScopeGuard([&roster] { roster.letGo(); });
    // A connection held since the last photo that fails here is opened
    // again once: the server may have restarted meanwhile.
    const auto readRecord = [&] {
        return connection.use(
            [&s] { return s.rDataBaseConnStr; },
            [&](db::Connection& c) { return openPinnedRecord(c, s, *request.record); },
            db::Reopen::Once);
    };
    std::unique_ptr<db::RecordSet> record;
    bool occupied = false;
    try {
        record = readRecord();
        occupied = s.OptionCover && holdsPhoto(s, *record);
    } catch (const Failure&) {
        showError(kDatabaseStoreFailed);
        return std::nullopt;
    }
    const auto mayReplace = [] {
        return askYesNo(MsgIcon::Information, kNoticeTitle,
                        kvTr("存放照片的数据记录已存在，是否覆盖？"));
    };
    if (occupied && !mayReplace())
        return std::nullopt;

    // Written only while the photo field holds what was looked at: a photo
    // another station stored meanwhile leads to the question, never to a
    // silent overwrite.
    const QString photoField = s.PhotoSaveData[0].trimmed();
    try {
        for (;;) {
            record->setValue(photoField, photo);
            record->setValue(s.PhotoSaveData[1].trimmed(), request.extension);
            if (!s.OptionCover) {
                record->update();
                break;
            }
            if (record->updateUnlessChanged(photoField))
                break;
            record = readRecord();
            if (holdsPhoto(s, *record) && !mayReplace())
                return std::nullopt;
        }
    } catch (const Failure&) {
        // The next photo starts on a new connection.
        connection.close();
        showError(kDatabaseStoreFailed);
        return std::nullopt;
    }
    // The history keeps where the roster is, never its password.
    return HistoryRow{kStoredInDatabase, db::maskedConnectionString(s.rDataBaseConnStr),
                      databaseHistoryName(s, request.recordLabel)};
}

bool appendHistory(db::HistoryLog& history, const HistoryRow& row, const QString& check)
{
    try {
        history.append(row.kind, row.place, row.name, clock().now(), check);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

// Stores a made photo where the request says and writes its history row;
// true when the photo is stored. `beforeStore` runs once the history is
// reserved, right before the photo is written.
bool storeAndLog(const AppSettings& s, const QByteArray& photo, const CaptureRequest& request,
                 db::HistoryLog& history, HeldRoster& roster, const QString& check,
                 const ClearBoxes& clearBoxes, const std::function<void()>& beforeStore)
{
    // The history's lock is taken before the photo is stored, so a stored
    // photo always gets its row; another program holding it past the wait
    // stops the capture. A history that cannot be opened at all does not:
    // the photo is stored and the failed row reported.
    try {
        history.reserve();
    } catch (const db::HistoryBusy&) {
        showError(kHistoryBusy);
        return false;
    } catch (const Failure&) {
        // Reported with the row, after the photo.
    }
    const auto release = qScopeGuard([&history] { history.release(); });
    if (beforeStore)
        beforeStore();

    // The history row follows only a stored photo.
    const std::optional<HistoryRow> row = fileStorage(s)
                                              ? storeAsFile(clearBoxes, s, photo, request.fileName)
                                              : storeInDatabase(roster, s, photo, request);
    if (!row)
        return false;
    const bool logged = appendHistory(history, *row, check);
    if (row->backupFailed)
        showError(kBackupFailed);
    if (!logged)
        showError(kHistoryFailed);
    return true;
}

// The record a photo in the database belongs to, by the index field when
// it is among the record's fields; otherwise as the roster finds it.
db::RecordKey indexKey(const AppSettings& s, const db::RecordSet& record)
{
    const QList<DataField> fields = s.chosenDataFields();
    if (!fields.isEmpty() && record.fieldIndex(fields[0].field) >= 0) {
        const QVariant value = record.value(fields[0].field);
        if (!value.isNull())
            return {{fields[0].field}, {value}};
    }
    db::RecordKey key = record.currentKey();
    // The photo fields change with the photo: they cannot find the record again.
    for (qsizetype i = key.fields.size() - 1; i >= 0; --i) {
        if (key.fields[i].compare(s.PhotoSaveData[0].trimmed(), Qt::CaseInsensitive) == 0 ||
            key.fields[i].compare(s.PhotoSaveData[1].trimmed(), Qt::CaseInsensitive) == 0) {
            key.fields.removeAt(i);
            key.values.removeAt(i);
        }
    }
    return key;
}

// Where a capture's photo goes, as its kept original remembers it; `record`
// is the roster's current record in database storage.
StoredTarget storedTarget(const AppSettings& s, const CaptureRequest& request,
                          const db::RecordSet* record)
{
    StoredTarget t;
    t.rosterConnection = rosterIdentityConnection(s.rDataBaseConnStr);
    t.rosterTable = s.rDataBaseTableName.trimmed();
    if (fileStorage(s)) {
        t.kind = StoredTarget::Kind::File;
        t.folder = storageFolder(s.SaveCatalogue());
        t.backup = storageFolder(s.SaveCatalogueBackup());
        t.stem = QFileInfo(request.fileName).completeBaseName();
        return t;
    }
    t.kind = StoredTarget::Kind::Database;
    t.table = s.rDataBaseTableName;
    t.photoField = s.PhotoSaveData[0].trimmed();
    t.extensionField = s.PhotoSaveData[1].trimmed();
    t.key = indexKey(s, *record);
    t.recordLabel = request.recordLabel;
    const QList<DataField> fields = s.chosenDataFields();
    if (fields.size() > 1 && record->fieldIndex(fields[1].field) >= 0) {
        t.subjectField = fields[1].field;
        t.subjectValue = record->value(fields[1].field);
    }
    return t;
}

// Keeps the capture's whole frame and where its photo went.
void keepCaptureOriginal(const AppSettings& s, const MadePhoto& photo,
                         const CaptureRequest& request, const StoredTarget& target)
{
    KeptOriginal k;
    k.hole = photo.cut;
    k.dpiX = s.PhotoWidthDPI;
    k.dpiY = s.PhotoHeightDPI;
    k.format = request.extension;
    k.stampText = request.stampText;
    k.time = photo.time;
    k.station = stationName();
    k.rosterIndex = request.rosterIndex;
    k.rosterSubject = request.rosterSubject;
    k.target = target;
    keepOriginal(photo.frame, k);
}

// Why a kept original is not cut again now.
enum class PassOver
{
    None,
    OtherRoster,
    OtherFolder,
    NewerPhoto,
    OtherPerson
};

bool inForce(const QString& folder, const AppSettings& s)
{
    const QString f = QDir::cleanPath(folder);
    for (const QString& setting : {s.SaveCatalogue(), s.SaveCatalogueBackup()}) {
        if (!setting.trimmed().isEmpty() && QDir::cleanPath(storageFolder(setting)) == f)
            return true;
    }
    return false;
}

// When the history last saw a photo stored in the record, on the station
// clock; invalid when never.
QDateTime lastStoredInRecord(const AppSettings& at, const QString& recordLabel)
{
    db::Connection c;
    c.open(db::historyConnectionString());
    db::SqlStatement q(QStringLiteral("SELECT StoreTime FROM "));
    q.name(QStringLiteral("tab_history"))
        .text(QStringLiteral(" WHERE StoreKind = "))
        .value(kStoredInDatabase)
        .text(QStringLiteral(" AND StorePlace = "))
        .value(db::maskedConnectionString(at.rDataBaseConnStr))
        .text(QStringLiteral(" AND StoreName = "))
        .value(databaseHistoryName(at, recordLabel));
    QDateTime last;
    for (auto rs = c.openRecordSet(q); !rs->eof(); rs->moveNext())
        last = qMax(last, rs->value(0).toDateTime());
    return last;
}

// Whether an original may be cut again into the place it names, with the
// settings `at` it is stored with.
PassOver passOver(const KeptOriginal& k, const AppSettings& s, const AppSettings& at,
                  const QString& extension)
{
    if (k.target.rosterConnection != rosterIdentityConnection(s.rDataBaseConnStr) ||
        k.target.rosterTable != s.rDataBaseTableName.trimmed())
        return PassOver::OtherRoster;
    if (k.target.kind == StoredTarget::Kind::File) {
        const auto allowed = [&](const QString& folder) {
            return inForce(folder, s) || folderKeptFor(k.target, folder);
        };
        if (!allowed(k.target.folder) || (!k.target.backup.isEmpty() && !allowed(k.target.backup)))
            return PassOver::OtherFolder;
        // A photo stored there after the original was kept (or last cut).
        for (const QString& ext : {k.format, extension}) {
            const QFileInfo photo(
                QDir(k.target.folder).filePath(k.target.stem + QLatin1Char('.') + ext));
            if (photo.exists() && photo.lastModified() > k.sidecarWritten)
                return PassOver::NewerPhoto;
        }
        return PassOver::None;
    }
    // Seconds, as the history keeps them.
    const QDateTime last = lastStoredInRecord(at, k.target.recordLabel);
    if (last.isValid() && last.toSecsSinceEpoch() > k.stored.toSecsSinceEpoch())
        return PassOver::NewerPhoto;
    if (!k.target.subjectField.isEmpty()) {
        db::Connection c;
        c.open(s.rDataBaseConnStr);
        const auto record =
            db::openRecordByKey(c, k.target.table, {k.target.subjectField}, k.target.key);
        if (textOf(record->value(0)) != textOf(k.target.subjectValue))
            return PassOver::OtherPerson;
    }
    return PassOver::None;
}

} // namespace

db::HeldConnection& HeldRoster::connection(const AppSettings& s)
{
    const QString binding = s.rDataBaseConnStr + QChar(0) + s.rDataBaseTableName.trimmed();
    if (binding != m_binding) {
        m_connection.close();
        m_binding = binding;
        m_file = db::planRoute(s.rDataBaseConnStr).route != db::Route::Odbc;
    }
    return m_connection;
}

void HeldRoster::letGo()
{
    if (m_file)
        m_connection.close();
}

std::optional<CropPlan> planCrop(const CaptureGeometry& g, QSize grabbed)
{
    // Everything in video-area pixels: where the control draws the grabbed
    // picture, the part of it the operator can see, and the frame's hole.
    const QRect drawn =
        livePicturePlace(g.liveRect.size(), grabbed).translated(g.liveRect.topLeft());
    const QRect visible = drawn & g.liveRect;
    const QRect hole = g.frameRect.adjusted(g.gap, g.gap, -g.gap, -g.gap);
    if (hole.isEmpty() || !visible.contains(hole))
        return std::nullopt;
    CropPlan plan;
    plan.pretreat = grabbed.width() > g.liveRect.width() || grabbed.height() > g.liveRect.height();
    QPoint workingOrigin = drawn.topLeft();
    if (plan.pretreat) {
        plan.pretreatRect = visible.translated(-drawn.topLeft());
        workingOrigin = visible.topLeft();
    }
    plan.photoRect = hole.translated(-workingOrigin);
    return plan;
}

CaptureRequest checkCaptureInput(CaptureHost& host, const AppSettings& s)
{
    CaptureRequest request;
    request.extension = formatExtension(fileStorage(s) ? s.SaveFormat() : s.PhotoSaveData[2]);
    std::optional<QString> message;
    try {
        const CaptureInput input = host.captureInput();
        message = checkInput(host, s, input, request);
        if (!message && input.rosterMode)
            noteRosterValues(host, s, request);
    } catch (const Failure&) {
        // Not one of the anticipated failures: the capture ends silently.
        return {};
    }
    if (message) {
        showError(*message);
        return {};
    }
    request.ok = true;
    return request;
}

bool runCapture(CaptureHost& host, const AppSettings& s)
{
    CaptureRequest request = checkCaptureInput(host, s);
    if (!request.ok)
        return false;
    StoredTarget target; // for the kept original
    if (fileStorage(s)) {
        target = storedTarget(s, request, nullptr);
    } else {
        // The record the photo is for is the one current at the press,
        // whatever happens to the roster's position afterwards.
        try {
            const db::RecordSet& record = currentRecord(host);
            request.record = record.currentKey();
            request.recordLabel = db::fieldText(record, 0);
            target = storedTarget(s, request, &record);
        } catch (const Failure&) {
            showError(kDatabaseStoreFailed);
            return false;
        }
    }
    const std::optional<MadePhoto> photo = makePhoto(host, s, request);
    if (!photo)
        return false;
    if (photo->check && !photo->check->passed()) {
        if (FaceCheckMode(s.Face.FaceCheck) == FaceCheckMode::Refuse) {
            showError(photo->check->refusal());
            return false;
        }
        if (!askYesNo(MsgIcon::Question, kNoticeTitle, photo->check->question()))
            return false;
    }
    const auto clearBoxes = [&] {
        host.clearDirectName();
        if (s.PhotoTextFlag == QLatin1String("T"))
            host.clearDirectText();
    };
    QStringList checked;
    if (photo->check)
        checked << photo->check->outcome();
    if (!photo->frameNote.isEmpty())
        checked << photo->frameNote;
    if (!storeAndLog(s, photo->bytes, request, host.history(), host.roster(),
                     checked.join(kvTr("，")), clearBoxes, [&] { host.playCaptureSound(); }))
        return false;
    if (photo->untagged)
        host.showHint(kMetadataNotWritten);
    // The photo is stored whatever becomes of its original; an original
    // kept for an earlier photo there goes, so it never replaces this one.
    try {
        if (!s.Archive.KeepOriginals) {
            forgetOriginal(target);
            return true;
        }
        keepCaptureOriginal(s, *photo, request, target);
    } catch (const Failure&) {
        if (s.Archive.KeepOriginals)
            host.showHint(kOriginalNotKept);
    }
    return true;
}

RecutOutcome recutOriginals(const AppSettings& s, db::HistoryLog& history,
                            const std::function<void(int done, int total)>& progress,
                            const std::function<bool()>& cancelled)
{
    RecutOutcome outcome;
    const QList<KeptOriginal> kept = keptOriginals(&outcome.unreadable);
    const QSize size(s.ProofreadFrameWidth, s.ProofreadFrameHeight);
    // One summary at the end, not a box for every photo that failed.
    HeldMessages held;
    HeldRoster roster;
    int done = 0;
    for (const KeptOriginal& k : kept) {
        if (cancelled && cancelled())
            break;
        const auto step = qScopeGuard([&] {
            if (progress)
                progress(++done, int(kept.size()));
        });
        // Stored as the capture stored it, but in today's format.
        AppSettings at = s;
        CaptureRequest request;
        request.stampText = k.stampText;
        if (k.target.kind == StoredTarget::Kind::File) {
            at.PhotoSaveFlag = QStringLiteral("F");
            at.SaveCatalogue() = k.target.folder;
            at.SaveCatalogueBackup() = k.target.backup;
            at.SavePrefix().clear();
            at.SaveSuffix().clear();
            request.extension = formatExtension(s.SaveFormat());
        } else {
            at.PhotoSaveFlag = QStringLiteral("D");
            at.rDataBaseTableName = k.target.table;
            at.PhotoSaveData[0] = k.target.photoField;
            at.PhotoSaveData[1] = k.target.extensionField;
            request.extension = formatExtension(s.PhotoSaveData[2]);
            request.record = k.target.key;
            request.recordLabel = k.target.recordLabel;
        }
        if (request.extension.isEmpty())
            request.extension = k.format;
        if (k.stampText.isEmpty())
            at.PhotoTextFlag = QStringLiteral("F");
        PassOver why = PassOver::None;
        try {
            why = passOver(k, s, at, request.extension);
        } catch (const Failure&) {
            // The record or the history cannot be read: nothing is stored.
            ++outcome.failed;
            continue;
        }
        int* passed = nullptr;
        switch (why) {
        case PassOver::None:
            break;
        case PassOver::OtherRoster:
            passed = &outcome.otherRoster;
            break;
        case PassOver::OtherFolder:
            passed = &outcome.otherFolder;
            break;
        case PassOver::NewerPhoto:
            passed = &outcome.newerPhoto;
            break;
        case PassOver::OtherPerson:
            passed = &outcome.otherPerson;
            break;
        }
        if (passed) {
            ++*passed;
            continue;
        }
        if (k.target.kind == StoredTarget::Kind::File) {
            const std::optional<QString> name =
                storedFileName(at, k.target.stem, request.extension);
            if (!name) {
                ++outcome.failed;
                continue;
            }
            request.fileName = *name;
        }
        const std::optional<QRect> cut = recutRect(k.hole, size, k.frameSize);
        if (!cut) {
            // The new size is larger than the whole frame.
            ++outcome.failed;
            continue;
        }
        QImage frame;
        try {
            frame = readPicture(k.framePath);
        } catch (const Failure&) {
        }
        if (frame.size() != k.frameSize) {
            ++outcome.unreadable;
            continue;
        }
        QByteArray photo;
        try {
            QImage picture = frame.copy(*cut);
            // Without the operator to judge, only a sure backdrop is replaced.
            if (const std::optional<BackdropResult> b = newBackdrop(picture, s)) {
                if (b->verdict == BackdropVerdict::Replaced)
                    picture = b->photo;
                else
                    ++outcome.backdropKept;
            }
            photo = convertPhoto(picture, at, request.extension, request.stampText);
        } catch (const Failure&) {
            ++outcome.failed;
            continue;
        }
        // Tagged as at its capture.
        bool untagged = false;
        photo = tagged(photo, s, request.extension,
                       {k.rosterIndex, k.rosterSubject, k.time, k.station}, untagged);
        if (untagged && !outcome.reasons.contains(kMetadataNotWrittenReason))
            outcome.reasons << kMetadataNotWrittenReason;
        if (!storeAndLog(at, photo, request, history, roster, QString(), [] {}, {})) {
            ++outcome.failed;
            continue;
        }
        ++outcome.stored;
        // The original is as new as the photo it just made.
        KeptOriginal again = k;
        again.format = request.extension;
        try {
            noteStored(again, clock().now());
        } catch (const Failure&) {
        }
    }
    outcome.reasons = held.texts() + outcome.reasons;
    return outcome;
}

QString formatExtension(const QString& formatLabel)
{
    const QString last = formatLabel.right(4);
    return last.left(qMax<qsizetype>(0, last.size() - 1)).trimmed();
}

} // namespace kelvora
