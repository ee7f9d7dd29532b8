#pragma once

// Internal: SQLite files through the SQLite library itself.

#include "datasource/Engine.h"

#include <optional>

struct sqlite3;

namespace kelvora::db::detail {

// Value conversions shared with SQLite reached through ODBC, so that both
// routes give the same results.
QVariant sqliteBindable(const QVariant& value);

class SqliteEngine final : public Engine
{
public:
    struct Options
    {
        bool readOnly = false;
        bool create = false; // only for the program's own files and snapshots
        QString source = QStringLiteral("SQLite");
        // Reported for any write when readOnly is set.
        QString readOnlyMessage;
    };

    // Throws DatabaseError when the file cannot be opened.
    SqliteEngine(const QString& file, Options options);
    ~SqliteEngine() override;
    SqliteEngine(const SqliteEngine&) = delete;
    SqliteEngine& operator=(const SqliteEngine&) = delete;

    qint64 execute(const QString& sql, const QVariantList& values) override;
    ResultData query(const QString& sql, const QVariantList& values) override;
    QList<CatalogTable> tables() override;
    QStringList columns(const QString& table) override;
    QStringList primaryKey(const QString& table) override;
    RowIdentity rowIdentity(const QString& table) override;
    void begin() override { execute(QStringLiteral("BEGIN"), {}); }
    void commit() override { execute(QStringLiteral("COMMIT"), {}); }
    void rollback() override;
    SqlDialect dialect() const override { return {}; }
    bool sqliteBacked() const override { return true; }
    bool readOnly() const override { return m_options.readOnly; }
    DbError readOnlyError() const override;

private:
    [[noreturn]] void fail(int code) const;
    struct Prepared;
    Prepared prepare(const QString& sql, const QVariantList& values);
    ResultData readAll(const QString& sql, const QVariantList& values);
    class RowsById;
    bool hasRowIds(const QString& table);
    // A plain read of one table as row ids now and rows when first used;
    // none for any other query.
    std::optional<ResultData> queryById(const QString& sql, const QVariantList& values);

    sqlite3* m_db = nullptr;
    Options m_options;
};

} // namespace kelvora::db::detail
