#pragma once

#include "datasource/HeldConnection.h"

#include <QDateTime>
#include <QString>

namespace kelvora::db {

// The history's write lock stayed with another program for longer than a
// capture waits.
class HistoryBusy : public DatabaseError
{
public:
    using DatabaseError::DatabaseError;
};

// The capture history (data/History.db, see historyConnectionString), held
// open for as long as its owner lives: a capture appends its row without
// opening the file. The file is kept in write-ahead-log mode.
class HistoryLog
{
public:
    HistoryLog();
    ~HistoryLog();
    // The connection's preparation knows this one.
    HistoryLog(const HistoryLog&) = delete;
    HistoryLog& operator=(const HistoryLog&) = delete;

    // Takes the history's write lock before a photo is stored, so that the
    // photo's row can follow it: waits a bounded time while another program
    // holds the lock, then throws HistoryBusy; throws Failure when the
    // history cannot be opened. The next append commits under the lock;
    // release() gives it back without a row.
    void reserve();
    void release() noexcept;

    // Appends one row, opening the history when it is not open; throws
    // Failure when it cannot be opened or written. After a failure the next
    // row opens the history again. `check` is the outcome of the photo's
    // checks before storing, kept in a column of its own that the history
    // gets with the first such row; empty when the photo was not checked.
    void append(const QString& kind, const QString& place, const QString& name,
                const QDateTime& time, const QString& check = QString());

private:
    HeldConnection m_connection;
    bool m_checkColumn = false; // the open history has the checks' column
    bool m_reserved = false;    // the write lock is held for the next row
};

} // namespace kelvora::db
