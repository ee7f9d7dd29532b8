/*
 * Implements the engine over Qt's QODBC driver and calls ODBC directly on the driver's connection
 * handle for the catalog, driver info and diagnostic records. Each engine registers a QSqlDatabase
 * under a unique name and removes it when destroyed. Errors are taken from the ODBC diagnostic
 * records first, from Qt's QSqlError only when those are empty. Info read at construction sets the
 * quote dialect and the SQLite and PostgreSQL flags, which then steer value binding and
 * rowIdentity.
 */
#include "datasource/OdbcEngine.h"

#include "datasource/SqliteEngine.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <atomic>
#include <vector>

#ifdef _WIN32
#include <windows.h> // the ODBC headers need it there
#endif
#include <sql.h>
#include <sqlext.h>

namespace kelvora::db::detail {
namespace {

// fromWide and wide reinterpret SQLWCHAR buffers as UTF-16, which holds only when the two types
// have the same size.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t),
              "the driver manager's wide characters are UTF-16");

const QString kSource = QStringLiteral("ODBC");

std::vector<SQLWCHAR> wide(const QString& text)
{
    // One extra zero terminates the copy, so it can be passed with SQL_NTS.
    std::vector<SQLWCHAR> w(size_t(text.size()) + 1, 0);
    std::copy(text.utf16(), text.utf16() + text.size(), w.begin());
    return w;
}

QString fromWide(const SQLWCHAR* text, qsizetype length)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

// The diagnostic records of a handle, in the order the driver gave them.
QList<DbError> diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    QList<DbError> errors;
    if (handle == nullptr)
        return errors;
    // Records are numbered from 1; the loop stops at the first call that does not succeed, which
    // is normally SQL_NO_DATA past the last record.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        std::vector<SQLWCHAR> message(SQL_MAX_MESSAGE_LENGTH + 1, 0);
        SQLRETURN r = SQLGetDiagRecW(type, handle, i, state, &native, message.data(),
                                     SQLSMALLINT(message.size()), &length);
        // A length that reaches the buffer size means the message was cut short: a 700-character
        // message, for example, makes the buffer 701 wide and the record is read again.
        if (SQL_SUCCEEDED(r) && length >= SQLSMALLINT(message.size())) {
            message.assign(size_t(length) + 1, 0);
            r = SQLGetDiagRecW(type, handle, i, state, &native, message.data(),
                               SQLSMALLINT(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(r))
            break;
        // Clamped so a length the driver overstates never reads past the buffer's terminator.
        const qsizetype shown = qMin<qsizetype>(length, qsizetype(message.size()) - 1);
        errors.append({kDriverErrorNumber,
                       fromWide(message.data(), shown),
                       kSource,
                       fromWide(state, SQL_SQLSTATE_SIZE),
                       qint32(native),
                       {},
                       0});
    }
    return errors;
}

SQLHANDLE handleOf(const QVariant& v)
{
    // Only a variant that holds an SQLHANDLE yields one; anything else gives null, for which
    // diagnostics returns no records.
    if (!v.isValid() || v.metaType() != QMetaType::fromType<SQLHANDLE>())
        return nullptr;
    return *static_cast<const SQLHANDLE*>(v.constData());
}

// Qt's driver frees the connection handle when connecting fails, and its own
// error keeps neither the states nor the separate records. Asking the driver
// manager again on a handle of our own gives them back.
QList<DbError> connectDiagnostics(const QString& connectionString)
{
    QList<DbError> errors;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return errors;
    // The ODBC version is set on the environment before the connection handle is allocated from
    // it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        std::vector<SQLWCHAR> in = wide(connectionString);
        // A second attempt made only to read its diagnostics; if it now connects, it disconnects
        // and returns no records, and the caller falls back to Qt's error.
        const SQLRETURN r = SQLDriverConnectW(dbc, nullptr, in.data(), SQL_NTS, nullptr, 0, nullptr,
                                              SQL_DRIVER_NOPROMPT);
        if (SQL_SUCCEEDED(r))
            SQLDisconnect(dbc);
        else
            errors = diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return errors;
}

QList<DbError> orFallback(QList<DbError> errors, const QSqlError& error)
{
    // Used only when the driver gave no records; the database text is preferred, the state is
    // fixed, and a native code that is not numeric becomes 0.
    if (errors.isEmpty() && error.isValid()) {
        const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        errors.append({kDriverErrorNumber,
                       text,
                       kSource,
                       QStringLiteral("HY000"),
                       error.nativeErrorCode().toInt(),
                       {},
                       0});
    }
    return errors;
}

QList<DbError> statementErrors(const QSqlQuery& query, SQLHANDLE dbc)
{
    QList<DbError> errors;
    // The statement's own records come first; the connection's are read only when the statement
    // has none.
    if (const QSqlResult* result = query.result())
        errors = diagnostics(SQL_HANDLE_STMT, handleOf(result->handle()));
    if (errors.isEmpty())
        errors = diagnostics(SQL_HANDLE_DBC, dbc);
    return orFallback(errors, query.lastError());
}

struct Statement
{
    SQLHSTMT handle = SQL_NULL_HSTMT;
    explicit Statement(SQLHDBC dbc) { SQLAllocHandle(SQL_HANDLE_STMT, dbc, &handle); }
    ~Statement()
    {
        // Frees only a handle that was allocated, so a failed allocation leaves nothing to free.
        if (handle != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, handle);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[noreturn]] void fail() const
    {
        // Never returns: when the handle has no records, a generic catalog failure is thrown so
        // the error list is never empty.
        QList<DbError> errors = diagnostics(SQL_HANDLE_STMT, handle);
        if (errors.isEmpty())
            errors.append({kDriverErrorNumber,
                           QStringLiteral("catalog function failed"),
                           kSource,
                           QStringLiteral("HY000"),
                           0,
                           {},
                           0});
        throw DatabaseError(errors);
    }

