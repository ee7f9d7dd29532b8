/*
 * Builds the list of things the data-link dialog can connect to from the ODBC driver manager's
 * drivers and data sources, gives each entry a caption, and turns an entry plus the typed
 * parameters into an ODBC connection string. linkTargets sorts each driver into file or server by
 * its name and its FileUsage attribute, then moves or adds the SQLite and Access file drivers to
 * the front of the driver part. linkConnectionString uses the fileKey that each file entry
 * carries. It joins its pairs through append, which skips empty values and writes each value
 * through db::connectionValue.
 */
#include "settingswindow/DataLink.h"

#include "base/Texts.h"
#include "datasource/ConnectionString.h"

#include <algorithm>
#include <iterator>

namespace kelvora {
namespace {

const QString kSqliteDriver = QStringLiteral("SQLite3");
const QString kAccessDriver = QStringLiteral("Microsoft Access Driver (*.mdb)");
const UiText kSqliteFilter{KV_T("SQLite 数据库文件(*.db *.db3 *.sqlite *.sqlite3);;所有文件(*)")};
const UiText kAccessFilter{KV_T("Access 数据库文件(*.mdb *.MDB);;所有文件(*)")};

// Any driver whose name contains "sqlite" in any case counts as SQLite, so both a registered
// SQLite driver and kSqliteDriver match.
bool isSqlite(const QString& driver)
{
    return driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
}

LinkTarget fileDriver(const QString& name, const QString& detail)
{
    const bool sqlite = isSqlite(name);
    // SQLite drivers take the file under the "Database" key and every other file driver takes it
    // under "DBQ"; the file dialog's filter follows the same choice.
    return {LinkKind::FileDriver, name, detail,
            sqlite ? QStringLiteral("Database") : QStringLiteral("DBQ"),
            sqlite ? kSqliteFilter : kAccessFilter};
}

void append(QString& text, const QString& key, const QString& value)
{
    // An empty value adds no key at all, and the ';' goes only between pairs, so the first pair
    // never has a separator in front of it.
    if (value.isEmpty())
        return;
    if (!text.isEmpty())
        text += QLatin1Char(';');
    text += key + QLatin1Char('=') + db::connectionValue(value);
}

} // namespace

QList<LinkTarget> linkTargets()
{
    // The drivers are read once and used twice: to find the mdbtools entries and to build the
    // driver targets.
    const QList<db::OdbcDriver> registered = db::odbcDrivers();
    QStringList mdbTools;
    for (const db::OdbcDriver& driver : registered) {
        if (db::isMdbToolsDriver(driver))
            mdbTools.append(driver.name);
    }
    QList<LinkTarget> targets;
    for (const db::OdbcDataSource& source : db::odbcDataSources()) {
        // A data source names its driver by the driver's entry or its library.
        if (db::isMdbToolsDriver(source.driver) ||
            mdbTools.contains(source.driver, Qt::CaseInsensitive))
            continue;
        targets.append({LinkKind::DataSource, source.name, source.driver, {}, {}});
    }

    QList<LinkTarget> drivers;
    for (const db::OdbcDriver& driver : registered) {
        if (db::isMdbToolsDriver(driver))
            continue;
        const QString description = db::attribute(driver.attributes, QStringLiteral("Description"));
        const QString usage = db::attribute(driver.attributes, QStringLiteral("FileUsage"));
        // A driver is a file driver when its name says SQLite or its FileUsage attribute holds
        // anything other than "0"; a missing attribute makes it a server driver.
        if (isSqlite(driver.name) || (!usage.isEmpty() && usage != QLatin1String("0")))
            drivers.append(fileDriver(driver.name, description));
        else
            drivers.append({LinkKind::ServerDriver, driver.name, description, {}, {}});
    }
    // The files the access layer opens itself come first among the drivers,
    // registered or not.
    const std::pair<QString, QString> ownFiles[] = {
        {kSqliteDriver, kvTr("SQLite 数据库文件")},
        {kAccessDriver, kvTr("Access 数据库文件（只读）")}};
    // Walking the pairs backwards and prepending each one leaves SQLite first and Access second. A
    // registered entry is moved and keeps its own description; a missing one is built with the
    // translated description.
    for (auto own = std::rbegin(ownFiles); own != std::rend(ownFiles); ++own) {
        const auto at = std::find_if(drivers.begin(), drivers.end(), [&](const LinkTarget& t) {
            return t.name.compare(own->first, Qt::CaseInsensitive) == 0;
        });
        LinkTarget first = at == drivers.end() ? fileDriver(own->first, own->second) : *at;
        if (at != drivers.end())
            drivers.erase(at);
        drivers.prepend(first);
    }
    targets.append(drivers);
    return targets;
}

QString linkCaption(const LinkTarget& target)
{
    switch (target.kind) {
    case LinkKind::DataSource:
        return kvTr("数据源：%1（%2）").arg(target.name, target.detail);
    case LinkKind::FileDriver:
        return kvTr("数据库文件：%1").arg(target.name) +
               (target.detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(target.detail));
    case LinkKind::ServerDriver:
        // Server drivers fall through to the return after the switch, which also covers any other
        // value.
        break;
    }
    return kvTr("数据库服务器：%1").arg(target.name) +
           (target.detail.isEmpty() ? QString() : QStringLiteral("（%1）").arg(target.detail));
}

QString linkConnectionString(const LinkTarget& target, const LinkParameters& p)
{
    QString text;
    // Braces enclose the driver name and each '}' inside it is doubled, so "A}B" is written as
    // "{A}}B}".
    const QString driver = QStringLiteral("{") +
                           QString(target.name).replace(QStringLiteral("}"), QStringLiteral("}}")) +
                           QLatin1Char('}');
    switch (target.kind) {
    case LinkKind::DataSource:
        // A data source starts from an empty string, so its DSN pair comes first and there is no
        // DRIVER pair.
        append(text, QStringLiteral("DSN"), target.name);
        break;
    case LinkKind::FileDriver:
        text = QStringLiteral("DRIVER=") + driver;
        append(text, target.fileKey, p.file);
        break;
    case LinkKind::ServerDriver:
        text = QStringLiteral("DRIVER=") + driver;
        append(text, QStringLiteral("Server"), p.server.trimmed());
        append(text, QStringLiteral("Port"), p.port.trimmed());
        append(text, QStringLiteral("Database"), p.database.trimmed());
        break;
    }
    // UID and PWD are added for every kind; the user name is trimmed, but the password is kept
    // exactly as typed.
    append(text, QStringLiteral("UID"), p.user.trimmed());
    append(text, QStringLiteral("PWD"), p.password);
    return text;
}

} // namespace kelvora
