#pragma once

#include "base/Texts.h"
#include "settings/AppSettings.h"

#include <QString>

#include <array>

namespace kelvora {

// The photo storage and print settings of the tab "照片管理" without its
// widgets: the storage "完成" with its checks, the resolution "完成" and the
// print size shown beside the photo size.

inline const UiText kStorageDone{KV_T("照片存放设置完成。")};
inline const UiText kResolutionDone{KV_T("已成功对照片打印分辨率进行设置。")};
inline const UiText kResolutionHelp{
    KV_T("（1）提示：如果捕捉对校框设置为常用制式格式，请在此为其设置正确的打印分辨率；\r"
         "（2）提示：打印分辨率设置对“.gif”格式无效【gif格式打印分辨率为96*96DPI】。")};
inline const UiText kPhotoSizeHelp{
    KV_T("提示：照片尺寸即捕捉对校框尺寸。\r"
         "如需更改请点击“视频源设置”后，更改捕捉对校框的宽度与高度。")};
inline const UiText kStorageFolderTitle{KV_T("请选择储存文件夹")};
inline const UiText kBackupFolderTitle{KV_T("请选择备份文件夹")};

// The storage kind the panel has selected.
enum class StorageKind
{
    None,
    Files,
    Database
};

// The file panel as the operator left it; an unchecked box is empty.
struct FileStorageInput
{
    QString folder;
    QString format; // empty when the list has no selection
    bool backupChecked = false;
    QString backup;
    bool prefixChecked = false;
    QString prefix;
    bool suffixChecked = false;
    QString suffix;
};

// The database panel; `available` is false in direct-naming mode.
struct DatabaseStorageInput
{
    bool available = true;
    QString photoField;
    QString extensionField;
    QString format;
};

enum class StorageOutcome
{
    Stored,
    Refused,
    // Refused, and the box failed its check: the panel empties it.
    PrefixRefused,
    SuffixRefused
};

class StorageSettings
{
public:
    explicit StorageSettings(AppSettings& s) : m_s(s) {}

    // The storage "完成": every check in order, each showing its message and
    // ending the action; on success the settings, EndSaveFlag and the notice.
    StorageOutcome ConfirmStorage(StorageKind kind, const FileStorageInput& files,
                                  const DatabaseStorageInput& database);
    // The resolution "完成"; false when a range check refused it.
    bool confirmResolution(const QString& horizontal, const QString& vertical);

    // "2.50 × 3.50 厘米": the photo printed at the stored resolution; empty
    // while a resolution is not positive.
    QString printSizeText() const;

private:
    StorageOutcome confirmFiles(const FileStorageInput& in);
    bool confirmDatabase(const DatabaseStorageInput& in);

    AppSettings& m_s;
};

// ".jpg" from "JPEG 文件交换格式(*.jpg)": the four characters before the last.
QString extensionWithDot(const QString& format);

// True when photos can be written into the folder (relative folders lie in
// the station folder): it exists and takes a file, or it is missing and the
// folder it would be made in takes one (the capture creates one level).
bool folderTakesPhotos(const QString& folder);

} // namespace kelvora
