/*
 * Binds the roster to a database table in AppSettings and checks the field choices made for it.
 * bindRoster copies the pending connection into the roster fields and reads the table's columns.
 * boundColumns reads the columns again for a roster that is already bound. confirmDataFields
 * validates the chosen fields and the index before writing DataFieldTable. Each writer here leaves
 * DataFieldTable ending in one empty DataField, and fieldsChosen reads the table with that in
 * mind. The remaining functions build connection strings, file filters and messages for the
 * dialogs.
 */
#include "settingswindow/DataSourceBinding.h"

#include "base/FailureCauses.h"
#include "base/FileWriting.h"
#include "base/InputChecks.h"
#include "base/Messages.h"
#include "base/Texts.h"
#include "datasource/ConnectionString.h"
#include "datasource/Database.h"
#include "datasource/IndexField.h"
#include "datasource/RecordSet.h"
#include "datasource/RunSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kelvora {

QString unreadableFileMessage(const QString& file, const QString& kind, const QString& cause)
{
    // Separators in the file name are shown in native form.
    return kvTr("无法将文件“%1”作为%2读取：%3。").arg(QDir::toNativeSeparators(file), kind, cause);
}

std::optional<QStringList> chosenFileTables(const QString& connectionString, const QString& file,
                                            const QString& kind)
{
    try {
        db::Connection connection;
        connection.open(connectionString);
        return connection.tables();
    } catch (const db::DatabaseError& e) {
        // A file the system will not hand over says why; one it hands over
        // but the reader cannot make sense of is damaged or another kind.
        FailureCause cause = FailureCause::NotThatKind;
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            cause = causeOfSystemError(fileError(in).number, FileAccess::Read);
        else if (!e.errors().isEmpty())
            cause = causeOfSqlState(e.errors().front().sqlState);
        if (cause == FailureCause::Unknown)
            cause = FailureCause::NotThatKind;
        // Every error description goes into the message's detail text, one per line.
        QStringList texts;
        for (const db::DbError& error : e.errors())
            texts << error.description;
        showError(unreadableFileMessage(file, kind, causeText(cause)),
                  texts.join(QLatin1Char('\n')));
        // An empty optional means the error has already been shown to the user.
        return std::nullopt;
    }
}

QString duplicateIndexMessage(const QString& table, const QString& field)
{
    return kvTr("请确认数据表“%1”中索引字段“%2”所有记录是否有重复。").arg(table, field);
}

QString emptyIndexMessage(const QString& table, const QString& field)
{
    return kvTr("请确认数据表“%1”中索引字段“%2”所有记录是否有空值或为NULL。").arg(table, field);
}

QString indexTypeMessage(const QString& table, const QString& field)
{
    return kvTr("请确认数据表“%1”中索引字段“%2”字段类型应为字符型。").arg(table, field);
}

QString databaseFileFilter(int classIndex)
{
    // File names on Linux keep their case; old rosters are often upper case.
    return classIndex == 0 ? kDbaseClass + kvTr("文件(*.dbf *.DBF)")
                           : kAccessClass + kvTr("文件(*.mdb *.accdb *.MDB *.ACCDB)");
}

QString databaseFileDialogTitle(const QString& className)
{
    return kvTr("请选择数据库类别为【") + className + kvTr("】的库文件");
}

QString dbaseConnectionString(const QString& folder)
{
    // The folder, escaped through db::connectionValue, is passed as SourceDB; splitDbfPath
    // supplies it together with the table name.
    return QStringLiteral("Provider=MSDASQL.1;Driver=Microsoft Visual Foxpro "
                          "Driver;SourceType=DBF;SourceDB=") +
           db::connectionValue(folder);
}

QString accessConnectionString(const QString& file, const QString& user, const QString& password)
{
    // The user name and password are trimmed but the file name is not; each value goes through
    // db::connectionValue.
    return QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=") +
           db::connectionValue(file) + QStringLiteral(";User Id = ") +
           db::connectionValue(user.trimmed()) + QStringLiteral(";Password = ") +
           db::connectionValue(password.trimmed());
}

DbfChoice splitDbfPath(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    const qsizetype cut = native.lastIndexOf(QDir::separator());
    DbfChoice choice;
    choice.folder = cut < 0 ? QString() : native.left(cut);
    // The folder of a file at the root is the root itself.
    if (cut == 0)
        choice.folder = QDir::separator();
    const QString name = native.mid(cut + 1);
    // The last four characters are cut off as the extension. "/srv/data/roster.dbf" gives folder
    // "/srv/data" and table "roster", and "/roster.dbf" gives folder "/". A bare "roster.dbf"
    // gives an empty folder, and a name of four characters or fewer gives an empty table.
    choice.table = name.size() > 4 ? name.chopped(4) : QString();
    return choice;
}

void clearRosterBinding(AppSettings& s)
{
    s.rDataBaseClass.clear();
    s.rDataBaseFile.clear();
    s.rDataBaseTableName.clear();
    s.rDataBaseConnStr.clear();
    s.rDataBaseConnFlag.clear();
    s.CheckStat = 0;
    // The field choice is reset to a single empty entry, which fieldsChosen reads as nothing
    // chosen.
    s.DataFieldTable = {DataField{}};
}

