/*
 * Parses, masks and rebuilds ODBC and OLE DB connection strings, lists what the ODBC driver
 * manager has registered, and picks the engine that opens a string. scanConnectionString is the
 * shared tokenizer. The other string functions work from its Piece positions, so masking and
 * removal edit the original text in place. planRoute combines the parsed attributes with driver
 * lookups and sqliteRoute() to choose a Route.
 */
#include "datasource/ConnectionString.h"

#include "base/ConnectionText.h"

#include "datasource/Database.h"

#include <QFileInfo>
#include <QStringList>

#ifdef _WIN32
#include <windows.h> // the ODBC headers need it there
#endif
#include <sql.h>
#include <sqlext.h>

#include <algorithm>

namespace kelvora::db {
namespace {

const QString kAccessDriver = QStringLiteral("Microsoft Access Driver (*.mdb)");
const QString kDbaseDriver = QStringLiteral("Microsoft Visual Foxpro Driver");
const QString kSqliteDriver = QStringLiteral("SQLite3");

QString unbrace(const QString& value)
{
    // Only the outer pair is stripped, and doubled braces are then undone: "{a}}b}" gives "a}b".
    if (value.size() >= 2 && value.front() == QLatin1Char('{') && value.back() == QLatin1Char('}'))
        return value.mid(1, value.size() - 2).replace(QStringLiteral("}}"), QStringLiteral("}"));
    // OLE DB's quoted values, a doubled quote standing for one.
    for (const QChar quote : {QLatin1Char('"'), QLatin1Char('\'')}) {
        // For example, 'it''s' gives it's.
        if (value.size() >= 2 && value.front() == quote && value.back() == quote)
            return value.mid(1, value.size() - 2).replace(QString(2, quote), QString(quote));
    }
    return value;
}

// One key=value piece of a connection string: the trimmed key and where its
// trimmed raw value (braces kept) lies in the text.
struct Piece
{
    QString key;
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
    qsizetype start = 0; // the key's first character, blanks before it included
    qsizetype next = 0;  // after the piece's ";", or the end of the text
};

// Each step looks for the next "=" and ";" from i. A ";" before the "=" means the text up to it
// has no key, so it is skipped whole. Pieces with an empty key, as in "=x", are scanned but not
// returned.
QList<Piece> scanConnectionString(const QString& text)
{
    QList<Piece> pieces;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // A piece without "=": skip it.
            i = semi < 0 ? n : semi + 1;
            continue;
        }
        // start is i, so removing from start to next also takes the blanks before the key.
        Piece piece{text.mid(i, eq - i).trimmed(), 0, 0, i, 0};
        qsizetype j = eq + 1;
        while (j < n && text.at(j) == QLatin1Char(' '))
            ++j;
        // A value in braces or quotes runs to its closing one, and what
        // follows it up to ";" is dropped; a bare value loses its outer blanks.
        const bool enclosed = j < n && QStringLiteral("{\"'").contains(text.at(j));
        // The next ";" is searched from end, so a ";" between j and end does not close the piece.
        const qsizetype end = connectionValueEnd(text, j);
        piece.valueStart = j;
        piece.valueEnd = end;
        // Only a bare value loses its trailing blanks. In "Uid = sa  ;" the value is "sa".
        while (!enclosed && piece.valueEnd > j && text.at(piece.valueEnd - 1).isSpace())
            --piece.valueEnd;
        const qsizetype next = text.indexOf(QLatin1Char(';'), end);
        i = next < 0 ? n : next + 1;
        // When no ";" follows, next is n and the last piece runs to the end of the text.
        piece.next = i;
        if (!piece.key.isEmpty())
            pieces.append(piece);
    }
    return pieces;
}

} // namespace

ConnectionAttributes parseConnectionString(const QString& connectionString)
{
    ConnectionAttributes attributes;
    // Braces and quotes stay in the value; attribute() strips them.
    for (const Piece& p : scanConnectionString(connectionString))
        attributes.append(
            {p.key, connectionString.mid(p.valueStart, p.valueEnd - p.valueStart).trimmed()});
    return attributes;
}

QString maskedConnectionString(const QString& connectionString)
{
    QString shown = connectionString;
    const QList<Piece> pieces = scanConnectionString(connectionString);
    // Replacing from the last piece to the first keeps the earlier pieces' positions valid after a
    // replacement changes the length.
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) {
        // A password key with an empty value is left as it is.
        if (isPasswordKey(it->key) && it->valueEnd > it->valueStart)
            shown.replace(it->valueStart, it->valueEnd - it->valueStart, QStringLiteral("******"));
    }
    return shown;
}