    // Column text of the current row; a null reads as an empty text.
    QString text(SQLUSMALLINT column) const
    {
        QString value;
        SQLWCHAR buffer[512];
        for (;;) {
            SQLLEN indicator = 0;
            // SQLGetData returns long values in pieces; SQL_SUCCESS_WITH_INFO means more remains.
            // A 1200-character value arrives as 511, 511 and 178 characters.
            const SQLRETURN r =
                SQLGetData(handle, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
            if (r == SQL_NO_DATA || indicator == SQL_NULL_DATA)
                break;
            if (!SQL_SUCCEEDED(r))
                fail();
            // 511 characters fit, since the driver always leaves room for its terminator in the
            // 512-wide buffer.
            const qsizetype room = qsizetype(sizeof buffer / sizeof(SQLWCHAR)) - 1;
            const qsizetype got =
                indicator == SQL_NO_TOTAL || indicator / SQLLEN(sizeof(SQLWCHAR)) > room
                    ? room
                    : qsizetype(indicator / SQLLEN(sizeof(SQLWCHAR)));
            value += fromWide(buffer, got);
            if (r == SQL_SUCCESS)
                break;
        }
        return value;
    }
};

// Atomic, so engines created on different threads still get distinct connection names.
std::atomic<int> g_connectionSerial{0};

// Some drivers report the byte length of a non-ASCII column name where the
// character count belongs; what follows the terminating null is not the name.
QString columnName(const QString& reported)
{
    // For example "Größe" reported as seven characters arrives as "Größe" plus two nulls and is
    // cut to its five characters.
    const qsizetype end = reported.indexOf(QChar(0));
    return end < 0 ? reported : reported.left(end);
}

} // namespace

OdbcEngine::OdbcEngine(const QString& connectionString)
    : m_name(QStringLiteral("kelvora-odbc-%1").arg(++g_connectionSerial)), m_source(kSource)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    m_db.setDatabaseName(connectionString);
    if (!m_db.open()) {
        const QSqlError error = m_db.lastError();
        // connectDiagnostics connects a second time only to get the state and the separate records
        // that Qt's error lacks.
        QList<DbError> errors = orFallback(connectDiagnostics(connectionString), error);
        // The handle is dropped before removeDatabase, so no copy of the connection stays alive
        // while its name is removed.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        if (errors.isEmpty())
            errors.append({kDriverErrorNumber,
                           QStringLiteral("the ODBC driver is not available"),
                           kSource,
                           QStringLiteral("IM003"),
                           0,
                           {},
                           0});
        throw DatabaseError(errors);
    }
    const QString quote = info(SQL_IDENTIFIER_QUOTE_CHAR).trimmed();
    // Only a single quote character is adopted; a blank answer trims to empty and the default
    // dialect stays.
    if (quote.size() == 1)
        m_dialect = {quote.front(), quote.front()};
    // Both flags come from driver info read once here; bindable and rowIdentity rely on them
    // later.
    m_sqlite = info(SQL_DRIVER_NAME).contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
    m_postgres = info(SQL_DBMS_NAME).contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive);
}

