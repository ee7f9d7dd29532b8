#pragma once

// Internal: the engines behind Connection. Not for use outside this folder.

#include "datasource/Database.h"

#include <QHash>
#include <QMetaType>
#include <QVariant>

#include <memory>
#include <vector>

namespace kelvora::db::detail {

struct ResultColumn
{
    QString name;
    QMetaType type;
};

// One entry of a catalog: the name and the type as ODBC spells it ("TABLE",
// "VIEW", "SYSTEM TABLE", …).
struct CatalogTable
{
    QString name;
    QString type;
};

// Reads the rows of a result when they are first needed.
class RowLoader
{
public:
    virtual ~RowLoader() = default;
    // Fills the row's cells, one per column; a row that has gone since the
    // result was made is left empty.
    virtual void load(qsizetype row, QVariant* cells) = 0;
};

// A whole query result, rows one after the other. With a loader, the cells
// are empty until the loader has filled their row.
struct ResultData
{
    QList<ResultColumn> columns;
    std::vector<QVariant> cells;
    qsizetype rows = 0;
    std::shared_ptr<RowLoader> loader;
};

class Engine
{
public:
    virtual ~Engine() = default;

    // Runs one statement; the rows it changed, -1 when the driver cannot tell.
    virtual qint64 execute(const QString& sql, const QVariantList& values) = 0;
    virtual ResultData query(const QString& sql, const QVariantList& values) = 0;

    // Every table the catalog lists, whatever its type, in catalog order.
    virtual QList<CatalogTable> tables() = 0;
    // Empty when the catalog has no such table.
    virtual QStringList columns(const QString& table) = 0;
    virtual QStringList primaryKey(const QString& table) = 0;
    // The same, read from the catalog once while the engine lives: a record
    // set asks for it at every record it finds again or writes back.
    QStringList knownPrimaryKey(const QString& table);
    // What finds a row of a table without a primary key again (see
    // Connection::rowIdentity); empty when the engine keeps nothing.
    virtual RowIdentity rowIdentity(const QString& table)
    {
        Q_UNUSED(table);
        return {};
    }

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    virtual SqlDialect dialect() const = 0;
    // SQLite underneath: takes the Jet "DELETE * FROM" form.
    virtual bool sqliteBacked() const = 0;
    virtual bool readOnly() const { return false; }
    // The error a write on a read-only source reports.
    virtual DbError readOnlyError() const { return {}; }

private:
    QHash<QString, QStringList> m_primaryKeys;
};

// Opens the engine the connection string asks for. Throws DatabaseError.
std::shared_ptr<Engine> openEngine(const QString& connectionString);

} // namespace kelvora::db::detail
