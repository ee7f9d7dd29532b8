#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kelvora::db {

// How a source quotes identifiers. Every engine reports its own (ODBC drivers
// through their identifier quote character); "..." is the default.
struct SqlDialect
{
    QChar open = QLatin1Char('"');
    QChar close = QLatin1Char('"');

    // The name as one identifier: wrapped in the quote characters, with a
    // closing quote inside the name doubled. Never changes its case.
    QString quote(const QString& name) const;
};

// A statement of the program that carries outside names or values: names
// from profiles and catalogs, values from roster data or typed input. Its
// trusted parts are the program's own text; names are quoted in the dialect
// of the source it runs on, values travel as bound parameters and never
// become SQL text.
//
//   SqlStatement st;
//   st.text("SELECT ").names(fields).text(" FROM ").name(table)
//     .text(" WHERE ").name(indexField).text(" = ").value(indexValue);
//   auto rs = RunSql(st, flag, connStr);
//
// A statement must begin with its key word in text() so that RunSql's
// first-word rule sees it.
class SqlStatement
{
public:
    SqlStatement() = default;
    // Starts with trusted program text.
    explicit SqlStatement(const QString& text) { this->text(text); }

    // Appends trusted program text (key words, operators, punctuation).
    SqlStatement& text(const QString& sql);
    // Appends one identifier, quoted when rendered.
    SqlStatement& name(const QString& identifier);
    // Appends identifiers joined by separator, each quoted.
    SqlStatement& names(const QStringList& identifiers,
                        const QString& separator = QStringLiteral(", "));
    // Appends a parameter marker bound to value (a null QVariant binds NULL).
    SqlStatement& value(const QVariant& value);

    // The SQL text for a dialect, with "?" for every value.
    QString render(const SqlDialect& dialect) const;
    // The bound values in marker order.
    QVariantList values() const;
    bool isEmpty() const { return m_parts.isEmpty(); }

private:
    enum class Kind
    {
        Text,
        Name,
        Value
    };
    struct Part
    {
        Kind kind;
        QString text;
        QVariant value;
    };
    QList<Part> m_parts;
};

} // namespace kelvora::db