OdbcEngine::~OdbcEngine()
{
    m_db.close();
    // The same order as a failed open: close, drop the handle, then remove the name.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void* OdbcEngine::connectionHandle() const
{
    return handleOf(m_db.driver()->handle());
}

QString OdbcEngine::info(unsigned short type) const
{
    SQLWCHAR buffer[256] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfoW(connectionHandle(), type, buffer, sizeof buffer, &length)))
        return {};
    // The length is in bytes; it is turned into characters and capped at 255 so the terminator
    // stays inside the buffer.
    return fromWide(buffer, qMin<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), 255));
}

QVariantList OdbcEngine::bindable(const QVariantList& values) const
{
    QVariantList out;
    out.reserve(values.size());
    for (const QVariant& v : values) {
        // An invalid variant becomes a null typed as text, so the driver still has a type to bind.
        if (!v.isValid())
            out.append(QVariant(QMetaType::fromType<QString>()));
        else
            out.append(m_sqlite ? sqliteBindable(v) : v);
    }
    return out;
}

// Runs one statement, prepared with its bound values when it has any.
void OdbcEngine::run(QSqlQuery& q, const QString& sql, const QVariantList& values)
{
    // Forward-only, since each result is read once from first row to last.
    q.setForwardOnly(true);
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& v : bindable(values))
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    if (!ok)
        throw DatabaseError(statementErrors(q, connectionHandle()));
}

qint64 OdbcEngine::execute(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(m_db);
    run(q, sql, values);
    // Qt reports -1 when the driver cannot tell the count.
    return q.numRowsAffected();
}

ResultData OdbcEngine::query(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(m_db);
    run(q, sql, values);
    ResultData result;
    // A statement that returns no rows gives a result with no columns and no rows.
    if (!q.isSelect())
        return result;
    const QSqlRecord record = q.record();
    const int n = record.count();
    for (int i = 0; i < n; ++i)
        result.columns.append({columnName(record.fieldName(i)), record.field(i).metaType()});
    // The driver reports no row count: every row is fetched and counted here.
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            result.cells.push_back(q.value(i));
        ++result.rows;
    }
    // A failure while fetching shows up only in lastError, after next() has returned false.
    if (q.lastError().isValid())
        throw DatabaseError(statementErrors(q, connectionHandle()));
    return result;
}

QList<CatalogTable> OdbcEngine::tables()
{
    Statement st(connectionHandle());
    std::vector<SQLWCHAR> types = wide(QStringLiteral("TABLE,VIEW"));
    // The type filter is only a request; rows of any other type are still kept, and
    // Connection::tables filters them again. Columns 3 and 4 are the table name and type.
    if (!SQL_SUCCEEDED(
            SQLTablesW(st.handle, nullptr, 0, nullptr, 0, nullptr, 0, types.data(), SQL_NTS)))
        st.fail();
    QList<CatalogTable> found;
    SQLRETURN r;
    while (SQL_SUCCEEDED(r = SQLFetch(st.handle)))
        found.append({st.text(3), st.text(4)});
    // A fetch loop that ends other than with SQL_NO_DATA is a failure.
    if (r != SQL_NO_DATA)
        st.fail();
    return found;
}

