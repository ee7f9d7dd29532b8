/*
 * Turns a connection string into an engine and runs each Connection operation on it, recording the
 * driver's errors and shaping them into a DatabaseError. openEngine asks planRoute for a route and
 * builds a native SQLite engine, a read-only SQLite engine over an Access or dBASE snapshot, or an
 * ODBC engine. Each Connection call except open runs requireOpen first; most go through guarded,
 * which empties errors() first and refills it from any DatabaseError before rethrowing. The SQLite
 * route is one process-wide value that ScopedSqliteRoute swaps in and puts back.
 */
#include "datasource/Database.h"

#include "base/FailureCauses.h"
#include "base/Texts.h"
#include "datasource/ConnectionString.h"
#include "datasource/Engine.h"
#include "datasource/FileSnapshots.h"
#include "datasource/OdbcEngine.h"
#include "datasource/RecordSet.h"
#include "datasource/SqlScan.h"
#include "datasource/SqliteEngine.h"

#include <utility>

namespace kelvora::db {
namespace {

// Read through sqliteRoute(); in this code only ScopedSqliteRoute changes it, so it returns to
// Native once every scope has ended.
SqliteRoute g_sqliteRoute = SqliteRoute::Native;

QString firstDescription(const QList<DbError>& errors)
{
    // Only the first error's text is shown, and an empty list still gives the operator a non-empty
    // message.
    return errors.isEmpty() ? QStringLiteral("database error") : errors.front().description;
}

// The operator reads a usual cause in words, the driver's text stays in the
// details; other errors show the driver's text as before.
FailureCause causeOf(const QList<DbError>& errors)
{
    // The cause comes from the first error's SQLSTATE alone; later records never change it.
    return errors.isEmpty() ? FailureCause::Unknown : causeOfSqlState(errors.front().sqlState);
}

QString operatorDescription(const QList<DbError>& errors)
{
    // A known cause replaces the driver's text with the translated lead text and causeText's
    // words; an Unknown one keeps the driver's first description.
    const FailureCause cause = causeOf(errors);
    if (cause == FailureCause::Unknown)
        return firstDescription(errors);
    return kvTr("数据库操作未成功：") + causeText(cause) + kvTr("。");
}

QString driverTexts(const QList<DbError>& errors)
{
    // An Unknown cause gives empty details, since the description already carries the driver's
    // text.
    if (causeOf(errors) == FailureCause::Unknown)
        return {};
    QStringList texts;
    // One line per error: for example state "42S02" with "no such table" becomes "[42S02] no such
    // table", and an error without a state shows its bare text.
    for (const DbError& e : errors)
        texts << (e.sqlState.isEmpty() ? e.description
                                       : QStringLiteral("[%1] %2").arg(e.sqlState, e.description));
    return texts.join(QLatin1Char('\n'));
}

// Some drivers ignore the type filter of the catalog, and no engine marks
// the system tables of an Access file or SQLite's own tables as such: their
// reserved name prefixes tell them.
bool userTable(const detail::CatalogTable& table)
{
    // The type is trimmed and compared without case, so a driver reporting "table " still counts;
    // every other type, system tables included, is dropped.
    const QString type = table.type.trimmed();
    if (type.compare(QLatin1String("TABLE"), Qt::CaseInsensitive) != 0 &&
        type.compare(QLatin1String("VIEW"), Qt::CaseInsensitive) != 0)
        return false;
    // The prefix test ignores case, so a user table named "msysData" is left out as well.
    return !table.name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive) &&
           !table.name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

} // namespace

// The base is built before m_errors, so both texts are computed from `errors` while it still holds
// the list, and only then is it moved into the member.
DatabaseError::DatabaseError(QList<DbError> errors)
    : Failure(operatorDescription(errors), ErrorNumber::None, driverTexts(errors)),
      m_errors(std::move(errors))
{
}

DatabaseError::DatabaseError(const QString& description, const QString& source,
                             const QString& sqlState)
    : DatabaseError(QList<DbError>{{kDriverErrorNumber, description, source, sqlState, 0, {}, 0}})
{
}

ScopedSqliteRoute::ScopedSqliteRoute(SqliteRoute route)
    : m_previous(std::exchange(g_sqliteRoute, route))
{
}

ScopedSqliteRoute::~ScopedSqliteRoute()
{
    g_sqliteRoute = m_previous;
}

SqliteRoute sqliteRoute()
{
    return g_sqliteRoute;
}

namespace detail {

QStringList Engine::knownPrimaryKey(const QString& table)
{
    // Only non-empty keys are cached, so a table with no key reaches the catalog at every call.
    const auto known = m_primaryKeys.constFind(table);
    if (known != m_primaryKeys.constEnd())
        return *known;
    // None is not kept: a driver that could not read the catalog answers
    // with none as well, and the next asks again.
    const QStringList key = primaryKey(table);
    if (!key.isEmpty())
        m_primaryKeys.insert(table, key);
    return key;
}

std::shared_ptr<Engine> openEngine(const QString& connectionString)
{
    // planRoute decides which engine is used; the Access and dBASE routes both give a read-only
    // SQLite engine over a snapshot, labelled with its reader's source and a message naming the
    // file or folder.
    const RoutePlan plan = planRoute(connectionString);
    switch (plan.route) {
    case Route::Sqlite:
        return std::make_shared<SqliteEngine>(plan.target, SqliteEngine::Options{});
    case Route::AccessReader: {
        SqliteEngine::Options options;
        options.readOnly = true;
        options.source = kAccessSource;
        options.readOnlyMessage = accessReadOnlyMessage(plan.target);
        return std::make_shared<SqliteEngine>(accessSnapshot(plan.target), options);
    }
    case Route::DbaseReader: {
        SqliteEngine::Options options;
        options.readOnly = true;
        options.source = kDbaseSource;
        options.readOnlyMessage = dbaseReadOnlyMessage(plan.target);
        return std::make_shared<SqliteEngine>(dbaseSnapshot(plan.target), options);
    }
    case Route::Odbc:
        break;
    }
    // The Odbc case breaks out of the switch to here, so the engine is built from plan.odbcString
    // rather than plan.target.
    return std::make_shared<OdbcEngine>(plan.odbcString);
}

} // namespace detail

Connection::Connection() = default;
Connection::~Connection() = default;
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;

template <typename F> auto Connection::guarded(F&& operation) -> decltype(operation())
{
    // Cleared before the work, so a success leaves errors() empty; exceptions other than
    // DatabaseError pass through without being recorded.
    m_errors.clear();
    try {
        return operation();
    } catch (const DatabaseError& e) {
        m_errors = e.errors();
        throw;
    }
}

void Connection::requireOpen() const
{
    if (!m_engine)
        throw DatabaseError(QStringLiteral("The connection is not open."),
                            QStringLiteral("Kelvora"), QStringLiteral("08003"));
}

void Connection::open(const QString& connectionString)
{
    guarded([&] {
        // The old engine goes before the new one opens; if opening throws, the connection stays
        // closed while connectionString() already reports the new string.
        m_engine.reset();
        m_connectionString = connectionString;
        m_engine = detail::openEngine(connectionString);
    });
}

void Connection::close()
{
    // Record sets hold their own shared_ptr to the engine, so this only ends the connection's own
    // hold.
    m_engine.reset();
    m_errors.clear();
}

qint64 Connection::execute(const QString& sql)
{
    return guarded([&] {
        requireOpen();
        // Only SQLite-backed engines get the Jet "DELETE *" form rewritten; other sources receive
        // the text unchanged.
        const QString text = m_engine->sqliteBacked() ? detail::withoutJetDeleteStar(sql) : sql;
        return m_engine->execute(text, {});
    });
}

qint64 Connection::execute(const SqlStatement& statement)
{
    return guarded([&] {
        requireOpen();
        // Rendered after requireOpen, because the dialect comes from the engine.
        QString text = statement.render(m_engine->dialect());
        if (m_engine->sqliteBacked())
            text = detail::withoutJetDeleteStar(text);
        return m_engine->execute(text, statement.values());
    });
}

std::unique_ptr<RecordSet> Connection::query(const QString& sql, const QVariantList& values,
                                             CursorLocation location)
{
    return guarded([&] {
        requireOpen();
        detail::ResultData data = m_engine->query(sql, values);
        // The record set shares the engine and is given the single base table parsed from the SQL,
        // the table used for writing rows back.
        return std::make_unique<RecordSet>(m_engine, std::move(data), detail::singleBaseTable(sql),
                                           location);
    });
}

std::unique_ptr<RecordSet> Connection::openRecordSet(const QString& sql, CursorLocation location)
{
    return query(sql, {}, location);
}

std::unique_ptr<RecordSet> Connection::openRecordSet(const SqlStatement& statement,
                                                     CursorLocation location)
{
    // With no engine the statement renders as empty text; query then throws from requireOpen
    // before that text is used.
    const QString sql = m_engine ? statement.render(m_engine->dialect()) : QString();
    return query(sql, statement.values(), location);
}

QStringList Connection::tables()
{
    return guarded([&] {
        requireOpen();
        QStringList names;
        for (const detail::CatalogTable& table : m_engine->tables()) {
            if (userTable(table))
                names.append(table.name);
        }
        return names;
    });
}

QStringList Connection::columns(const QString& table)
{
    return guarded([&] {
        requireOpen();
        QStringList names = m_engine->columns(table);
        // An empty column list is taken to mean the table is missing, so this throws instead of
        // returning nothing.
        if (names.isEmpty())
            throw DatabaseError(QStringLiteral("The catalog has no table named “%1”.").arg(table),
                                QStringLiteral("Kelvora"), QStringLiteral("42S02"));
        return names;
    });
}

QStringList Connection::primaryKey(const QString& table)
{
    return guarded([&] {
        requireOpen();
        // Reads the catalog on every call; only record sets use the engine's knownPrimaryKey
        // cache.
        return m_engine->primaryKey(table);
    });
}

RowIdentity Connection::rowIdentity(const QString& table)
{
    return guarded([&] {
        requireOpen();
        return m_engine->rowIdentity(table);
    });
}

void Connection::begin()
{
    guarded([&] {
        requireOpen();
        m_engine->begin();
    });
}

void Connection::rollback()
{
    // Not guarded: errors() stays as it was, and a closed connection does nothing.
    if (m_engine)
        m_engine->rollback();
}

SqlDialect Connection::dialect() const
{
    // A closed connection reports a default-constructed dialect instead of throwing.
    return m_engine ? m_engine->dialect() : SqlDialect{};
}

bool Connection::isReadOnly() const
{
    return m_engine && m_engine->readOnly();
}

} // namespace kelvora::db
