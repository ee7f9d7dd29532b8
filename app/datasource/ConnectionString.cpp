#include "ConnectionString.h"

#include <QRegularExpression>

#include "Database.h"

#ifdef _WIN32
#include <windows.h> // the ODBC headers need it there
#endif
#include <sql.h>
#include <sqlext.h>

namespace kelvora::db {
namespace {

const QString kAccessDriver = QStringLiteral("Microsoft Access Driver (*.mdb)");
const QString kDbaseDriver = QStringLiteral("Microsoft Visual Foxpro Driver");
const QString kSqliteDriver = QStringLiteral("SQLite3");

QString unbrace(const QString& value)
{
    if (value.size() >= 2 && value.front() == QLatin1Char('{') && value.back() == QLatin1Char('}'))
        return value.mid(1, value.size() - 2).replace(QStringLiteral("}}"), QStringLiteral("}"));
    return value;
}

} // namespace

ConnectionAttributes parseConnectionString(const QString& connectionString)
{
    ConnectionAttributes attributes;
    const qsizetype n = connectionString.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = connectionString.indexOf(QLatin1Char('='), i);
        const qsizetype semi = connectionString.indexOf(QLatin1Char(';'), i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A piece without "=": skip it.
            i = semi < 0 ? n : semi + 1;
            continue;
        }
        const QString key = connectionString.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        while (j < n && connectionString.at(j) == QLatin1Char(' '))
            ++j;
        QString value;
        if (j < n && connectionString.at(j) == QLatin1Char('{')) {
            // Braced value: runs to the first "}" that is not doubled.
            qsizetype k = j + 1;
            while (k < n) {
                if (connectionString.at(k) == QLatin1Char('}')) {
                    if (k + 1 < n && connectionString.at(k + 1) == QLatin1Char('}')) {
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            value = connectionString.mid(j, qMin(k + 1, n) - j);
            const qsizetype next = connectionString.indexOf(QLatin1Char(';'), k);
            i = next < 0 ? n : next + 1;
        } else {
            const qsizetype end = semi < 0 ? n : semi;
            value = connectionString.mid(eq + 1, end - eq - 1).trimmed();
            i = end + 1;
        }
        if (!key.isEmpty())
            attributes.append({key, value});
    }
    return attributes;
}

QString attribute(const ConnectionAttributes& attributes, const QString& key)
{
    for (const auto& [k, v] : attributes) {
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return unbrace(v);
    }
    return {};
}

QString maskedConnectionString(const QString& connectionString)
{
    // Keeps everything else exactly as written; a braced value may hold ";".
    static const QRegularExpression secret(
        QStringLiteral(R"((^|;)(\s*[^;=]*(?:pwd|password)[^;=]*=\s*)(\{(?:[^}]|\}\})*\}|[^;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = connectionString;
    QRegularExpressionMatchIterator it = secret.globalMatch(connectionString);
    QList<QRegularExpressionMatch> found;
    while (it.hasNext())
        found.prepend(it.next());
    for (const QRegularExpressionMatch& m : found)
        if (m.capturedLength(3) > 0)
            out.replace(m.capturedStart(3), m.capturedLength(3), QStringLiteral("****"));
    return out;
}

QString sqliteConnectionString(const QString& file)
{
    QString value = file;
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{')) ||
        value.contains(QLatin1Char('}')) || value != value.trimmed())
        value = QLatin1Char('{') + value.replace(QStringLiteral("}"), QStringLiteral("}}")) +
                QLatin1Char('}');
    return QStringLiteral("DRIVER={SQLite3};Database=") + value;
}

bool odbcDriverRegistered(const QString& name)
{
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return false;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    bool found = false;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    SQLCHAR description[512];
    SQLCHAR attributes[2048];
    SQLSMALLINT descriptionLength = 0;
    SQLSMALLINT attributesLength = 0;
    while (!found && SQL_SUCCEEDED(SQLDrivers(env, direction, description, sizeof description,
                                              &descriptionLength, attributes, sizeof attributes,
                                              &attributesLength))) {
        direction = SQL_FETCH_NEXT;
        found = QString::fromUtf8(reinterpret_cast<const char*>(description))
                    .compare(name, Qt::CaseInsensitive) == 0;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return found;
}

RoutePlan planRoute(const QString& connectionString)
{
    const ConnectionAttributes attributes = parseConnectionString(connectionString);
    const QString driver = attribute(attributes, QStringLiteral("Driver")).trimmed();
    RoutePlan plan;
    plan.odbcString = connectionString;

    if (driver.compare(kSqliteDriver, Qt::CaseInsensitive) == 0) {
        if (sqliteRoute() == SqliteRoute::Native) {
            plan.route = Route::Sqlite;
            plan.target = attribute(attributes, QStringLiteral("Database"));
        } else if (attribute(attributes, QStringLiteral("NoCreat")).isEmpty()) {
            // Like the native route: a missing file is an error, not a new database.
            if (!plan.odbcString.trimmed().endsWith(QLatin1Char(';')))
                plan.odbcString += QLatin1Char(';');
            plan.odbcString += QStringLiteral("NoCreat=1");
        }
        return plan;
    }
    if (driver.compare(kAccessDriver, Qt::CaseInsensitive) == 0 && !odbcDriverRegistered(driver)) {
        plan.route = Route::AccessReader;
        plan.target = attribute(attributes, QStringLiteral("DBQ"));
        return plan;
    }
    if (driver.compare(kDbaseDriver, Qt::CaseInsensitive) == 0 &&
        attribute(attributes, QStringLiteral("SourceType"))
                .compare(QStringLiteral("DBF"), Qt::CaseInsensitive) == 0 &&
        !odbcDriverRegistered(driver)) {
        plan.route = Route::DbaseReader;
        plan.target = attribute(attributes, QStringLiteral("SourceDB"));
        return plan;
    }
    return plan;
}

} // namespace kelvora::db
