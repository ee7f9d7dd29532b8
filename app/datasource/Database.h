#pragma once

#include "base/Failure.h"
#include "datasource/SafeSql.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace kelvora::db {

namespace detail {
class Engine;
}
class RecordSet;

// One entry of a connection's error collection.
struct DbError
{
    qint32 number = 0;
    QString description;
    QString source;
    QString sqlState;
    qint32 nativeError = 0;
    QString helpFile;
    qint32 helpContext = 0;
};

// The number every error reported by a driver or engine carries: the generic
// failure code the station's error boxes have always shown for them.
inline constexpr qint32 kDriverErrorNumber = -2147467259;

// A database operation failed; errors() holds what the driver reported.
class DatabaseError : public Failure
{
public:
    explicit DatabaseError(QList<DbError> errors);
    // A single error raised by this access layer itself.
    DatabaseError(const QString& description, const QString& source,
                  const QString& sqlState = QStringLiteral("HY000"));
    const QList<DbError>& errors() const { return m_errors; }

private:
    QList<DbError> m_errors;
};

// Where a record set's cursor lives. Every record set is held on the client
// here; the location is kept because callers ask for it by class code.
enum class CursorLocation
{
    Server,
    Client
};

// How "DRIVER={SQLite3};Database=…" strings are opened: natively (the default)
// or through the registered SQLite3 ODBC driver. Both give the same results.
enum class SqliteRoute
{
    Native,
    Odbc
};
SqliteRoute sqliteRoute();

// While it lives, SQLite strings open by `route`; the route in force before
// comes back at its end.
class ScopedSqliteRoute
{
public:
    explicit ScopedSqliteRoute(SqliteRoute route);
    ~ScopedSqliteRoute();
    ScopedSqliteRoute(const ScopedSqliteRoute&) = delete;
    ScopedSqliteRoute& operator=(const ScopedSqliteRoute&) = delete;

private:
    SqliteRoute m_previous;
};

// What the engine keeps for every row of a table, found again by it: SQLite's
// rowid, PostgreSQL's ctid, an ODBC driver's best row identifier. Each part
// is selected as `selects` says and compared as `columns` says, its value
// cast to `valueType` first when that is set. A ctid holds only while the
// transaction that read it lasts (`transactional`).
struct RowIdentity
{
    QStringList selects;
    QStringList columns;
    QString valueType;
    bool transactional = false;
    bool isEmpty() const { return selects.isEmpty(); }
};

// A session with one source, chosen from the connection string:
//  - "DRIVER={SQLite3};Database=<file>": an SQLite file (never created here);
//  - "DRIVER={Microsoft Access Driver (*.mdb)};DBQ=<file>;…" with no such ODBC
//    driver registered (the mdbtools driver under that name counts as none):
//    the file read through mdbtools, read-only;
//  - "…Driver=Microsoft Visual Foxpro Driver;SourceType=DBF;SourceDB=<folder>"
//    with no such driver registered: every .dbf of the folder, read-only;
//  - anything else: handed to ODBC as it stands.
// Every operation that fails throws DatabaseError and leaves its errors in
// errors(); a successful operation clears them.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(Connection&&) noexcept;
    Connection& operator=(Connection&&) noexcept;

    void open(const QString& connectionString);
    bool isOpen() const { return m_engine != nullptr; }
    // Record sets opened on this connection keep their own hold on the source.
    void close();
    QString connectionString() const { return m_connectionString; }
    const QList<DbError>& errors() const { return m_errors; }

    // Runs an action statement; returns the rows changed, -1 when unknown.
    // The Jet form "DELETE * FROM x" is accepted on SQLite-backed sources.
    qint64 execute(const QString& sql);
    qint64 execute(const SqlStatement& statement);

    // Runs a query and holds all its rows. A query on a single table can be
    // written back through the record set.
    std::unique_ptr<RecordSet> openRecordSet(const QString& sql,
                                             CursorLocation location = CursorLocation::Server);
    std::unique_ptr<RecordSet> openRecordSet(const SqlStatement& statement,
                                             CursorLocation location = CursorLocation::Server);

    // The catalog: the tables and views a user made, in the source's own
    // order (system tables, Access's MSys… and SQLite's sqlite_… are left
    // out), and every column of one table in column order. columns() throws
    // when the catalog has no table of that name.
    QStringList tables();
    QStringList columns(const QString& table);
    // The table's primary key columns; empty when it has none.
    QStringList primaryKey(const QString& table);
    // The row identity of a table; empty when the engine keeps none.
    RowIdentity rowIdentity(const QString& table);

    SqlDialect dialect() const;
    // Reads until rollback() belong to one transaction, which then ends.
    void begin();
    void rollback();
    // True for the Access and dBASE readers: every write fails.
    bool isReadOnly() const;

private:
    template <typename F> auto guarded(F&& operation) -> decltype(operation());
    std::unique_ptr<RecordSet> query(const QString& sql, const QVariantList& values,
                                     CursorLocation location);
    void requireOpen() const;

    std::shared_ptr<detail::Engine> m_engine;
    QString m_connectionString;
    QList<DbError> m_errors;
};

} // namespace kelvora::db
