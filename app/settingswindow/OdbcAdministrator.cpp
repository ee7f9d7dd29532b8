/*
 * Finds a system ODBC data-source administrator under a fixed list of names and starts it
 * detached, falling back to written help when none can be started.
 */
#include "settingswindow/OdbcAdministrator.h"

#include "base/Messages.h"
#include "base/Texts.h"

#include <QProcess>
#include <QStandardPaths>

namespace kelvora {

// The lines of the help text are separated by '\r'.
const UiText kAddDataSourceHelp{
    KV_T("本机未安装ODBC数据源管理程序。\r"
         "SQLite和Access数据库文件无需添加数据源：单击“连接ODBC”，选择相应的数据库文件即可。\r"
         "其他数据库可直接选择其驱动程序并填写服务器、端口和数据库；"
         "也可以在文件“~/.odbc.ini”（当前用户）或“/etc/odbc.ini”（所有用户）中添加一节，例如：\r"
         "[名单库]\r"
         "Driver=PostgreSQL Unicode\r"
         "Servername=127.0.0.1\r"
         "Port=5432\r"
         "Database=roster\r"
         "保存后单击“连接ODBC”，即可在列表中选择数据源“名单库”。"
         "本机已安装的驱动程序可用命令“odbcinst -q -d”查看。")};

QStringList odbcAdministratorNames()
{
#ifdef Q_OS_WIN
    return {QStringLiteral("odbcad32.exe")};
#else
    return {QStringLiteral("ODBCManageDataSourcesQ5"), QStringLiteral("ODBCManageDataSourcesQ4")};
#endif
}

QString findOdbcAdministrator()
{
    QStringList folders;
#ifdef Q_OS_WIN
    // On Windows only %windir%/system32 is searched. If windir is unset, the list stays empty and
    // findExecutable searches PATH instead.
    const QString windows = qEnvironmentVariable("windir");
    if (!windows.isEmpty())
        folders.append(windows + QStringLiteral("/system32"));
#endif
    for (const QString& name : odbcAdministratorNames()) {
        const QString path = QStandardPaths::findExecutable(name, folders);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

void OpenOdbcAdministrator()
{
    const QString program = findOdbcAdministrator();
    // Either no administrator was found or it failed to start, so the help text is shown instead.
    if (program.isEmpty() || !QProcess::startDetached(program, {})) {
        showNotice(kAddDataSourceHelp);
        return;
    }
}

} // namespace kelvora
