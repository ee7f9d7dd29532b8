#include "datasource/HistoryLog.h"

#include "datasource/OwnDatabases.h"
#include "datasource/SafeSql.h"

#include <sqlite3.h>

namespace kelvora::db {

HistoryLog::HistoryLog()
    : m_connection([this](Connection& c) {
          // Readers and this writer do not block each other, and a commit
          // is one append to the log, handed to the system before it
          // returns: it outlives the program being killed. The log is
          // synced at its checkpoints rather than at every commit, so a
          // power cut can take back the last rows but never leaves the
          // file broken; the photos they name were synced before them.
          c.execute(QStringLiteral("PRAGMA journal_mode=WAL"));
          c.execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
          m_checkColumn = false;
      })
{
}

HistoryLog::~HistoryLog()
{
    release();
}

void HistoryLog::reserve()
{
    release();
    m_connection.use(historyConnectionString, [](Connection& c) {
        try {
            // Waits for the lock as long as the connection's busy timeout.
            c.execute(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const DatabaseError& e) {
            if ((e.errors().value(0).nativeError & 0xff) == SQLITE_BUSY)
                throw HistoryBusy(e.errors());
            throw;
        }
    });
    m_reserved = true;
}

void HistoryLog::release() noexcept
{
    if (!m_reserved)
        return;
    m_reserved = false;
    try {
        // A failure closes the connection, which ends the transaction as well.
        m_connection.use(historyConnectionString,
                         [](Connection& c) { c.execute(QStringLiteral("ROLLBACK")); });
    } catch (const Failure&) {
    }
}

void HistoryLog::append(const QString& kind, const QString& place, const QString& name,
                        const QDateTime& time, const QString& check)
{
    try {
        m_connection.use(historyConnectionString, [&](Connection& c) {
            const QString checkColumn = QStringLiteral("StoreCheck");
            // The catalog is looked at once per opening, not at every capture.
            if (!check.isEmpty() && !m_checkColumn &&
                !c.columns(QStringLiteral("tab_history")).contains(checkColumn)) {
                SqlStatement add(QStringLiteral("ALTER TABLE "));
                add.name(QStringLiteral("tab_history"))
                    .text(QStringLiteral(" ADD COLUMN "))
                    .name(checkColumn)
                    .text(QStringLiteral(" TEXT"));
                c.execute(add);
            }
            if (!check.isEmpty())
                m_checkColumn = true;
            // The columns named: a history with the check's column takes rows
            // without it as well.
            SqlStatement insert(QStringLiteral("INSERT INTO "));
            insert.name(QStringLiteral("tab_history"))
                .text(QStringLiteral(" (StoreKind, StorePlace, StoreName, StoreTime"))
                .text(check.isEmpty() ? QStringLiteral(") VALUES (")
                                      : QStringLiteral(", StoreCheck) VALUES ("))
                .value(kind)
                .text(QStringLiteral(", "))
                .value(place)
                .text(QStringLiteral(", "))
                .value(name)
                .text(QStringLiteral(", "))
                .value(time);
            if (!check.isEmpty())
                insert.text(QStringLiteral(", ")).value(check);
            insert.text(QStringLiteral(")"));
            c.execute(insert);
            if (m_reserved) {
                c.execute(QStringLiteral("COMMIT"));
                m_reserved = false;
            }
        });
    } catch (const Failure&) {
        // The connection closed, which rolls back a reserved row that could
        // not be committed.
        m_reserved = false;
        throw;
    }
}

} // namespace kelvora::db
