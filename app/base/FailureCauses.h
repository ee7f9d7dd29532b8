#pragma once

#include <QString>

namespace kelvora {

// The usual reasons a file or database operation fails, as the operator
// reads them. The system's error number or the driver's SQLSTATE picks one.
enum class FailureCause
{
    Unknown,
    ReadOnly,
    DiskFull,
    NoWritePermission,
    NoReadPermission,
    NoFolder,
    NoFile,
    InUse,
    IsFolder,
    NameTooLong,
    DiskError,
    ConnectionLost,
    LoginRefused,
    NotThatKind,
};

// Whether the failed call read or wrote: a missing name or a refusal means
// something else to each.
enum class FileAccess
{
    Read,
    Write
};

FailureCause causeOfSystemError(int errorNumber, FileAccess access = FileAccess::Write);
// "08S01", "08001", …; Unknown for a state no row names.
FailureCause causeOfSqlState(const QString& sqlState);
// The cause in the operator's words; empty for Unknown.
QString causeText(FailureCause cause);

// "<what> “<path>”：<cause>。", or without the cause when it is Unknown.
QString failureWording(const QString& what, const QString& path, FailureCause cause);

} // namespace kelvora
