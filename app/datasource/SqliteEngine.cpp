/*
 * Runs statements on an SQLite database file through the sqlite3 C API and turns results into
 * ResultData of QVariant cells. Every statement passes through prepare, which allows one statement
 * per call and binds values after sqliteBindable turns dates and times into text. query first
 * tries queryById: for a plain one-table read it collects the sorted row ids and gives a RowsById
 * loader a per-row statement, so cells are read only when they are used. Any other query goes to
 * readAll, which steps through every row. Column types come from the declared type through
 * classify, or else from the first row's storage class, and every failure is thrown through fail
 * as DatabaseError.
 */
#include "datasource/SqliteEngine.h"

#include "datasource/SqlScan.h"

#include <QDateTime>

#include <algorithm>

#include <sqlite3.h>

namespace kelvora::db::detail {
namespace {

// What a declared column type makes of the stored values. The rules follow
// the SQLite ODBC driver, so both routes read the same values.
enum class Declared
{
    // No declared type, as for an expression column: typeOf then takes the first row's storage
    // class, and cell leaves values as stored.
    None,
    Integer,
    Real,
    Text,
    Blob,
    DateTime,
    Date,
    Time,
    Bool
};

// Tests run in this order and the first match wins. "BIGINT" and "POINT" contain INT and give
// Integer; "DATETEXT" contains TEXT and gives Text before the DATE test is reached. "DATETIME" and
// "TIMESTAMP" are caught before DATE and TIME, and a declaration that matches nothing, such as
// "JSON", gives Text.
Declared classify(const char* declared)
{
    if (declared == nullptr || *declared == '\0')
        return Declared::None;
    const QString t = QString::fromUtf8(declared).toUpper();
    if (t.contains(QLatin1String("INT")))
        return Declared::Integer;
    if (t.startsWith(QLatin1String("BOOL")))
        return Declared::Bool;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")))
        return Declared::Text;
    if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("BINARY")))
        return Declared::Blob;
    if (t.startsWith(QLatin1String("DATETIME")) || t.startsWith(QLatin1String("TIMESTAMP")))
        return Declared::DateTime;
    if (t.startsWith(QLatin1String("DATE")))
        return Declared::Date;
    if (t.startsWith(QLatin1String("TIME")))
        return Declared::Time;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("NUMERIC")) ||
        t.contains(QLatin1String("DECIMAL")))
        return Declared::Real;
    return Declared::Text;
}

// A declared type decides on its own, and only None falls back to the storage class, where
// SQLITE_NULL or an unknown class gives an invalid QMetaType. For example, "SELECT count(*) FROM
// t" has no declared type and a first row stored as an integer, so its column is qlonglong.
QMetaType typeOf(Declared d, int storage)
{
    switch (d) {
    case Declared::Integer:
        return QMetaType::fromType<qlonglong>();
    case Declared::Real:
        return QMetaType::fromType<double>();
    case Declared::Text:
        return QMetaType::fromType<QString>();
    case Declared::Blob:
        return QMetaType::fromType<QByteArray>();
    case Declared::DateTime:
        return QMetaType::fromType<QDateTime>();
    case Declared::Date:
        return QMetaType::fromType<QDate>();
    case Declared::Time:
        return QMetaType::fromType<QTime>();
    case Declared::Bool:
        return QMetaType::fromType<bool>();
    case Declared::None:
        break;
    }
    switch (storage) {
    case SQLITE_INTEGER:
        return QMetaType::fromType<qlonglong>();
    case SQLITE_FLOAT:
        return QMetaType::fromType<double>();
    case SQLITE_BLOB:
        return QMetaType::fromType<QByteArray>();
    case SQLITE_TEXT:
        return QMetaType::fromType<QString>();
    default:
        return {};
    }
}

