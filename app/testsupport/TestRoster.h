#pragma once

#include "datasource/ConnectionString.h"
#include "datasource/RunSql.h"
#include "settings/AppSettings.h"

#include <QFile>

namespace kelvora::test {

// Binds a fresh SQLite roster "people" (学号 no, 姓名 name, 班级 class, and
// photo/ext columns for database storage) holding the given rows.
inline void bindSqliteRoster(const QString& file, const QList<QStringList>& rows)
{
    AppSettings& s = settings();
    s.rDataBaseConnStr = db::sqliteConnectionString(file);
    s.rDataBaseConnFlag = QStringLiteral("O");
    s.rDataBaseTableName = QStringLiteral("people");
    s.DataFieldTable = {{"no", "学号"}, {"name", "姓名"}, {"class", "班级"}, {}};
    QFile(file).open(QIODevice::WriteOnly);
    RunSql(QStringLiteral("CREATE TABLE people (no TEXT PRIMARY KEY, name TEXT, class TEXT, "
                          "photo BLOB, ext TEXT)"),
           QStringLiteral("O"), s.rDataBaseConnStr);
    for (const QStringList& r : rows)
        RunSql(QStringLiteral("INSERT INTO people (no, name, class) VALUES ('%1', '%2', '%3')")
                   .arg(r.value(0), r.value(1), r.value(2)),
               QStringLiteral("O"), s.rDataBaseConnStr);
}

} // namespace kelvora::test
