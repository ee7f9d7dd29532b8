/*
 * Builds SQL statements as an ordered list of parts (program text, identifiers and values) and
 * renders them. Identifiers are quoted for a dialect, and each value becomes a "?" marker whose
 * value values() returns in the same order.
 */
#include "datasource/SafeSql.h"

namespace kelvora::db {

QString SqlDialect::quote(const QString& name) const
{
    QString inner = name;
    // Only the closing character is doubled: with the default dialect a"b gives "a""b".
    inner.replace(close, QString(2, close));
    return open + inner + close;
}

SqlStatement& SqlStatement::text(const QString& sql)
{
    m_parts.append({Kind::Text, sql, {}});
    return *this;
}

SqlStatement& SqlStatement::name(const QString& identifier)
{
    m_parts.append({Kind::Name, identifier, {}});
    return *this;
}

// The separator goes only between names; an empty list appends nothing.
SqlStatement& SqlStatement::names(const QStringList& identifiers, const QString& separator)
{
    for (qsizetype i = 0; i < identifiers.size(); ++i) {
        if (i > 0)
            text(separator);
        name(identifiers.at(i));
    }
    return *this;
}

SqlStatement& SqlStatement::value(const QVariant& value)
{
    m_parts.append({Kind::Value, {}, value});
    return *this;
}

QString SqlStatement::render(const SqlDialect& dialect) const
{
    QString sql;
    for (const Part& part : m_parts) {
        switch (part.kind) {
        case Kind::Text:
            sql += part.text;
            break;
        case Kind::Name:
            sql += dialect.quote(part.text);
            break;
        case Kind::Value:
            sql += QLatin1Char('?');
            break;
        }
    }
    return sql;
}

QVariantList SqlStatement::values() const
{
    QVariantList list;
    for (const Part& part : m_parts) {
        if (part.kind == Kind::Value)
            list.append(part.value);
    }
    return list;
}

} // namespace kelvora::db