QStringList OdbcEngine::columns(const QString& table)
{
    // The table argument is a search pattern: escape its wildcards, then keep
    // the exact name of the first schema that has it.
    const QString escape = info(SQL_SEARCH_PATTERN_ESCAPE);
    QString pattern = table;
    if (!escape.isEmpty()) {
        pattern.replace(escape, escape + escape);
        pattern.replace(QLatin1String("_"), escape + QLatin1String("_"));
        pattern.replace(QLatin1String("%"), escape + QLatin1String("%"));
    }
    Statement st(connectionHandle());
    std::vector<SQLWCHAR> w = wide(pattern);
    if (!SQL_SUCCEEDED(
            SQLColumnsW(st.handle, nullptr, 0, nullptr, 0, w.data(), SQL_NTS, nullptr, 0)))
        st.fail();
    QStringList names;
    QString owner;
    bool first = true;
    SQLRETURN r;
    while (SQL_SUCCEEDED(r = SQLFetch(st.handle))) {
        const QString catalog = st.text(1);
        const QString schema = st.text(2);
        // The pattern may match other names, so only rows whose name equals the request exactly,
        // with case, are kept.
        if (st.text(3) != table)
            continue;
        // A null separator keeps catalog "ab" with schema "c" apart from catalog "a" with schema
        // "bc".
        const QString key = catalog + QChar(0) + schema;
        if (first) {
            owner = key;
            first = false;
        }
        // Columns come only from the first catalog and schema that listed the table, so a
        // same-named table in another schema adds none.
        if (key == owner)
            names.append(st.text(4));
    }
    if (r != SQL_NO_DATA)
        st.fail();
    return names;
}

QStringList OdbcEngine::primaryKey(const QString& table)
{
    // Through Qt's primary index, with each name trimmed at a stray null as in query results.
    const QSqlIndex index = m_db.primaryIndex(table);
    QStringList names;
    for (int i = 0; i < index.count(); ++i)
        names.append(columnName(index.fieldName(i)));
    return names;
}

RowIdentity OdbcEngine::rowIdentity(const QString& table)
{
    if (m_sqlite) {
        // Views, and tables with a column of that name, have none to offer.
        const ResultData found = query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                      "'table' AND name = ? COLLATE NOCASE"),
                                       {table});
        if (found.rows != 1)
            return {};
        const ResultData own = query(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE "
                                                    "lower(name) IN ('rowid', '_rowid_', 'oid')"),
                                     {found.cells.front()});
        // A column named rowid, _rowid_ or oid hides SQLite's own row id, so none is offered.
        if (own.rows != 0)
            return {};
        return {{QStringLiteral("rowid")}, {QStringLiteral("rowid")}, {}};
    }
    if (m_postgres) {
        // Only a plain table's ctid finds one row; a view has none, and a
        // partitioned table's repeat across its partitions.
        const ResultData kind = query(QStringLiteral("SELECT relkind FROM pg_class WHERE oid = "
                                                     "to_regclass(quote_ident(?))"),
                                      {table});
        // to_regclass gives null for an unknown name, which matches no row; only relkind "r", a
        // plain table, has a usable ctid.
        if (kind.rows != 1 || kind.cells.front().toString() != QLatin1String("r"))
            return {};
        // Selected as text and compared after a cast to tid; the identity holds only within the
        // transaction.
        return {{QStringLiteral("CAST(ctid AS TEXT)")},
                {QStringLiteral("ctid")},
                QStringLiteral("tid"),
                true};
    }
    Statement st(connectionHandle());
    std::vector<SQLWCHAR> w = wide(table);
    // Asks for the best row identifier valid for the transaction; a driver that cannot answer
    // gives an empty identity rather than an error.
    if (!SQL_SUCCEEDED(SQLSpecialColumnsW(st.handle, SQL_BEST_ROWID, nullptr, 0, nullptr, 0,
                                          w.data(), SQL_NTS, SQL_SCOPE_TRANSACTION, SQL_NULLABLE)))
        return {};
    RowIdentity identity;
    while (SQL_SUCCEEDED(SQLFetch(st.handle))) {
        // Column 2 is the column name, quoted in the driver's dialect for use in both lists.
        const QString column = m_dialect.quote(st.text(2));
        identity.selects << column;
        identity.columns << column;
    }
    return identity;
}

void OdbcEngine::begin()
{
    // Any failure is reported with the connection's diagnostic records, or Qt's error when the
    // driver gave none.
    if (!m_db.transaction())
        throw DatabaseError(
            orFallback(diagnostics(SQL_HANDLE_DBC, connectionHandle()), m_db.lastError()));
}

void OdbcEngine::commit()
{
    if (!m_db.commit())
        throw DatabaseError(
            orFallback(diagnostics(SQL_HANDLE_DBC, connectionHandle()), m_db.lastError()));
}

void OdbcEngine::rollback()
{
    // The result is ignored, so rollback never throws here.
    m_db.rollback();
}

} // namespace kelvora::db::detail
