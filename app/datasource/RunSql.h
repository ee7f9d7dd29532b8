#pragma once

#include "base/Texts.h"
#include "datasource/Database.h"
#include "datasource/RecordSet.h"
#include "datasource/SafeSql.h"

#include <QString>

#include <memory>

namespace kelvora {

// Shown when RunSql gets a blank connection string.
inline const QString kNoDataSourceMessage = kvTr("未发现数据源名称并且未指定默认驱动程序。");

// Runs one statement on a fresh connection. A statement whose first word
// (the text up to its first blank, upper-cased) occurs in
// "INSERT,DELETE,UPDATE" is executed and gives none; any other opens a record
// set on the text with its outer blanks removed. classCode "O" (exactly)
// asks for a client-side cursor. Failures are shown with ShowDbErrors and
// give none; a blank connection string shows kNoDataSourceMessage; an empty
// text gives none silently. The record set keeps its connection open.
std::unique_ptr<db::RecordSet> RunSql(const QString& sql, const QString& classCode,
                                      const QString& connStr);
// The same for a statement with quoted names and bound values.
std::unique_ptr<db::RecordSet> RunSql(const db::SqlStatement& statement, const QString& classCode,
                                      const QString& connStr);

// One error box per entry of the connection's error collection, in order.
void ShowDbErrors(const db::Connection& connection);
void ShowDbErrors(const QList<db::DbError>& errors);

// The text of one error box (lines end in a lone carriage return).
QString formatDbError(const db::DbError& error);

// RunSql's first-word rule: true when sql is executed rather than opened.
bool isActionStatement(const QString& sql);

} // namespace kelvora
