#pragma once

#include "base/Texts.h"
#include "settings/AppSettings.h"

#include <QString>
#include <QStringList>

namespace kelvora {

inline const UiText kImportDialogTitle{KV_T("请选择所需导入的配置文件")};
inline const UiText kImportDone{KV_T("已成功导入配置文件。")};
inline const UiText kImportFailed{KV_T("导入配置文件失败。")};
inline const UiText kProfileDecipherFailed{KV_T("解密配置文件失败。")};
inline const UiText kProfileKeyMissing{KV_T("配置文件中重要键丢失。")};
inline const UiText kProfileValueWrong{KV_T("配置文件中键值不符。")};
inline const UiText kProfileNoVideoDevice{
    KV_T("系统未检测到视频设备，请确认视频设备安装是否正确。")};
inline const UiText kProfileRosterUnreachable{
    KV_T("以配置文件中所记录的数据库连接信息连接数据库失败。")};
inline const UiText kProfileFieldsMismatch{
    KV_T("配置文件中所记录的数据字段与现有数据库表结构不符。")};
// The keys of the connection's password that a profile left out, as the
// last session writes them; profiles for other stations never have it.
inline const QString kPasswordLeftOutKey = QStringLiteral("rDataBaseConnSecret");
inline const UiText kProfilePhotoFieldsMismatch{
    KV_T("配置文件中所记录的照片储存字段与现有数据库表结构不符。")};
QString profileVideoWidthMessage(qint16 width);
QString profileVideoHeightMessage(qint16 height);
QString profileIndexTypeMessage(const QString& table, const QString& field);
QString profileIndexDuplicatesMessage(const QString& table, const QString& field);
QString profileIndexEmptyMessage(const QString& table, const QString& field);
QString profileStorageFolderMessage(const QString& folder);
QString profileBackupFolderMessage(const QString& folder);
QString profileExportFolderMessage(const QString& folder);

// Results of the import's helper checks; the values are the checks' codes.
enum class RosterOpen : qint16
{
    Opened = 0,
    Failed = 1,
};
enum class ColumnsCheck : qint16
{
    AllPresent = 0,
    Failed = 1,
    Missing = 2,
};
enum class IndexCheck : qint16
{
    Clean = 0,
    Failed = 1,
    Duplicates = 2,
    EmptyValues = 3,
};
enum class FoldersCheck : qint16
{
    Exist = 0,
    FirstMissing = 1,
    SecondMissing = 2,
};

// Opens a record set on every row of the table; the name is quoted.
RosterOpen TryOpenRoster(const QString& table, const QString& connStr, const QString& connFlag);
// Every wanted name is a whole column name of the table, compared exactly.
ColumnsCheck CheckColumnsExist(const QString& connStr, const QString& table,
                               const QStringList& wanted);
// The index column's values: distinct, text, never empty. A refused query
// has shown the source's errors.
IndexCheck CheckIndexField(const QString& connStr, const QString& table, const QString& connFlag,
                           const QString& field);
// The first folder must exist and take files as photos are written, and the
// second too unless it is "none".
FoldersCheck CheckFolders(const QString& first, const QString& second);

// What an import asks of the station around it.
class ProfileImportHost
{
public:
    virtual ~ProfileImportHost() = default;
    // Progress of the two phases (bar 0 completeness, bar 1 applicability).
    virtual void progress(int /*bar*/, int /*value*/) {}
    // The video test with the profile's sizes.
    virtual VideoTest testVideo(qint16 width, qint16 height) = 0;
    // A refused check's message; by default its box.
    virtual void report(const QString& text);
    // False when the profile library's own boxes are unwanted too.
    virtual bool showsLibraryMessages() const { return true; }
    // The roster's connection string as the checks and the settings take it:
    // the profile's own, unless the host puts back the password left out
    // under `leftOut` (the names of its keys).
    virtual QString rosterConnection(const QString& inProfile, const QStringList& leftOut);
    // A storage, backup or export folder failed its check: true when the
    // import goes on with the folder the settings hold now (the host keeps
    // the refusal), false when it refuses the profile.
    virtual bool takesFactoryFolder(const QString& /*refusal*/) { return false; }
    // The video size failed its test, or the roster is out of reach or no
    // longer holds the fields and index the profile chose: true
    // when the import goes on without it (the video size the settings hold
    // now, no roster bound; the host keeps the refusal), false when it
    // refuses the profile.
    virtual bool goesWithout(const QString& /*refusal*/) { return false; }
    // The console's capture-mode switch; without a console the buttons'
    // states change as the switch changes them.
    virtual void switchCaptureMode(AppSettings& s, bool roster);
};

// The import of a settings profile: deciphers it into tmp, checks it key by
// key and then against the station, and only then applies it. The first
// failed check shows its message and leaves the settings as they were.
class ProfileImport
{
public:
    ProfileImport(AppSettings& s, ProfileImportHost& host) : m_s(s), m_host(host) {}

    // True when the profile was applied.
    bool run(const QString& sourceFile);
    bool succeeded() const { return m_succeeded; }

private:
    bool checkAndApply(const QString& work);
    bool checkCompleteness(const QString& work);
    bool checkApplicability(const QString& work);
    void apply(const QString& work);

    AppSettings& m_s;
    ProfileImportHost& m_host;
    enum class Folder
    {
        Storage,
        Backup,
        Export
    };
    // True when the folder the settings hold now stands in for the refused one.
    bool standInFolder(Folder which, const QString& refusal);
    // True when the import goes on without the refused setting.
    bool goWithout(const QString& refusal);

    bool m_succeeded = false;
    bool m_hasRoster = true;
    QString m_connStr;
    QList<Folder> m_factoryFolders;
    bool m_keepsVideoSize = false;
    bool m_rosterLeftOut = false;
    qint16 m_frameWidth = 0;
    qint16 m_frameHeight = 0;
    QString m_saveFlag;
};

// Copies a checked profile into the settings (the import's last step).
void ApplyProfile(AppSettings& s, const QString& profilePath, const QString& section,
                  bool hasRoster, const QString& saveFlag, ProfileImportHost& host);

} // namespace kelvora
