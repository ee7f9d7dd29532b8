/*
 * Checks the storage and resolution inputs gathered by the panel and writes them into the
 * AppSettings held as m_s. ConfirmStorage dispatches on the chosen kind; each check that fails
 * shows an error and returns at once, so nothing is stored unless every check passes. A success
 * writes all of that kind's settings, sets PhotoSaveFlag and EndSaveFlag and shows kStorageDone.
 * printSizeText turns the frame size and the stored resolution into centimetres.
 */
#include "settingswindow/StorageSettings.h"

#include "base/FileWriting.h"
#include "base/InputChecks.h"
#include "base/Messages.h"
#include "base/Numbers.h"
#include "base/StationFolder.h"
#include "base/Texts.h"

#include <QDir>
#include <QFileInfo>

namespace kelvora {
namespace {

const UiText kNoStorageKind{KV_T("请选择照片存放方式。")};
const UiText kNoStorageFolder{KV_T("请选择储存文件夹路径。")};
const UiText kNoFormat{KV_T("请选择文件格式。")};
const UiText kNoBackupFolder{KV_T("请选择备份文件夹路径。")};
const UiText kStorageFolderUnwritable{KV_T("储存文件夹无法写入，请重新选择。")};
const UiText kBackupFolderUnwritable{KV_T("备份文件夹无法写入，请重新选择。")};
const UiText kBackupIsStorage{KV_T("备份文件夹不能与储存文件夹相同，请重新选择。")};
const UiText kDirectNaming{KV_T("当前正在使用直接命名采集方式，操作不能完成。")};
const UiText kNoPhotoField{KV_T("请选择照片储存字段。")};
const UiText kNoExtensionField{KV_T("请选择扩展名储存字段。")};
const UiText kPrefixLabel{KV_T("文件主名前缀")};
const UiText kSuffixLabel{KV_T("文件主名后缀")};
// Prefix and suffix may have at most this many characters.
constexpr qint16 kNamePartLimit = 6;

// Existing folders by their real path (links, "..", case on Windows);
// missing ones by their spelling.
QString folderIdentity(const QString& folder)
{
    const QFileInfo info(StationFolder::absolute(folder));
    // Resolved through StationFolder::absolute first, so a relative path and its absolute form
    // compare equal.
    return info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
}

bool sameFolder(const QString& a, const QString& b)
{
#ifdef Q_OS_WIN
    // Windows paths are compared without case, others with case.
    constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif
    return folderIdentity(a).compare(folderIdentity(b), kCase) == 0;
}

// Prefix and suffix end up in file names: the length, then the characters.
bool namePartAccepted(const QString& text, const QString& label)
{
    // The length is checked on the untrimmed text, the characters on the trimmed text.
    return CheckTextLength(text, kNamePartLimit, label, LengthMode::AtMost) &&
           CheckFileNameChars(text.trimmed(), label);
}

} // namespace

QString extensionWithDot(const QString& format)
{
    // Drops the last character, keeps the last four and trims: "abc(*.jpg)" gives ".jpg". An empty
    // format stays empty because nothing is chopped.
    return format.chopped(qMin<qsizetype>(1, format.size())).right(4).trimmed();
}

bool folderTakesPhotos(const QString& folder)
{
    const QFileInfo info(StationFolder::absolute(folder));
    // An existing path must be a directory that takes files; a missing folder passes when its
    // parent directory does.
    if (info.exists())
        return info.isDir() && folderTakesFiles(info.absoluteFilePath());
    const QFileInfo parent(info.absolutePath());
    return parent.isDir() && folderTakesFiles(parent.absoluteFilePath());
}

StorageOutcome StorageSettings::ConfirmStorage(StorageKind kind, const FileStorageInput& files,
                                               const DatabaseStorageInput& database)
{
    switch (kind) {
    case StorageKind::Files:
        return confirmFiles(files);
    case StorageKind::Database:
        return confirmDatabase(database) ? StorageOutcome::Stored : StorageOutcome::Refused;
    case StorageKind::None:
        break;
    }
    // Reached only for StorageKind::None.
    showError(kNoStorageKind);
    return StorageOutcome::Refused;
}

StorageOutcome StorageSettings::confirmFiles(const FileStorageInput& in)
{
    // A folder of blanks names no folder.
    if (in.folder.trimmed().isEmpty()) {
        showError(kNoStorageFolder);
        return StorageOutcome::Refused;
    }
    // Checked without trimming, unlike the folders.
    if (in.format.isEmpty()) {
        showError(kNoFormat);
        return StorageOutcome::Refused;
    }
    if (in.backupChecked && in.backup.trimmed().isEmpty()) {
        showError(kNoBackupFolder);
        return StorageOutcome::Refused;
    }
    // Distinct outcomes let the panel clear and focus the refused box.
    if (in.prefixChecked && !namePartAccepted(in.prefix, kPrefixLabel))
        return StorageOutcome::PrefixRefused;
    if (in.suffixChecked && !namePartAccepted(in.suffix, kSuffixLabel))
        return StorageOutcome::SuffixRefused;

    // Found out here rather than at the first capture.
    const QString folder = in.folder.trimmed();
    // An unchecked backup is stored as empty, whatever its box holds.
    const QString backup = in.backupChecked ? in.backup.trimmed() : QString();
    if (!folderTakesPhotos(folder)) {
        showError(kStorageFolderUnwritable);
        return StorageOutcome::Refused;
    }
    if (!backup.isEmpty()) {
        // A copy in the same folder would only overwrite the photo itself.
        if (sameFolder(folder, backup)) {
            showError(kBackupIsStorage);
            return StorageOutcome::Refused;
        }
        if (!folderTakesPhotos(backup)) {
            showError(kBackupFolderUnwritable);
            return StorageOutcome::Refused;
        }
    }

    // Every file setting is written trimmed; an unchecked prefix or suffix is stored as empty.
    m_s.SaveCatalogue() = folder;
    m_s.SaveFormat() = in.format.trimmed();
    m_s.SaveCatalogueBackup() = backup;
    m_s.SavePrefix() = in.prefixChecked ? in.prefix.trimmed() : QString();
    m_s.SaveSuffix() = in.suffixChecked ? in.suffix.trimmed() : QString();
    m_s.PhotoSaveFlag = QStringLiteral("F");
    // The stored extension follows the format just stored.
    m_s.PhotoSaveFileLastName = extensionWithDot(m_s.SaveFormat());
    m_s.EndSaveFlag = true;
    showNotice(kStorageDone);
    return StorageOutcome::Stored;
}

bool StorageSettings::confirmDatabase(const DatabaseStorageInput& in)
{
    // False while the database option is disabled.
    if (!in.available) {
        showError(kDirectNaming);
        return false;
    }
    for (const auto& [value, message] :
         {std::pair{in.photoField, kNoPhotoField}, std::pair{in.extensionField, kNoExtensionField},
          std::pair{in.format, kNoFormat}}) {
        // An empty photo field, extension field or format is refused, in that order, with the
        // first message found.
        if (value.isEmpty()) {
            showError(message);
            return false;
        }
    }
    // Stored in the order the panel reads them back: photo field, extension field, format.
    m_s.PhotoSaveData = {in.photoField.trimmed(), in.extensionField.trimmed(), in.format.trimmed()};
    m_s.PhotoSaveFlag = QStringLiteral("D");
    m_s.EndSaveFlag = true;
    showNotice(kStorageDone);
    return true;
}

bool StorageSettings::confirmResolution(const QString& horizontal, const QString& vertical)
{
    // Each DPI must lie from 1 up to its stored maximum; both are checked before either is stored.
    if (!CheckNumberRange(horizontal, m_s.PhotoWidthDPIMax, 1, kvTr("横向打印精度")) ||
        !CheckNumberRange(vertical, m_s.PhotoHeightDPIMax, 1, kvTr("纵向打印精度")))
        return false;
    m_s.PhotoWidthDPI = qint16(roundHalfEven(leadingNumber(horizontal)));
    m_s.PhotoHeightDPI = qint16(roundHalfEven(leadingNumber(vertical)));
    showNotice(kResolutionDone);
    return true;
}

QString StorageSettings::printSizeText() const
{
    // A zero or negative resolution gives an empty text instead of a division by it.
    if (m_s.PhotoWidthDPI <= 0 || m_s.PhotoHeightDPI <= 0)
        return {};
    const auto cm = [](int pixels, int dpi) {
        // Pixels over dots per inch, times 2.54: 354 pixels at 300 DPI gives "3.00".
        return QString::number(pixels * 2.54 / dpi, 'f', 2);
    };
    return cm(m_s.ProofreadFrameWidth, m_s.PhotoWidthDPI) + QStringLiteral(" × ") +
           cm(m_s.ProofreadFrameHeight, m_s.PhotoHeightDPI) + kvTr(" 厘米");
}

} // namespace kelvora
