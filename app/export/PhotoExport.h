#pragma once

#include "base/Texts.h"
#include "datasource/RecordSet.h"
#include "datasource/SafeSql.h"
#include "export/GradingRules.h"
#include "settings/AppSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kelvora {

inline const UiText kNoExportFolder{KV_T("请选择导出文件夹路径。")};
inline const UiText kRulesNotConfirmed{KV_T("照片分级导出规则还未设置完成。")};
inline const UiText kStorageNotDone{KV_T("照片存放设置未完成，无法导出文件。")};
inline const UiText kNoStoredPhotos{KV_T("储存文件夹中无符合条件的照片文件，请确认。")};
inline const UiText kFilesTooShort{KV_T(
    "系统检测到储存文件夹中有文件不能适应照片分级导出规则（即照片分级导出规则关键字总字符数大于文"
    "件主名总字符数），请检查后重新导出。")};
inline const UiText kMainNameNotConfirmed{KV_T("由数据库导出照片文件主名还未设置完成。")};
inline const UiText kNoDatabasePhotos{KV_T("数据库中无照片记录，请确认。")};
inline const UiText kRecordsTooShort{KV_T(
    "系统检测到储存文件夹中有文件不能适应照片分级导出规则（即照片分级导出规则关键字总字符数大于照"
    "片文件主名总字符数），请检查后重新导出。")};
inline const UiText kFileExportFailed{KV_T("导出未成功，文件读取或写入错误。")};
inline const UiText kDatabaseExportFailed{
    KV_T("导出未成功，数据库读取或写入错误异或文件写入错误。")};
inline const UiText kPhotoExportDone{KV_T("已成功导出照片文件。")};
// The second line of kPhotoExportDone when photos were passed over.
inline const UiText kOtherFormatsLeftOut{
    KV_T("储存文件夹中另有%1张其他格式的照片未导出（只导出扩展名为%2的文件）。")};
inline const UiText kNoExtensionLeftOut{KV_T("数据库中另有%1条照片记录未导出（扩展名字段为空）。")};
inline const UiText kMainNameEmpty{KV_T("由数据库导出照片文件主名为空，请正确选择。")};
inline const UiText kMainNameDone{KV_T("已成功对由数据库导出照片文件主名进行设置。")};
inline const UiText kChooseExportFolder{KV_T("请选择导出文件夹")};

class FolderMaker;

// The names (without folder) of the files directly in folder whose last
// three characters are suffix, case and all, in the order the file system
// lists them.
QStringList ListFilesByExtension(const QString& folder, const QString& suffix);

// True when the shortest name has fewer than minimum characters.
bool AnyNameShorterThan(const QStringList& names, int minimum);

// The folder, ending with "/", that a graded export puts fileName in: one
// level under exportFolder for each rule, named by the rule's key, made
// when it is missing (once per run when `made` remembers them). Throws
// Failure when a key would not name a folder of its own inside the export
// folder (empty, "." or "..") or a level cannot be made.
QString GradedTargetFolder(const QString& exportFolder, const QString& fileName,
                           const GradingRules& rules, FolderMaker* made = nullptr);

// What the database export reads: the photo field, the fields of the main
// name in order, and the extension field.
struct PhotoQueryParts
{
    QString photoField;
    QStringList mainNameFields;
    QString extensionField;
    // The index and subject fields a photo's metadata is completed from;
    // empty when the photos are exported as they are.
    QString indexField;
    QString subjectField;
};
// Throws Failure when a label of the choice names no data field.
PhotoQueryParts BuildPhotoQueryParts(const AppSettings& s, const QString& mainNameChoice);

// What the export group holds when "导出" is pressed.
struct ExportRequest
{
    QString folder; // the box "导出文件夹："
    bool graded = false;
    bool rulesConfirmed = false;
    GradingRules rules;
    bool mainNameConfirmed = false;
    QString mainNameChoice;
};

// How a run ended: the photos written, and the one that failed, if any.
struct PhotoExportResult
{
    qsizetype exported = 0;
    std::optional<QString> failed;
};

// One export, checked and ready: the photos to write and where they go.
// prepare() and report() talk to the operator; run() does not, and may run
// on a thread of its own.
class PhotoExport
{
public:
    // The checks before anything is written, each with its message; none
    // when the export stops. Makes the export folder when it is missing.
    static std::optional<PhotoExport> prepare(const AppSettings& s, const ExportRequest& request);

    qsizetype count() const { return m_names.size(); }
    const QString& folder() const { return m_folder; }

    // Writes the photos in order; stops at the first that fails. progress
    // gets the number written after each photo.
    PhotoExportResult run(const std::function<void(qsizetype done)>& progress = {}) const;

    // The closing message of a run.
    void report(const PhotoExportResult& result) const;

private:
    enum class Source
    {
        Files,
        Database
    };
    // How a database export finds each photo's row again.
    enum class RowsBy
    {
        Key,      // the primary key
        Identity, // the row identity the engine keeps
        Walk      // the rows of one query, walked in order
    };
    class PhotoReader;
    PhotoExport() = default;
    bool listFiles(const AppSettings& s);
    bool readRecords(const AppSettings& s, const QString& mainNameChoice);
    // The rows with an extension: their main-name fields, led by the primary
    // key or (withIdentity) the row identity, with the photo when asked.
    db::SqlStatement rowsQuery(bool withPhoto, bool withIdentity) const;
    bool namesFitRules(const QString& refusal) const;
    QString targetFolder(const QString& name, FolderMaker& made) const;

    Source m_source = Source::Files;
    QString m_folder;
    bool m_graded = false;
    bool m_tags = true; // JPEGs leave with their metadata completed
    GradingRules m_rules;
    QStringList m_names;
    // Photos the export passes over: in another format, or without extension.
    qsizetype m_leftOut = 0;
    // From files: where they are, and the format taken.
    QString m_storageFolder;
    QString m_exportedFormat;
    // From the database: each photo's record, read one at a time.
    RowsBy m_rowsBy = RowsBy::Key;
    QStringList m_primaryKey;
    db::RowIdentity m_identity;
    QList<db::RecordKey> m_keys;
    QString m_connStr;
    QString m_table;
    PhotoQueryParts m_parts;
};

// prepare(), run() and report() in one go, on this thread.
void exportPhotos(const AppSettings& s, const ExportRequest& request,
                  const std::function<void(qsizetype done)>& progress = {});

} // namespace kelvora
