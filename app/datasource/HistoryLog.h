#pragma once

#include "datasource/Database.h"

#include <QDateTime>
#include <QString>

namespace kelvora::db {

// The capture history (data/History.db, see historyConnectionString), held
// open for as long as its owner lives: a capture appends its row without
// opening the file. The file is kept in write-ahead-log mode.
class HistoryLog
{
public:
    // Appends one row, opening the history when it is not open; throws
    // Failure when it cannot be opened or written. After a failure the next
    // row opens the history again. `check` is the outcome of the photo's
    // checks before storing, kept in a column of its own that the history
    // gets with the first such row; empty when the photo was not checked.
    void append(const QString& kind, const QString& place, const QString& name,
                const QDateTime& time, const QString& check = QString());

private:
    Connection m_connection;
    bool m_checkColumn = false; // the open history has the checks' column
};

} // namespace kelvora::db
