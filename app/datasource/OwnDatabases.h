#pragma once

#include <QString>

namespace kelvora::db {

// The program's own databases are SQLite files in the station folder, made
// with their table when missing. Each call checks; each returns the
// connection string to give RunSql (with class code "M").
// Throw Failure when the file cannot be created.

// data/History.db, table tab_history (StoreKind, StorePlace, StoreName, StoreTime).
QString historyConnectionString();
// tmp/TmpNO.db, table tb with the text key id.
QString workTableConnectionString();

} // namespace kelvora::db
