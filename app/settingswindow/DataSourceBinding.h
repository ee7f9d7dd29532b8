#pragma once

#include "base/Texts.h"
#include "settings/AppSettings.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kelvora {

// The roster binding of the data-source tab without its widgets: the
// connection strings of the direct panel, the confirmation of a connection and
// the checks of the data fields.

inline const UiText kDbaseClass{KV_T("dBASE 系列数据库")};
inline const UiText kAccessClass{KV_T("Microsoft Access数据库")};

inline const UiText kChooseClassFirst{KV_T("请选择数据库类别。")};
inline const UiText kNoUserForClass{KV_T("无用户名及密码设置，请确认。")};
inline const UiText kBrowseConnected{KV_T("连接成功，请选择目标数据表。")};
inline const UiText kOdbcConnected{KV_T("ODBC数据源连接成功，请选择目标数据表。")};
inline const UiText kConnectionCleared{
    KV_T("提示：数据库连接已清空，本系统中所有与数据库连接相关的选项已被重置。\r"
         "请确认数据库连接各选项设置是否正确。")};
inline const UiText kConnectionDone{
    KV_T("设置数据库连接完成，单击状态按钮可查看当前数据库连接状态。")};
inline const UiText kChooseIndexField{KV_T("请正确选择索引字段。")};
inline const UiText kChooseSubjectField{KV_T("请正确选择主题字段。")};
inline const UiText kChooseReferenceField{KV_T("请正确选择参考字段。")};
inline const UiText kDuplicateFieldChoice{KV_T("请确认各字段选择是否有重复。")};
inline const UiText kFieldsDone{KV_T("设置数据字段完成，单击状态按钮可查看当前数据字段设置状态。")};

QString duplicateIndexMessage(const QString& table, const QString& field);
QString emptyIndexMessage(const QString& table, const QString& field);
QString indexTypeMessage(const QString& table, const QString& field);

// "dBASE 系列数据库文件(*.dbf …)" and the like, for the file dialog.
QString databaseFileFilter(int classIndex);
QString databaseFileDialogTitle(const QString& className);

// The dBASE form names the folder of the tables; the Access form the file
// with the trimmed user name and password. Values that would change the
// string's structure (";", braces, outer blanks) are written in braces.
QString dbaseConnectionString(const QString& folder);
QString accessConnectionString(const QString& file, const QString& user, const QString& password);

// A chosen .dbf file: its folder (native separators, no trailing separator)
// and its table, the file name without its last four characters.
struct DbfChoice
{
    QString folder;
    QString table;
};
DbfChoice splitDbfPath(const QString& path);

// The tables of a roster file just chosen. When the file cannot be read as
// that kind of database ("Microsoft Access数据库", …) the operator is told
// once, with the file and why, the reader's own text behind the details
// button; nullopt then.
std::optional<QStringList> chosenFileTables(const QString& connectionString, const QString& file,
                                            const QString& kind);
QString unreadableFileMessage(const QString& file, const QString& kind, const QString& cause);

// ---- the connection group's "完成" ----

struct ConnectionChoice
{
    bool direct = true;
    QString className; // direct panel only
    QString file;      // direct panel only
    QString table;     // the table list's text
};

// Writes the choice and the pending connection into the binding, opens the
// pending connection and looks the table up. Returns its columns in column
// order, or nothing when the binding failed (nothing pending, no such table,
// source unreachable): the binding is then cleared and the clearing message
// shown. DataFieldTable is reset either way.
std::optional<QStringList> bindRoster(AppSettings& s, const ConnectionChoice& choice);

// Empties the roster binding and the data fields.
void clearRosterBinding(AppSettings& s);

// The columns of the bound table, or nothing when the binding cannot be read.
std::optional<QStringList> boundColumns(const AppSettings& s);

bool fieldsChosen(const AppSettings& s);

// ---- the data-field group's "完成" ----

// Rows: 0 index, 1 subject, 2 first reference, 3 second reference.
struct FieldChoice
{
    std::array<QString, 4> fields;
    std::array<QString, 4> labels;
    std::array<bool, 2> referenceChecked{true, true};
    std::array<bool, 4> listEnabled{true, true, true, true};
};

struct FieldConfirmation
{
    bool ok = false;
    // The row whose label box failed its length check and is to be emptied.
    int emptyLabel = -1;
};

// CheckStat from the two reference boxes: bit 0 when the first is not
// checked, bit 1 when the second is not.
qint16 checkStatFrom(bool firstChecked, bool secondChecked);

// Runs the checks in order, each showing its message and ending the action,
// sets CheckStat from the boxes and, when all pass, DataFieldTable. The
// index column's values are checked by queries on the source: duplicates,
// then its type, then empty values; a query the source fails shows the
// source's errors and nothing more.
FieldConfirmation confirmDataFields(AppSettings& s, const FieldChoice& choice);

// "数据字段为[name]；显示标签为[label]。"
QString fieldStatusLine(const DataField& field);

} // namespace kelvora
