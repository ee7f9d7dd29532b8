#include "CapturePipeline.h"

#include "AppSettings.h"
#include "BinaryFile.h"
#include "ConnectionString.h"
#include "Database.h"
#include "Environment.h"
#include "Failure.h"
#include "ImageFiles.h"
#include "InputChecks.h"
#include "Numbers.h"
#include "OperatorDialogs.h"
#include "OwnDatabases.h"
#include "PhotoConverter.h"
#include "RecordSet.h"
#include "SafeSql.h"
#include "StationFolder.h"
#include "WorkingFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace kelvora {
namespace {

const QString kFileNameLabel = QStringLiteral("文件主名");
const QString kPlacementFailed = QStringLiteral("请确认捕捉对校框所处位置。");
const QString kSystemError = QStringLiteral("系统出错，请咨询开发人员。");
const QString kFileStoreFailed = QStringLiteral("捕捉拍照未成功，文件读取或写入错误。");
const QString kDatabaseStoreFailed = QStringLiteral("捕捉拍照未成功，数据库读取或写入错误。");
const QString kHistoryFailed = QStringLiteral("历史记录数据库读取或写入错误。");

bool fileStorage()
{
    return settings().PhotoSaveFlag == QLatin1String("F");
}

bool stampOn()
{
    return settings().PhotoTextFlag != QLatin1String("F");
}

// The field shown under a display label; the trailing empty row names none.
// A label that names no field ends the capture without a message.
QString fieldOfLabel(const QString& label)
{
    for (const DataField& f : settings().DataFieldTable) {
        if (!f.field.isEmpty() && f.label == label)
            return f.field;
    }
    throw Failure(QStringLiteral("No data field has the display label ") + label);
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

// The message of the first failing check, or nothing when the input may be used.
std::optional<QString> checkInput(CaptureHost& host, const CaptureInput& in, CaptureRequest& out)
{
    const AppSettings& s = settings();
    if (!s.EndSaveFlag)
        return QStringLiteral("请确认照片存放设置是否正确。");

    if (!in.rosterMode) {
        const QString name = in.directName.trimmed();
        if (name.isEmpty()) {
            host.clearDirectName();
            return QStringLiteral("文件主名为空请正确填写。");
        }
        if (!CheckFileNameChars(in.directName, kFileNameLabel)) {
            host.clearDirectName();
            return QStringLiteral("请确认文件主名填写是否正确。");
        }
        out.fileMainName = name;
        if (stampOn()) {
            out.stampText = in.directText.trimmed();
            if (out.stampText.isEmpty()) {
                host.clearDirectText();
                return QStringLiteral("插入文字内容为空请正确填写。");
            }
        }
        return std::nullopt;
    }

    if (fileStorage()) {
        if (in.fileNameChoice.isEmpty())
            return QStringLiteral("请正确选择文件主名。");
        const db::RecordSet& record = currentRecord(host);
        QString name;
        for (const QString& part : in.fileNameChoice.split(QLatin1Char('*')))
            name += textOf(record.value(fieldOfLabel(part.trimmed())));
        if (name.trimmed().isEmpty())
            return QStringLiteral("文件主名为空请对数据库中数据进行确认。");
        if (!CheckFileNameChars(name, kFileNameLabel))
            return QStringLiteral("文件主名填写有误请对数据库中数据进行确认。");
        out.fileMainName = name;
    } else {
        for (const QString& setting : s.PhotoSaveData) {
            if (setting.trimmed().isEmpty())
                return QStringLiteral("请确认照片存放至数据库中的各项设置是否正确。");
        }
    }

    if (!stampOn())
        return std::nullopt;
    switch (in.stampSource) {
    case CaptureInput::StampSource::Custom:
        out.stampText = in.customStampText.trimmed();
        if (out.stampText.isEmpty()) {
            host.clearCustomStampText();
            return QStringLiteral("插入文字(自定义内容)为空请正确填写。");
        }
        break;
    case CaptureInput::StampSource::Label:
        if (in.stampLabel.isEmpty())
            return QStringLiteral("请正确选择插入文字(从显示标签得到)中的文字内容。");
        out.stampText = textOf(currentRecord(host).value(fieldOfLabel(in.stampLabel))).trimmed();
        if (out.stampText.isEmpty())
            return QStringLiteral("插入文字内容为空请对数据库中数据进行确认。");
        break;
    case CaptureInput::StampSource::None:
        break;
    }
    return std::nullopt;
}

// ---- crop arithmetic ----
//
// The layout is kept in pixels. Measured in twips every position is a whole
// number of pixels times the twips-per-pixel factor, and the conversion back
// divides by the same factor, so whole pixels come back unchanged at any
// screen resolution. The one fraction is the half pixel left by centring a
// picture whose size differs from the area's by an odd number: it is kept
// (the sums below run in half pixels) and rounded half to even, as the
// conversion rounds.

// The nearest whole pixel to a length in half pixels, halves to even.
int halvesToPixels(int halves)
{
    const int below = (halves - (halves & 1)) / 2;
    if ((halves & 1) == 0)
        return below;
    return below % 2 == 0 ? below : below + 1;
}

// Positions of the photo are held in 16 bits.
bool fits16(int v)
{
    return v >= -32768 && v <= 32767;
}

struct AxisPlan
{
    bool cut = false; // the grabbed picture is larger than the live picture
    int cutStart = 0;
    int cutLength = 0;
    int photoStart = 0;
    int photoLength = 0;
};

// One axis. The grabbed picture is taken as centred in the video area; the
// working picture lies under the live picture when it is at least as large,
// otherwise centred in the area.
std::optional<AxisPlan> planAxis(int area, int liveStart, int liveLength, int picture,
                                 int frameStart, int frameLength, int gap)
{
    AxisPlan a;
    const int pictureStart2 = area - picture; // twice the centred picture's start
    a.cut = picture > liveLength;
    if (a.cut) {
        a.cutStart = halvesToPixels(2 * liveStart - pictureStart2);
        a.cutLength = liveLength;
        // The clip fails like the photo's when it reaches outside the picture.
        if (a.cutStart < 0 || a.cutStart + a.cutLength > picture)
            return std::nullopt;
    } else {
        a.cutLength = picture;
    }
    const bool smaller = picture < liveLength;
    const int workStart2 = smaller ? pictureStart2 : 2 * liveStart;
    const int workLength = smaller ? picture : liveLength;
    a.photoStart = halvesToPixels(2 * (frameStart + gap) - workStart2);
    a.photoLength = frameLength - 2 * gap;
    if (!fits16(a.photoStart) || !fits16(a.photoLength))
        return std::nullopt;
    if (a.photoStart < 0 || a.photoLength <= 0 || a.photoStart + a.photoLength > workLength)
        return std::nullopt;
    return a;
}

// ---- making the photo ----

QString tmpFile(const QString& name)
{
    return StationFolder::tmp() + QLatin1Char('/') + name;
}

// The stored photo's path, or empty when the failure has been shown.
QString makePhoto(CaptureHost& host, const QString& extension, const QString& stampText)
{
    const AppSettings& s = settings();
    const QString grabbedPath = tmpFile(kGrabbedFrameName);
    try {
        host.saveFrame(grabbedPath);
    } catch (...) {
        showError(kPlacementFailed);
        return {};
    }
    QImage grabbed;
    try {
        grabbed = readPicture(grabbedPath);
    } catch (...) {
        showError(kSystemError);
        showError(kPlacementFailed);
        return {};
    }
    try {
        const std::optional<CropPlan> plan = planCrop(host.captureGeometry(), grabbed.size());
        if (!plan)
            throw Failure(QStringLiteral("The frame's hole lies outside the picture"));
        QImage working = grabbed;
        if (plan->pretreat) {
            working = grabbed.copy(plan->pretreatRect);
            writeBitmap(working, tmpFile(kPretreatedName));
        }
        writeBitmap(working.copy(plan->photoRect),
                    tmpFile(kPhotoBitmapName + QStringLiteral(".bmp")));

        PhotoConverter c;
        c.setSourceFolder(StationFolder::tmp());
        c.setSourceName(kPhotoBitmapName);
        c.setSourceFormat(QStringLiteral("bmp"));
        c.setTargetFolder(c.SourceFolder());
        c.setTargetName(kPhotoResultName);
        c.setTargetFormat(extension);
        c.setDpiX(s.PhotoWidthDPI);
        c.setDpiY(s.PhotoHeightDPI);
        if (s.PhotoTextFlag == QLatin1String("T")) {
            c.setStampText(stampText);
            c.setStampFontName(s.PhotoTextFontName);
            c.setStampFontSize(QString::number(s.PhotoTextFontSize));
            c.setStampBold(s.PhotoTextFontBold);
            c.setStampItalic(s.PhotoTextFontItalic);
            c.setStampUnderline(s.PhotoTextFontUnderline);
            c.setStampStrikethrough(s.PhotoTextFontStrikethru);
            c.setStampColor(quint32(s.PhotoTextFontColor));
            c.setStampLeft(s.PhotoTextLeft);
            c.setStampTop(s.PhotoTextTop);
            c.setStampTransparency(stampTransparency(s.PhotoTextTrans));
            c.DrawStamp();
        }
        c.ConvertPhoto();
        const QString result = c.targetPath();
        host.showPreview(result);
        return result;
    } catch (...) {
        showError(kPlacementFailed);
        return {};
    }
}

// ---- storing ----

struct HistoryRow
{
    QString kind;
    QString place;
    QString name;
};

void clearDirectBoxes(CaptureHost& host)
{
    host.clearDirectName();
    if (settings().PhotoTextFlag == QLatin1String("T"))
        host.clearDirectText();
}

// Creates a missing folder (one level).
void ensureFolder(const QString& folder)
{
    if (!FolderExists(folder) && !QDir().mkdir(folder))
        throw Failure(QStringLiteral("Path/File access error: ") + folder, 75);
}

std::optional<HistoryRow> storeAsFile(CaptureHost& host, const QString& photo,
                                      const QString& mainName, const QString& extension)
{
    AppSettings& s = settings();
    const QString folder = s.SaveCatalogue().trimmed();
    const QString backup = s.SaveCatalogueBackup().trimmed();
    try {
        ensureFolder(folder);
        if (!backup.isEmpty())
            ensureFolder(backup);
    } catch (...) {
        showError(kFileStoreFailed);
        return std::nullopt;
    }

    const QString fileName = s.SavePrefix().trimmed() + mainName + s.SaveSuffix().trimmed() +
                             QLatin1Char('.') + extension;
    const QString target = QDir(folder).filePath(fileName);
    if (s.OptionCover && QFileInfo::exists(target) &&
        !askYesNo(MsgIcon::Information, kNoticeTitle,
                  QStringLiteral("文件名为") + fileName +
                      QStringLiteral("的文件已存在，是否覆盖？"))) {
        clearDirectBoxes(host);
        return std::nullopt;
    }

    // Each copy replaces its file only once it is complete, so a failure
    // keeps the earlier photo of that name.
    try {
        const QByteArray bytes = db::loadBinaryFile(photo);
        db::saveBinaryFile(target, bytes);
        if (!backup.isEmpty())
            db::saveBinaryFile(QDir(backup).filePath(fileName), bytes);
    } catch (...) {
        showError(kFileStoreFailed);
        return std::nullopt;
    }
    clearDirectBoxes(host);

    QString place = QDir::toNativeSeparators(QDir(folder).path());
    if (!place.endsWith(QDir::separator()))
        place += QDir::separator();
    return HistoryRow{QStringLiteral("储存为文件"), place, fileName};
}

// True when the record already holds a photo.
bool holdsPhoto(const db::RecordSet& record)
{
    const AppSettings& s = settings();
    if (s.rDataBaseConnFlag == QLatin1String("D"))
        return !textOf(record.value(s.PhotoSaveData[1].trimmed())).trimmed().isEmpty();
    const QVariant v = record.value(s.PhotoSaveData[0].trimmed());
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QByteArray)
        return !v.toByteArray().trimmed().isEmpty();
    return !v.toString().trimmed().isEmpty();
}

std::optional<HistoryRow> storeInDatabase(CaptureHost& host, const QString& photo,
                                          const QString& extension)
{
    const AppSettings& s = settings();
    db::RecordSet* record = nullptr;
    QByteArray bytes;
    bool occupied = false;
    try {
        bytes = db::loadBinaryFile(photo);
        record = &currentRecord(host);
        occupied = s.OptionCover && holdsPhoto(*record);
    } catch (...) {
        showError(kDatabaseStoreFailed);
        return std::nullopt;
    }
    if (occupied && !askYesNo(MsgIcon::Information, kNoticeTitle,
                              QStringLiteral("存放照片的数据记录已存在，是否覆盖？")))
        return std::nullopt;

    QString firstValue;
    try {
        record->setValue(s.PhotoSaveData[0].trimmed(), bytes);
        record->setValue(s.PhotoSaveData[1].trimmed(), extension);
        record->update();
        firstValue = textOf(record->value(0));
    } catch (...) {
        // A refused edit must not stay pending: moving on would write it again.
        if (record->editing())
            record->cancelUpdate();
        showError(kDatabaseStoreFailed);
        return std::nullopt;
    }
    // The history keeps where the roster is, never its password.
    return HistoryRow{
        QStringLiteral("储存至数据库"), db::maskedConnectionString(s.rDataBaseConnStr),
        QStringLiteral("[T: ") + s.rDataBaseTableName + QStringLiteral("].[F: ") +
            s.PhotoSaveData[0] + QStringLiteral("].[V: ") + firstValue + QStringLiteral("]")};
}

bool appendHistory(const HistoryRow& row)
{
    try {
        db::Connection connection;
        connection.open(db::historyConnectionString());
        db::SqlStatement insert(QStringLiteral("INSERT INTO "));
        insert.name(QStringLiteral("tab_history"))
            .text(QStringLiteral(" VALUES ("))
            .value(row.kind)
            .text(QStringLiteral(", "))
            .value(row.place)
            .text(QStringLiteral(", "))
            .value(row.name)
            .text(QStringLiteral(", "))
            .value(clock().now())
            .text(QStringLiteral(")"));
        connection.execute(insert);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

std::optional<CropPlan> planCrop(const CaptureGeometry& g, QSize grabbed)
{
    const QRect& v = g.liveRect;
    const QRect& f = g.frameRect;
    const auto x = planAxis(g.videoArea.width(), v.left(), v.width(), grabbed.width(), f.left(),
                            f.width(), g.gap);
    const auto y = planAxis(g.videoArea.height(), v.top(), v.height(), grabbed.height(), f.top(),
                            f.height(), g.gap);
    if (!x || !y)
        return std::nullopt;
    CropPlan plan;
    plan.pretreat = x->cut || y->cut;
    if (plan.pretreat)
        plan.pretreatRect = QRect(x->cutStart, y->cutStart, x->cutLength, y->cutLength);
    plan.photoRect = QRect(x->photoStart, y->photoStart, x->photoLength, y->photoLength);
    return plan;
}

CaptureRequest checkCaptureInput(CaptureHost& host)
{
    CaptureRequest request;
    std::optional<QString> message;
    try {
        message = checkInput(host, host.captureInput(), request);
    } catch (...) {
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

void runCapture(CaptureHost& host)
{
    const CaptureRequest request = checkCaptureInput(host);
    if (!request.ok)
        return;
    AppSettings& s = settings();
    const bool toFile = fileStorage();
    const QString extension = formatExtension(toFile ? s.SaveFormat() : s.PhotoSaveData[2]);
    const QString photo = makePhoto(host, extension, request.stampText);
    if (photo.isEmpty())
        return;
    host.playCaptureSound();

    // The history row follows only a stored photo.
    const std::optional<HistoryRow> row =
        toFile ? storeAsFile(host, photo, request.fileMainName, extension)
               : storeInDatabase(host, photo, extension);
    if (row && !appendHistory(*row))
        showError(kHistoryFailed);
}

QString formatExtension(const QString& formatLabel)
{
    const QString last = formatLabel.right(4);
    return last.left(qMax<qsizetype>(0, last.size() - 1)).trimmed();
}

qint32 stampTransparency(qint16 photoTextTrans)
{
    return qint32(roundHalfEven(double(photoTextTrans) * 2.55));
}

} // namespace kelvora