QVariant fromText(const QString& text, Declared d)
{
    switch (d) {
    case Declared::DateTime: {
        QString iso = text;
        // A blank at index 10 becomes "T" so that text stored as "yyyy-MM-dd HH:mm:ss" parses as
        // ISO. A date alone becomes the start of that day, and text that parses as neither stays a
        // string.
        if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
            iso[10] = QLatin1Char('T');
        QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (!dt.isValid()) {
            const QDate date = QDate::fromString(text, Qt::ISODate);
            if (date.isValid())
                dt = date.startOfDay();
        }
        return dt.isValid() ? QVariant(dt) : QVariant(text);
    }
    case Declared::Date: {
        // Only the first ten characters are read, so a date stored together with a time still
        // gives its date.
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        return date.isValid() ? QVariant(date) : QVariant(text);
    }
    case Declared::Time: {
        const QTime time = QTime::fromString(text, Qt::ISODateWithMs);
        return time.isValid() ? QVariant(time) : QVariant(text);
    }
    default:
        return text;
    }
}

QVariant cell(sqlite3_stmt* stmt, int i, Declared d, QMetaType type)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        // Gives a null of the column's type, so a null cell still reports the type the column took
        // from its first row.
        return QVariant(type);
    case SQLITE_INTEGER: {
        const qlonglong v = sqlite3_column_int64(stmt, i);
        // An integer stored in a column declared otherwise is converted: 1 in a REAL column gives
        // 1.0, in a TEXT column "1" and in a BOOL column true. In any other column it stays a
        // qlonglong.
        if (d == Declared::Real)
            return double(v);
        if (d == Declared::Text)
            return QString::number(v);
        if (d == Declared::Bool)
            return v != 0;
        return v;
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(stmt, i);
        if (d == Declared::Text)
            return QString::number(v);
        return v;
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        return QByteArray(data, sqlite3_column_bytes(stmt, i));
    }
    default: {
        // Text storage: the bytes are read as UTF-8 and then parsed as a date or time wherever the
        // column is declared so.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return fromText(QString::fromUtf8(data, sqlite3_column_bytes(stmt, i)), d);
    }
    }
}

} // namespace

// Dates and times become text in the forms fromText reads back, without milliseconds. A null value
// of any type passes through unchanged, so prepare binds it as NULL.
QVariant sqliteBindable(const QVariant& value)
{
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return value;
    }
}

// Owns one prepared statement and finalizes it when destroyed. It can only be moved, and the move
// leaves the source null, so each statement is finalized once. A null statement, as for empty
// text, is allowed.
struct SqliteEngine::Prepared
{
    sqlite3_stmt* stmt = nullptr;
    ~Prepared() { sqlite3_finalize(stmt); }
    Prepared() = default;
    Prepared(Prepared&& other) noexcept : stmt(std::exchange(other.stmt, nullptr)) {}
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    Prepared& operator=(Prepared&&) = delete;
};

SqliteEngine::SqliteEngine(const QString& file, Options options) : m_options(std::move(options))
{
    // An empty path is refused before SQLite is asked to open anything.
    if (file.isEmpty())
        throw DatabaseError(QStringLiteral("unable to open database file: no file named"),
                            m_options.source);
    // A read-only open never creates the file; a writable open creates it only when create is set.
    int flags = m_options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (m_options.create && !m_options.readOnly)
        flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so its message is read first
        // and the handle is then closed. Without a handle, the message comes from the code alone.
        // rc & 0xff keeps the primary code of an extended result code.
        QString message = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        sqlite3_close(m_db);
        m_db = nullptr;
        DbError error{kDriverErrorNumber,
                      message + QStringLiteral(": ") + file,
                      m_options.source,
                      QStringLiteral("HY000"),
                      rc & 0xff,
                      {},
                      0};
        throw DatabaseError(QList<DbError>{error});
    }
    // Waits up to 5000 ms for a lock held by another connection before a step fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
}

SqliteEngine::~SqliteEngine()
{
    sqlite3_close(m_db);
}

DbError SqliteEngine::readOnlyError() const
{
    return {kDriverErrorNumber,
            m_options.readOnlyMessage,
            m_options.source,
            QStringLiteral("HY000"),
            SQLITE_READONLY,
            {},
            0};
}

// Never returns: it always throws. The message is read from the handle, so this must be called
// right after the failing call on it. A write refused on a read-only engine gives the configured
// readOnlyMessage; a constraint failure gives SQL state 23000, and everything else gives HY000.
void SqliteEngine::fail(int code) const
{
    const int primary = code & 0xff;
    if (m_options.readOnly && primary == SQLITE_READONLY)
        throw DatabaseError(QList<DbError>{readOnlyError()});
    const QString state =
        primary == SQLITE_CONSTRAINT ? QStringLiteral("23000") : QStringLiteral("HY000");
    throw DatabaseError(QList<DbError>{{kDriverErrorNumber,
                                        QString::fromUtf8(sqlite3_errmsg(m_db)),
                                        m_options.source,
                                        state,
                                        primary,
                                        {},
                                        0}});
}

