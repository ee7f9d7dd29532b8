/*
 * Reads the station's settings the way the station reads them at start, and reports every stop as
 * a StationLoad instead of throwing: a console problem plus the operator's waiting text. The steps
 * run in a fixed order: the configuration file must exist, LoadSystemConfig fills the settings,
 * ReadLastSession restores the binding through an import host that accepts any video size, and
 * finally a roster must be bound. stationMark() and fileMark() give a text that changes whenever
 * either of the two files read here changes.
 */
#include "dashboard/Station.h"

#include "base/Failure.h"
#include "base/Messages.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "profiles/LastSession.h"
#include "settings/SystemConfig.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace kelvora::dashboard {
namespace {

// The last session's checks without a camera: the video size plays no part here.
class DashboardImport final : public ProfileImportHost
{
public:
    // Every size is reported as fitting, so no part of the session is refused on camera grounds.
    VideoTest testVideo(qint16, qint16) override { return VideoTest::Fits; }
};

} // namespace

StationLoad loadStation(AppSettings& s)
{
    const QString config = StationFolder::file(QStringLiteral("conf/Config.ini"));
    // A missing file returns before LoadSystemConfig runs, so the page can say which path it waits
    // for.
    if (!QFileInfo(config).isFile())
        return {QStringLiteral("no station configuration at %1").arg(config),
                {},
                kvTr("等待采集站建立它的文件夹（%1）").arg(config)};
    try {
        LoadSystemConfig(s);
    } catch (const ProgramEnd&) {
        return {QStringLiteral("the station configuration %1 could not be read").arg(config),
                {},
                kvTr("采集站的配置文件无法读取，等待它恢复（%1）").arg(config)};
    } catch (const Failure& f) {
        return {QStringLiteral("the station configuration %1 is broken: %2")
                    .arg(config, f.description()),
                {},
                kvTr("采集站的配置文件无法读取，等待它恢复（%1）").arg(config)};
    }
    DashboardImport host;
    LastSessionOutcome session;
    try {
        session = ReadLastSession(s, host);
    } catch (const Failure& f) {
        return {QStringLiteral("the last session could not be read: ") + f.description(),
                {},
                kvTr("等待采集站的上次会话可以读取（%1）").arg(lastSessionFile())};
    }
    // A binding needs both a connection string and at least one chosen field; either one empty
    // counts as no roster.
    if (s.rDataBaseConnStr.isEmpty() || s.chosenDataFields().isEmpty()) {
        QString problem =
            QStringLiteral("the station has no roster bound (its last session, %1, binds none)")
                .arg(lastSessionFile());
        // This replaces the generic text, because with restoring switched off the last session
        // file is never consulted.
        if (!s.RestoreLastSession)
            problem = QStringLiteral("the station restores no last session "
                                     "(RestoreLastSession=F), so it binds no roster");
        // Whatever the session left out is appended on its own line to the problem.
        if (!session.notice.isEmpty())
            problem += QLatin1Char('\n') + displayText(session.notice);
        return {problem,
                {},
                kvTr("等待采集站绑定名单：采集站退出时保存它的绑定（%1）").arg(lastSessionFile())};
    }
    // On success problem and waiting are empty, while notice may still hold what did not come
    // back.
    return {{}, displayText(session.notice), {}};
}

QByteArray stationMark()
{
    // Two lines joined, so a change in either file changes the mark.
    return fileMark(StationFolder::file(QStringLiteral("conf/Config.ini"))) +
           fileMark(lastSessionFile());
}

QByteArray fileMark(const QString& path)
{
    // To the nanosecond, with the change time and the file's number: two
    // writes within a millisecond, or a file replaced by a rename, still
    // change the mark.
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    // A missing file gives "path:-" plus a newline, which still differs from any mark of an
    // existing file.
    if (::stat(name.constData(), &info) != 0)
        return name + ":-\n";
    // For example "path:42:900:10.5:11.7": inode 42, size 900 bytes, then modification and change
    // times as seconds.nanoseconds.
    return name + ':' + QByteArray::number(qlonglong(info.st_ino)) + ':' +
           QByteArray::number(qlonglong(info.st_size)) + ':' +
           QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(info.st_mtim.tv_nsec)) + ':' +
           QByteArray::number(qlonglong(info.st_ctim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(info.st_ctim.tv_nsec)) + '\n';
}

} // namespace kelvora::dashboard
