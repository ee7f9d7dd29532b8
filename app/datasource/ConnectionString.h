#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace kelvora::db {

// The key=value pairs of an ODBC or OLE DB connection string, in order.
// Keys and values are trimmed; a value in braces keeps its inner text with
// "}}" read as "}".
using ConnectionAttributes = QList<QPair<QString, QString>>;
ConnectionAttributes parseConnectionString(const QString& connectionString);
// The value of a key (case-insensitive), without braces; empty when absent.
QString attribute(const ConnectionAttributes& attributes, const QString& key);

// The connection string with the values of its password keys (PWD, Password,
// Jet OLEDB:Database Password …) replaced by "****", for showing or storing.
QString maskedConnectionString(const QString& connectionString);

// "DRIVER={SQLite3};Database=<file>", the form of the program's own databases.
QString sqliteConnectionString(const QString& file);

// Which engine opens a connection string.
enum class Route
{
    Odbc,
    Sqlite,
    AccessReader,
    DbaseReader
};
struct RoutePlan
{
    Route route = Route::Odbc;
    QString target;     // the file or folder for Sqlite and the readers
    QString odbcString; // what ODBC receives for Route::Odbc
};
RoutePlan planRoute(const QString& connectionString);

// True when the ODBC driver manager has a driver registered under this name.
bool odbcDriverRegistered(const QString& name);

} // namespace kelvora::db
