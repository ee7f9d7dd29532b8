/*
 * Maps a system error number or a driver SQLSTATE to a failure cause through one ordered table,
 * and words a failure with a path and that cause's text. Every lookup scans kCauses from the top
 * and takes the first matching row, so row order settles numbers that several rows share.
 * causeText finds a cause's text by the same scan.
 */
#include "base/FailureCauses.h"
#include "base/Texts.h"

#include <QDir>

#include <cerrno>
#include <initializer_list>

namespace kelvora {
namespace {

// Restricts a row to reads or writes, for error numbers that mean different things to each.
enum class Applies
{
    Always,
    Reading,
    Writing
};

struct CauseRow
{
    FailureCause cause;
    const char* text;
    // An empty list leaves the row to SQLSTATE matching or to causeText alone.
    std::initializer_list<int> errorNumbers;
    // SQLSTATEs, or their class (two characters) for every state in it.
    std::initializer_list<const char*> sqlStates;
    Applies applies = Applies::Always;
};

// Where an error number has a row for reading and one for writing, the one
// that applies comes first.
const CauseRow kCauses[] = {
    {FailureCause::ReadOnly, KV_T("只读文件系统"), {EROFS}, {}},
    {FailureCause::DiskFull,
     KV_T("磁盘空间不足"),
     {ENOSPC,
#ifdef EDQUOT
      EDQUOT
#endif
     },
     {"53100"}},
    {FailureCause::NoReadPermission, KV_T("没有读取权限"), {EACCES, EPERM}, {}, Applies::Reading},
    {FailureCause::NoWritePermission, KV_T("没有写入权限"), {EACCES, EPERM}, {}, Applies::Writing},
    {FailureCause::NoFile, KV_T("文件不存在"), {ENOENT}, {}, Applies::Reading},
    {FailureCause::NoFolder, KV_T("文件夹不存在"), {ENOENT, ENOTDIR}, {}},
    {FailureCause::InUse,
     KV_T("文件正被其他程序使用"),
     {EBUSY,
#ifdef ETXTBSY
      ETXTBSY
#endif
     },
     {}},
    {FailureCause::IsFolder, KV_T("同名的文件夹已存在"), {EISDIR}, {}},
    {FailureCause::NameTooLong, KV_T("文件名过长"), {ENAMETOOLONG}, {}},
    {FailureCause::DiskError, KV_T("磁盘读写出错"), {EIO}, {}},
    {FailureCause::ConnectionLost, KV_T("数据库连接已断开"), {}, {"08"}},
    {FailureCause::LoginRefused, KV_T("数据库用户名或密码不正确"), {}, {"28"}},
    {FailureCause::NotThatKind, KV_T("文件已损坏，或不是这种数据库"), {}, {}},
};

bool applies(const CauseRow& row, FileAccess access)
{
    switch (row.applies) {
    case Applies::Always:
        return true;
    case Applies::Reading:
        return access == FileAccess::Read;
    case Applies::Writing:
        return access == FileAccess::Write;
    }
    return false;
}

} // namespace

FailureCause causeOfSystemError(int errorNumber, FileAccess access)
{
    for (const CauseRow& row : kCauses) {
        for (int n : row.errorNumbers) {
            // ENOENT while writing passes over the reading-only NoFile row and lands on NoFolder;
            // while reading it stops at NoFile.
            if (n == errorNumber && applies(row, access))
                return row.cause;
        }
    }
    return FailureCause::Unknown;
}

FailureCause causeOfSqlState(const QString& sqlState)
{
    const QString state = sqlState.trimmed();
    for (const CauseRow& row : kCauses) {
        for (const char* s : row.sqlStates) {
            // A prefix match lets a two-character class cover its states: "08S01" starts with "08"
            // and gives ConnectionLost, in any letter case.
            if (state.startsWith(QLatin1String(s), Qt::CaseInsensitive))
                return row.cause;
        }
    }
    return FailureCause::Unknown;
}

QString causeText(FailureCause cause)
{
    for (const CauseRow& row : kCauses) {
        if (row.cause == cause)
            return kvTr(row.text);
    }
    return {};
}

QString failureWording(const QString& what, const QString& path, FailureCause cause)
{
    const QString text =
        what + QStringLiteral("“") + QDir::toNativeSeparators(path) + QStringLiteral("”");
    const QString reason = causeText(cause);
    // Unknown has no row, so causeText is empty and the sentence closes right after the quoted
    // path.
    return reason.isEmpty() ? text + kvTr("。") : text + kvTr("：") + reason + kvTr("。");
}

} // namespace kelvora