QString connectionWithoutSecrets(const QString& connectionString)
{
    QStringList kept;
    for (const Piece& p : scanConnectionString(connectionString)) {
        // Rebuilt from the key and the raw value, so pieces without "=" and blanks before keys are
        // lost, and the kept pairs are joined by ";".
        if (!isPasswordKey(p.key))
            kept << p.key + QLatin1Char('=') +
                        connectionString.mid(p.valueStart, p.valueEnd - p.valueStart).trimmed();
    }
    return kept.join(QLatin1Char(';'));
}

// Example: "DSN=x;PWD=s;UID=u" gives the rest "DSN=x;UID=u" and the keys ["PWD"]. The PWD piece
// spans from its start to just past its ";". Walking in reverse keeps the positions valid, and
// prepending lists the keys in text order.
PasswordLeftOut leaveOutPasswords(const QString& connectionString)
{
    PasswordLeftOut out{connectionString, {}};
    const QList<Piece> pieces = scanConnectionString(connectionString);
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) {
        if (isPasswordKey(it->key) && it->valueEnd > it->valueStart) {
            out.rest.remove(it->start, it->next - it->start);
            out.keys.prepend(it->key);
        }
    }
    return out;
}

QString withPassword(const QString& rest, const QStringList& keys, const QString& password)
{
    QString text = rest;
    for (const QString& key : keys) {
        // A ";" is added only after non-empty text that lacks one. With the rest "DSN=x", the key
        // PWD and the password "a;b", the result is "DSN=x;PWD={a;b}".
        if (!text.trimmed().isEmpty() && !text.trimmed().endsWith(QLatin1Char(';')))
            text += QLatin1Char(';');
        text += key + QLatin1Char('=') + connectionValue(password);
    }
    return text;
}

QString connectionValue(const QString& value)
{
    // A leading quote would be read as quoting.
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) &&
        !value.contains(QLatin1Char('}')) && value == value.trimmed() &&
        !value.startsWith(QLatin1Char('"')) && !value.startsWith(QLatin1Char('\'')))
        return value;
    // Example: "p}w" becomes "{p}}w}", which unbrace reads back as "p}w".
    QString braced = value;
    braced.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return QLatin1Char('{') + braced + QLatin1Char('}');
}

QString attribute(const ConnectionAttributes& attributes, const QString& key)
{
    // The first matching key wins; later repeats of it are ignored.
    for (const auto& [k, v] : attributes) {
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return unbrace(v);
    }
    return {};
}

QString sqliteConnectionString(const QString& file)
{
    return QStringLiteral("DRIVER={SQLite3};Database=") + connectionValue(file);
}

