#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kelvora::db {

// The key=value pairs of an ODBC or OLE DB connection string, in order.
// Keys and values are trimmed; a value in braces keeps its inner text with
// "}}" read as "}", one in quotes (OLE DB's) with a doubled quote read as one.
using ConnectionAttributes = QList<QPair<QString, QString>>;
ConnectionAttributes parseConnectionString(const QString& connectionString);
// The value of a key (case-insensitive), without braces; empty when absent.
QString attribute(const ConnectionAttributes& attributes, const QString& key);

// The text shown for a connection string: the values of its password keys
// (isPasswordKey) replaced by asterisks, everything else as it is.
QString maskedConnectionString(const QString& connectionString);
// The connection string without its password keys, pairs and all.
QString connectionWithoutSecrets(const QString& connectionString);

// A connection string with the pieces that hold a password left out, and
// the names of their keys, for keeping it where others may read it.
struct PasswordLeftOut
{
    QString rest;
    QStringList keys;
};
PasswordLeftOut leaveOutPasswords(const QString& connectionString);
// The password put back under each of those keys, at the end.
QString withPassword(const QString& rest, const QStringList& keys, const QString& password);

// A value as it must be written after "key=": in braces (inner "}" doubled)
// when it holds ";", "{", "}", outer blanks or a leading quote, otherwise
// unchanged.
QString connectionValue(const QString& value);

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

// What the ODBC driver manager knows: data sources (user and system) with
// the name of their driver, and drivers with the attributes of their entry
// (for example FileUsage).
struct OdbcDataSource
{
    QString name;
    QString driver;
};
struct OdbcDriver
{
    QString name;
    ConnectionAttributes attributes;
};
QList<OdbcDataSource> odbcDataSources();
QList<OdbcDriver> odbcDrivers();

// True when the ODBC driver manager has a driver registered under this name.
bool odbcDriverRegistered(const QString& name);

// The mdbtools ODBC driver, known by its name or its library: it lists an
// Access file's tables but runs neither subqueries nor bound values. The
// Access reader stands in for it, even when it is registered under the name
// of the Access driver.
bool isMdbToolsDriver(const QString& nameOrLibrary);
bool isMdbToolsDriver(const OdbcDriver& driver);

} // namespace kelvora::db