std::optional<QStringList> bindRoster(AppSettings& s, const ConnectionChoice& choice)
{
    const QString table = choice.table.trimmed();
    // Only a direct choice records the class and the file; otherwise the earlier values stay.
    if (choice.direct) {
        s.rDataBaseClass = choice.className;
        s.rDataBaseFile = choice.file;
    }
    s.rDataBaseTableName = table;
    // The pending connection is copied before it is tried, so a failure below clears it along with
    // the rest.
    s.rDataBaseConnFlag = s.PendingConnFlag;
    s.rDataBaseConnStr = s.PendingConnStr;
    try {
        // An empty connection string or table is thrown as a Failure, so it takes the same
        // clearing path as a failed open.
        if (s.PendingConnStr.trimmed().isEmpty() || table.isEmpty())
            throw Failure(QStringLiteral("no connection or table chosen"));
        db::Connection connection;
        connection.open(s.PendingConnStr);
        const QStringList columns = connection.columns(table);
        // A new binding drops any earlier field choice.
        s.DataFieldTable = {DataField{}};
        return columns;
    } catch (const Failure&) {
        clearRosterBinding(s);
        showError(kConnectionCleared);
        return std::nullopt;
    }
}

std::optional<QStringList> boundColumns(const AppSettings& s)
{
    // An empty connection flag means no roster is bound. Any Failure while reading returns nothing
    // and shows no message, unlike bindRoster.
    if (s.rDataBaseConnFlag.isEmpty())
        return std::nullopt;
    try {
        db::Connection connection;
        connection.open(s.rDataBaseConnStr);
        return connection.columns(s.rDataBaseTableName);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

bool fieldsChosen(const AppSettings& s)
{
    // True once the table holds more than the closing empty entry, or its one entry names a field.
    return s.DataFieldTable.size() > 1 ||
           (!s.DataFieldTable.isEmpty() && !s.DataFieldTable.front().field.isEmpty());
}

qint16 checkStatFrom(bool firstChecked, bool secondChecked)
{
    // Each unchecked reference adds its own bit: both checked gives 0, only the second checked
    // gives 1, only the first checked gives 2, and neither gives 3.
    return qint16((firstChecked ? 0 : 1) + (secondChecked ? 0 : 2));
}

namespace {

// Indexed by row: index, subject, then the two reference rows.
const UiText kLabelNames[4] = {UiText(KV_T("索引字段显示标签")), UiText(KV_T("主题字段显示标签")),
                               UiText(KV_T("参考字段显示标签")), UiText(KV_T("参考字段显示标签"))};

// A field list must name a field; its label must be 1 to 6 characters.
bool checkRow(const FieldChoice& choice, int row, const QString& emptyListMessage,
              FieldConfirmation& result)
{
    if (choice.fields[size_t(row)].isEmpty()) {
        showError(emptyListMessage);
        return false;
    }
    // A label that fails the length check records its row in emptyLabel; a missing field does not.
    if (!CheckTextLength(choice.labels[size_t(row)], 6, kLabelNames[row], LengthMode::AtMost)) {
        result.emptyLabel = row;
        return false;
    }
    return true;
}

} // namespace

FieldConfirmation confirmDataFields(AppSettings& s, const FieldChoice& choice)
{
    FieldConfirmation result;
    // Rows are checked in order: index, subject, then each checked reference. The first failure
    // returns with ok still false.
    if (!checkRow(choice, 0, kChooseIndexField, result) ||
        !checkRow(choice, 1, kChooseSubjectField, result))
        return result;
    for (int r = 0; r < 2; ++r) {
        if (choice.referenceChecked[size_t(r)] &&
            !checkRow(choice, 2 + r, kChooseReferenceField, result))
            return result;
    }

    // CheckStat is written here, before the duplicate and index checks, so it keeps the new value
    // even when those checks fail.
    s.CheckStat = checkStatFrom(choice.referenceChecked[0], choice.referenceChecked[1]);
    QList<DataField> table;
    // Unchecked reference rows are left out, so the table holds 2 to 4 entries in row order and
    // table[0] is the index field.
    for (int row = 0; row < 4; ++row) {
        if (row >= 2 && !choice.referenceChecked[size_t(row - 2)])
            continue;
        table.append({choice.fields[size_t(row)].trimmed(), choice.labels[size_t(row)].trimmed()});
    }

    // Only list-enabled rows are checked. A name found more than once in the table, such as one
    // field chosen for both index and subject, stops the confirmation.
    for (int row = 0; row < 4; ++row) {
        if (!choice.listEnabled[size_t(row)])
            continue;
        const QString name = choice.fields[size_t(row)].trimmed();
        const auto uses = std::count_if(table.begin(), table.end(),
                                        [&](const DataField& f) { return f.field == name; });
        if (uses > 1) {
            showError(kDuplicateFieldChoice);
            return result;
        }
    }

    const QString t = s.rDataBaseTableName;
    const QString f = table[0].field;
    // A query that fails has shown the source's own errors; nothing is added.
    switch (checkIndexValues(s.rDataBaseConnStr, s.rDataBaseConnFlag, t, f)) {
    case IndexValues::QueryFailed:
        return result;
    case IndexValues::Duplicates:
        showError(duplicateIndexMessage(t, f));
        return result;
    case IndexValues::NotText:
        showError(indexTypeMessage(t, f));
        return result;
    case IndexValues::Empty:
        showError(emptyIndexMessage(t, f));
        return result;
    case IndexValues::Clean:
        break;
    }

    // The empty entry closes the table, and DataFieldTable changes only when every check has
    // passed.
    table.append(DataField{});
    s.DataFieldTable = table;
    result.ok = true;
    return result;
}

QString fieldStatusLine(const DataField& field)
{
    return kvTr("数据字段为[") + field.field + kvTr("]；显示标签为[") + field.label +
           QStringLiteral("]。");
}

} // namespace kelvora