SqliteEngine::Prepared SqliteEngine::prepare(const QString& sql, const QVariantList& values)
{
    Prepared p;
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    // Only the first statement is compiled; tail points at whatever follows it in text.
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &p.stmt, &tail);
    if (rc != SQLITE_OK)
        fail(rc);
    // One statement per call, as on every other source.
    if (tail != nullptr) {
        const QByteArray rest = QByteArray(tail).trimmed();
        // A lone trailing ";" is allowed. "SELECT 1; SELECT 2" is refused, and the message quotes
        // the first 40 bytes of what follows.
        if (!rest.isEmpty() && rest != ";")
            throw DatabaseError(QList<DbError>{{kDriverErrorNumber,
                                                QStringLiteral("only one statement may run at a "
                                                               "time; found more after: ") +
                                                    QString::fromUtf8(rest.left(40)),
                                                m_options.source,
                                                QStringLiteral("42000"),
                                                SQLITE_ERROR,
                                                {},
                                                0}});
    }
    // Empty or comment-only text compiles to no statement. It is returned unbound, and callers
    // treat it as nothing to run.
    if (p.stmt == nullptr)
        return p;
    // The number of markers must match the number of values exactly: two "?" with one value fails
    // with state 07002.
    if (sqlite3_bind_parameter_count(p.stmt) != values.size())
        throw DatabaseError(QStringLiteral("wrong number of parameters: %1 bound, %2 expected")
                                .arg(values.size())
                                .arg(sqlite3_bind_parameter_count(p.stmt)),
                            m_options.source, QStringLiteral("07002"));
    // SQLite counts parameters from 1, hence i + 1.
    for (int i = 0; i < values.size(); ++i) {
        const QVariant v = sqliteBindable(values.at(i));
        int brc = SQLITE_OK;
        if (v.isNull()) {
            brc = sqlite3_bind_null(p.stmt, i + 1);
        } else {
            switch (v.typeId()) {
            // Bool and every integer kind bind as a 64-bit integer, true as 1.
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                brc = sqlite3_bind_int64(p.stmt, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                brc = sqlite3_bind_double(p.stmt, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because bytes and
                // utf8 are destroyed when the case ends.
                brc = sqlite3_bind_blob64(p.stmt, i + 1, bytes.constData(),
                                          sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Any other type binds as UTF-8 text, including the date text made by
                // sqliteBindable.
                const QByteArray utf8 = v.toString().toUtf8();
                brc =
                    sqlite3_bind_text64(p.stmt, i + 1, utf8.constData(),
                                        sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (brc != SQLITE_OK)
            fail(brc);
    }
    return p;
}

qint64 SqliteEngine::execute(const QString& sql, const QVariantList& values)
{
    Prepared p = prepare(sql, values);
    if (p.stmt == nullptr)
        return 0;
    int rc;
    // Any rows the statement returns are stepped through and dropped.
    while ((rc = sqlite3_step(p.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    // Statements that change no rows leave the count of the last one that did.
    return sqlite3_stmt_readonly(p.stmt) ? 0 : sqlite3_changes(m_db);
}

// The rows of a plain read of one table, found again by row id when they are
// first used: a roster whose rows hold photos is never read whole.
class SqliteEngine::RowsById final : public RowLoader
{
public:
    RowsById(SqliteEngine& engine, Prepared&& byId, std::vector<sqlite3_int64> ids,
             std::vector<Declared> declared, QList<ResultColumn> columns)
        : m_engine(engine), m_byId(std::move(byId)), m_ids(std::move(ids)),
          m_declared(std::move(declared)), m_columns(std::move(columns))
    {
    }

    // Reads the row again by its id on every call, and cells must have room for one value per
    // column. A row deleted since the ids were read gives typed nulls instead of an error. The
    // statement is reset before binding and after reading so that each call starts from a reset
    // statement; on an error it is reset before fail throws.
    void load(qsizetype row, QVariant* cells) override
    {
        sqlite3_stmt* stmt = m_byId.stmt;
        sqlite3_reset(stmt);
        int rc = sqlite3_bind_int64(stmt, 1, m_ids[size_t(row)]);
        if (rc != SQLITE_OK)
            m_engine.fail(rc);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            for (int i = 0; i < m_columns.size(); ++i)
                cells[i] = cell(stmt, i, m_declared[size_t(i)], m_columns[i].type);
        } else if (rc == SQLITE_DONE) {
            for (int i = 0; i < m_columns.size(); ++i)
                cells[i] = QVariant(m_columns[i].type);
        } else {
            sqlite3_reset(stmt);
            m_engine.fail(rc);
        }
        sqlite3_reset(stmt);
    }

private:
    SqliteEngine& m_engine;
    // Holds "SELECT columns FROM source WHERE rowid = ?", which is bound anew on each load.
    Prepared m_byId;
    // Sorted row ids: result row n is the table row m_ids[n].
    std::vector<sqlite3_int64> m_ids;
    std::vector<Declared> m_declared;
    QList<ResultColumn> m_columns;
};

bool SqliteEngine::hasRowIds(const QString& table)
{
    // Views have none; a table with a column of that name hides them. A
    // table without row ids fails the row id query, which then reads all.
    const ResultData found = readAll(QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                    "'table' AND name = ? COLLATE NOCASE"),
                                     {table});
    // The name is matched without regard to case. Anything other than one matching table, a view
    // included, means no row ids.
    if (found.rows != 1)
        return false;
    const ResultData own = readAll(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE "
                                                  "lower(name) IN ('rowid', '_rowid_', 'oid')"),
                                   {found.cells.front()});
    return own.rows == 0;
}

RowIdentity SqliteEngine::rowIdentity(const QString& table)
{
    if (!hasRowIds(table))
        return {};
    // Names rowid in the first two members and leaves the third empty.
    return {{QStringLiteral("rowid")}, {QStringLiteral("rowid")}, {}};
}

std::optional<ResultData> SqliteEngine::queryById(const QString& sql, const QVariantList& values)
{
    const std::optional<PlainSelect> plain = plainSelect(sql);
    // Only a plainSelect on a table with row ids qualifies; otherwise query reads everything.
    if (!plain || !hasRowIds(plain->table))
        return std::nullopt;
    std::vector<sqlite3_int64> ids;
    {
        std::optional<Prepared> p;
        try {
            // Keeps the same source and condition, so the bound values still match their markers:
            // "SELECT a FROM t x WHERE a > ?" with one value gives "SELECT rowid FROM t x WHERE a
            // > ?". The enclosing block finalizes this statement before the row statement is
            // prepared.
            p.emplace(prepare(QStringLiteral("SELECT rowid FROM ") + plain->source +
                                  (plain->rest.isEmpty() ? QString() : QStringLiteral(" ")) +
                                  plain->rest,
                              values));
        } catch (const DatabaseError&) {
            // Read as any other query, which reports what is wrong with it.
            return std::nullopt;
        }
        int rc;
        // An error while stepping is thrown; only a failure to prepare leads back to the plain
        // query.
        while ((rc = sqlite3_step(p->stmt)) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(p->stmt, 0));
        if (rc != SQLITE_DONE)
            fail(rc);
    }
    // Table order, as a scan of the whole table gives it.
    std::sort(ids.begin(), ids.end());

    // Prepared with a placeholder id of 0 so that the parameter count check passes; load binds the
    // real id.
    Prepared byId = prepare(QStringLiteral("SELECT ") + plain->columns + QStringLiteral(" FROM ") +
                                plain->source + QStringLiteral(" WHERE rowid = ?"),
                            {qint64(0)});
    ResultData result;
    const int n = sqlite3_column_count(byId.stmt);
    std::vector<Declared> declared(size_t(n), Declared::None);
    for (int i = 0; i < n; ++i) {
        declared[size_t(i)] = classify(sqlite3_column_decltype(byId.stmt, i));
        result.columns.append({QString::fromUtf8(sqlite3_column_name(byId.stmt, i)), {}});
    }
    // Columns take their types from the first row, as when every row is read.
    if (!ids.empty()) {
        // The first id is stepped once here only to see its storage classes. The statement is then
        // reset so that load starts clean.
        sqlite3_bind_int64(byId.stmt, 1, ids.front());
        const int rc = sqlite3_step(byId.stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail(rc);
        for (int i = 0; i < n; ++i)
            result.columns[i].type =
                typeOf(declared[size_t(i)],
                       rc == SQLITE_ROW ? sqlite3_column_type(byId.stmt, i) : SQLITE_NULL);
        sqlite3_reset(byId.stmt);
    } else {
        for (int i = 0; i < n; ++i)
            result.columns[i].type = typeOf(declared[size_t(i)], SQLITE_NULL);
    }
    result.rows = qsizetype(ids.size());
    // Cells are sized for every row but left empty; the loader fills a row's cells when that row
    // is used.
    result.cells.resize(ids.size() * size_t(n));
    result.loader = std::make_shared<RowsById>(*this, std::move(byId), std::move(ids),
                                               std::move(declared), result.columns);
    return result;
}

ResultData SqliteEngine::query(const QString& sql, const QVariantList& values)
{
    // queryById gives none when the query does not qualify or its id query fails to prepare. The
    // text then runs as it is, so any error is its own.
    if (std::optional<ResultData> byId = queryById(sql, values))
        return std::move(*byId);
    return readAll(sql, values);
}

ResultData SqliteEngine::readAll(const QString& sql, const QVariantList& values)
{
    Prepared p = prepare(sql, values);
    ResultData result;
    if (p.stmt == nullptr)
        return result;
    const int n = sqlite3_column_count(p.stmt);
    std::vector<Declared> declared(size_t(n), Declared::None);
    for (int i = 0; i < n; ++i) {
        declared[size_t(i)] = classify(sqlite3_column_decltype(p.stmt, i));
        result.columns.append({QString::fromUtf8(sqlite3_column_name(p.stmt, i)), {}});
    }
    int rc;
    // Types are fixed from the first row's storage classes and kept for every later row. Cells are
    // appended row by row, n per row.
    bool typed = false;
    while ((rc = sqlite3_step(p.stmt)) == SQLITE_ROW) {
        if (!typed) {
            for (int i = 0; i < n; ++i)
                result.columns[i].type =
                    typeOf(declared[size_t(i)], sqlite3_column_type(p.stmt, i));
            typed = true;
        }
        for (int i = 0; i < n; ++i)
            result.cells.push_back(cell(p.stmt, i, declared[size_t(i)], result.columns[i].type));
        ++result.rows;
    }
    if (rc != SQLITE_DONE)
        fail(rc);
    // With no rows, only declared types count, so undeclared columns get an invalid type.
    if (!typed) {
        for (int i = 0; i < n; ++i)
            result.columns[i].type = typeOf(declared[size_t(i)], SQLITE_NULL);
    }
    return result;
}

void SqliteEngine::rollback()
{
    // Rolls back only when a transaction is open, because SQLite rejects ROLLBACK outside one.
    if (!sqlite3_get_autocommit(m_db))
        execute(QStringLiteral("ROLLBACK"), {});
}

QList<CatalogTable> SqliteEngine::tables()
{
    const ResultData r =
        readAll(QStringLiteral(
                    "SELECT name, upper(type) FROM sqlite_master WHERE type IN ('table','view')"),
                {});
    QList<CatalogTable> found;
    // Cells come row by row, two per row: the name, then "TABLE" or "VIEW".
    for (size_t i = 0; i + 1 < r.cells.size(); i += 2)
        found.append({r.cells[i].toString(), r.cells[i + 1].toString()});
    return found;
}

QStringList SqliteEngine::columns(const QString& table)
{
    const ResultData found = readAll(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN "
                                                    "('table','view') AND name = ? COLLATE NOCASE"),
                                     {table});
    if (found.rows == 0)
        return {};
    const ResultData r =
        readAll(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {found.cells.front()});
    QStringList names;
    for (const QVariant& v : r.cells)
        names.append(v.toString());
    return names;
}

QStringList SqliteEngine::primaryKey(const QString& table)
{
    const ResultData r = readAll(
        QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {table});
    QStringList names;
    for (const QVariant& v : r.cells)
        names.append(v.toString());
    return names;
}

} // namespace kelvora::db::detail