namespace {

// Runs fn with a fresh ODBC 3 environment of the driver manager.
template <typename F> void withOdbcEnvironment(F&& fn)
{
    SQLHENV env = SQL_NULL_HENV;
    // If no environment can be allocated, fn never runs and callers get empty lists.
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return;
    // The driver manager expects the ODBC version to be set on an environment before that
    // environment is used.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    fn(env);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

QString fromOdbc(const SQLCHAR* text)
{
    // The bytes are read as UTF-8 up to the zero terminator the driver manager writes.
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

} // namespace

QList<OdbcDataSource> odbcDataSources()
{
    QList<OdbcDataSource> sources;
    withOdbcEnvironment([&](SQLHENV env) {
        SQLUSMALLINT direction = SQL_FETCH_FIRST;
        SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
        SQLCHAR driver[512];
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT driverLength = 0;
        // SQL_SUCCEEDED also accepts SQL_SUCCESS_WITH_INFO, so names cut short by the buffers are
        // still kept. The loop ends at SQL_NO_DATA or at an error, keeping what it found before.
        while (SQL_SUCCEEDED(SQLDataSources(env, direction, name, sizeof name, &nameLength, driver,
                                            sizeof driver, &driverLength))) {
            direction = SQL_FETCH_NEXT;
            sources.append({fromOdbc(name), fromOdbc(driver)});
        }
    });
    return sources;
}

QList<OdbcDriver> odbcDrivers()
{
    QList<OdbcDriver> drivers;
    withOdbcEnvironment([&](SQLHENV env) {
        SQLUSMALLINT direction = SQL_FETCH_FIRST;
        SQLCHAR description[512];
        SQLCHAR attributes[2048];
        SQLSMALLINT descriptionLength = 0;
        SQLSMALLINT attributesLength = 0;
        while (SQL_SUCCEEDED(SQLDrivers(env, direction, description, sizeof description,
                                        &descriptionLength, attributes, sizeof attributes,
                                        &attributesLength))) {
            direction = SQL_FETCH_NEXT;
            OdbcDriver driver{fromOdbc(description), {}};
            // "key=value" pairs, each ended by a zero byte, the list by another.
            const char* p = reinterpret_cast<const char*>(attributes);
            // A truncated list can report more than was stored, so the end is clamped to the
            // buffer size less one. For example, a reported 3000 ends at 2047.
            const char* end = p + qBound(qsizetype(0), qsizetype(attributesLength),
                                         qsizetype(sizeof attributes - 1));
            while (p < end && *p != '\0') {
                const QString pair = QString::fromUtf8(p);
                const qsizetype eq = pair.indexOf(QLatin1Char('='));
                // This drops entries without "=" and entries with an empty key.
                if (eq > 0)
                    driver.attributes.append({pair.left(eq), pair.mid(eq + 1)});
                // This skips the pair and its zero byte.
                p += qstrlen(p) + 1;
            }
            drivers.append(driver);
        }
    });
    return drivers;
}

bool odbcDriverRegistered(const QString& name)
{
    const QList<OdbcDriver> drivers = odbcDrivers();
    return std::any_of(drivers.begin(), drivers.end(), [&](const OdbcDriver& d) {
        return d.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

bool isMdbToolsDriver(const QString& nameOrLibrary)
{
    // libmdbodbc.so, libmdbodbcW.so
    return nameOrLibrary.contains(QLatin1String("mdbtools"), Qt::CaseInsensitive) ||
           QFileInfo(nameOrLibrary)
               .fileName()
               .contains(QLatin1String("mdbodbc"), Qt::CaseInsensitive);
}

bool isMdbToolsDriver(const OdbcDriver& driver)
{
    // A driver counts as mdbtools when its name, or the library named by its Driver or Setup
    // attribute, matches.
    return isMdbToolsDriver(driver.name) ||
           isMdbToolsDriver(attribute(driver.attributes, QStringLiteral("Driver"))) ||
           isMdbToolsDriver(attribute(driver.attributes, QStringLiteral("Setup")));
}

namespace {

bool accessDriverRegistered()
{
    const QList<OdbcDriver> drivers = odbcDrivers();
    return std::any_of(drivers.begin(), drivers.end(), [](const OdbcDriver& d) {
        // An mdbtools driver registered under the Access name does not count, so such strings
        // still go to the reader.
        return d.name.compare(kAccessDriver, Qt::CaseInsensitive) == 0 && !isMdbToolsDriver(d);
    });
}

} // namespace

RoutePlan planRoute(const QString& connectionString)
{
    const ConnectionAttributes attributes = parseConnectionString(connectionString);
    const QString driver = attribute(attributes, QStringLiteral("Driver")).trimmed();
    RoutePlan plan;
    plan.odbcString = connectionString;

    // The SQLite branch always returns: either on the native route or on ODBC with NoCreat.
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
    // When a genuine Access driver is registered, the string stays on ODBC unchanged.
    if (driver.compare(kAccessDriver, Qt::CaseInsensitive) == 0 && !accessDriverRegistered()) {
        plan.route = Route::AccessReader;
        plan.target = attribute(attributes, QStringLiteral("DBQ"));
        return plan;
    }
    // All three must hold: the dBASE driver name, SourceType=DBF, and no driver registered under
    // that name.
    if (driver.compare(kDbaseDriver, Qt::CaseInsensitive) == 0 &&
        attribute(attributes, QStringLiteral("SourceType"))
                .compare(QStringLiteral("DBF"), Qt::CaseInsensitive) == 0 &&
        !odbcDriverRegistered(driver)) {
        plan.route = Route::DbaseReader;
        plan.target = attribute(attributes, QStringLiteral("SourceDB"));
        return plan;
    }
    // Any other string goes to ODBC as it was given.
    return plan;
}

} // namespace kelvora::db
