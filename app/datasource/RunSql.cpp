/*
 * Runs one SQL statement, given as text or as a built SqlStatement, on a newly opened connection,
 * and shows database errors in message boxes. Both RunSql overloads hand the shared run template
 * two callbacks, one that executes and one that opens a record set. The checks, the first-word
 * rule, the cursor choice and the error handling are therefore written once. formatDbError and
 * ShowDbErrors turn each DbError of the connection into one box.
 */
#include "datasource/RunSql.h"

#include "base/Messages.h"

namespace kelvora {
namespace {

// Blanks only: tabs and line breaks are part of the text.
QString trimBlanks(const QString& text)
{
    // Only spaces are stripped from both ends: "  a b  " gives "a b". A string of spaces alone
    // gives empty, which is how run sees a blank connection string.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

template <typename Execute, typename Open>
std::unique_ptr<db::RecordSet> run(const QString& text, const QString& classCode,
                                   const QString& connStr, Execute&& execute, Open&& open)
{
    // Declared outside the try so that the catch can still read its error collection.
    db::Connection connection;
    // Checked before the empty text, so a blank connection string shows its message even when
    // there is nothing to run.
    if (trimBlanks(connStr).isEmpty()) {
        showError(kNoDataSourceMessage);
        return nullptr;
    }
    // An empty text has no first word: nothing runs and nothing is shown.
    if (text.isEmpty())
        return nullptr;
    try {
        connection.open(connStr);
        // INSERT, DELETE and UPDATE run through execute and give no record set; anything else, a
        // SELECT included, goes to open.
        if (isActionStatement(text)) {
            execute(connection);
            return nullptr;
        }
        // Only "O" exactly chooses a client cursor; "o" or any other code gives a server cursor.
        return open(connection, classCode == QLatin1String("O") ? db::CursorLocation::Client
                                                                : db::CursorLocation::Server);
    } catch (const Failure&) {
        // Only the connection's own errors are shown; other failures of the
        // statement pass silently.
        ShowDbErrors(connection);
        return nullptr;
    }
}

} // namespace

bool isActionStatement(const QString& sql)
{
    // Takes the text before the first space, upper-cased: "update t set a = 1" gives "UPDATE", and
    // text with no space is taken whole.
    const QString firstWord = sql.section(QLatin1Char(' '), 0, 0).toUpper();
    return QStringLiteral("INSERT,DELETE,UPDATE").contains(firstWord);
}

std::unique_ptr<db::RecordSet> RunSql(const QString& sql, const QString& classCode,
                                      const QString& connStr)
{
    return run(
        sql, classCode, connStr, [&](db::Connection& c) { c.execute(sql); },
        [&](db::Connection& c, db::CursorLocation location) {
            // The opened text has its outer spaces removed, while execute gets sql unchanged.
            return c.openRecordSet(trimBlanks(sql), location);
        });
}

std::unique_ptr<db::RecordSet> RunSql(const db::SqlStatement& statement, const QString& classCode,
                                      const QString& connStr)
{
    // The rendered text serves only the empty check and the first-word rule; the connection gets
    // the statement itself.
    const QString text = statement.render(db::SqlDialect{});
    return run(
        text, classCode, connStr, [&](db::Connection& c) { c.execute(statement); },
        [&](db::Connection& c, db::CursorLocation location) {
            return c.openRecordSet(statement, location);
        });
}

QString formatDbError(const db::DbError& error)
{
    const QChar cr(13);
    // Five lines, each ended by a carriage return, then either the help file and context followed
    // by an extra carriage return, or "No Help file available" with no carriage return after it.
    QString text = QStringLiteral("Error   #") + QString::number(error.number) + cr;
    text += QStringLiteral("       ") + error.description + cr;
    text += QStringLiteral("       (Source:   ") + error.source + QLatin1Char(')') + cr;
    text += QStringLiteral("       (SQL   State:   ") + error.sqlState + QLatin1Char(')') + cr;
    text += QStringLiteral("       (NativeError:   ") + QString::number(error.nativeError) +
            QLatin1Char(')') + cr;
    if (!error.helpFile.isEmpty()) {
        text += QStringLiteral("       (HelpFile:   ") + error.helpFile + QLatin1Char(')') + cr;
        text += QStringLiteral("       (HelpContext:   ") + QString::number(error.helpContext) +
                QLatin1Char(')') + cr + cr;
    } else {
        text += QStringLiteral("No Help file available");
    }
    return text;
}

void ShowDbErrors(const QList<db::DbError>& errors)
{
    // An empty list shows no box.
    for (const db::DbError& error : errors)
        showError(formatDbError(error));
}

void ShowDbErrors(const db::Connection& connection)
{
    ShowDbErrors(connection.errors());
}

} // namespace kelvora
