#include "datasource/HistoryLog.h"

#include "datasource/OwnDatabases.h"
#include "datasource/SafeSql.h"

namespace kelvora::db {

void HistoryLog::append(const QString& kind, const QString& place, const QString& name,
                        const QDateTime& time)
{
    try {
        if (!m_connection.isOpen()) {
            m_connection.open(historyConnectionString());
            // Readers and this writer do not block each other, and a commit
            // is one append to the log, handed to the system before it
            // returns: it outlives the program being killed. The log is
            // synced at its checkpoints rather than at every commit, so a
            // power cut can take back the last rows but never leaves the
            // file broken; the photos they name were synced before them.
            m_connection.execute(QStringLiteral("PRAGMA journal_mode=WAL"));
            m_connection.execute(QStringLiteral("PRAGMA synchronous=NORMAL"));
        }
        SqlStatement insert(QStringLiteral("INSERT INTO "));
        insert.name(QStringLiteral("tab_history"))
            .text(QStringLiteral(" VALUES ("))
            .value(kind)
            .text(QStringLiteral(", "))
            .value(place)
            .text(QStringLiteral(", "))
            .value(name)
            .text(QStringLiteral(", "))
            .value(time)
            .text(QStringLiteral(")"));
        m_connection.execute(insert);
    } catch (const Failure&) {
        m_connection.close();
        throw;
    }
}

} // namespace kelvora::db
