/*
 * Declares a database engine that reaches any ODBC source through Qt's ODBC driver. It implements
 * the shared Engine interface: statements with bound values, catalog lookups, and explicit begin,
 * commit and rollback. The private helpers and fields keep the Qt connection, its dialect, a
 * source description and flags recording whether the source is SQLite or PostgreSQL.
 */
#pragma once

// Internal: any ODBC source, through Qt's ODBC driver and the driver manager.

#include "datasource/Engine.h"

#include <QSqlDatabase>

class QSqlQuery;

namespace kelvora::db::detail {

class OdbcEngine final : public Engine
{
public:
    // Throws DatabaseError with the driver's diagnostics.
    explicit OdbcEngine(const QString& connectionString);
    ~OdbcEngine() override;
    OdbcEngine(const OdbcEngine&) = delete;
    OdbcEngine& operator=(const OdbcEngine&) = delete;

    qint64 execute(const QString& sql, const QVariantList& values) override;
    ResultData query(const QString& sql, const QVariantList& values) override;
    QList<CatalogTable> tables() override;
    QStringList columns(const QString& table) override;
    QStringList primaryKey(const QString& table) override;
    RowIdentity rowIdentity(const QString& table) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    // Both answers come from stored fields without a driver call, so they stay cheap to ask before
    // every statement.
    SqlDialect dialect() const override { return m_dialect; }
    bool sqliteBacked() const override { return m_sqlite; }

private:
    void* connectionHandle() const;
    QString info(unsigned short type) const;
    QVariantList bindable(const QVariantList& values) const;
    void run(QSqlQuery& q, const QString& sql, const QVariantList& values);

    QString m_name;
    QSqlDatabase m_db;
    SqlDialect m_dialect;
    QString m_source;
    bool m_sqlite = false;
    bool m_postgres = false;
};

} // namespace kelvora::db::detail
