#pragma once

// Internal: the little the access layer needs to know about a statement's text.

#include <QString>

#include <optional>

namespace kelvora::db::detail {

// The table a query reads when it reads exactly one, as written in the text
// (quotes kept, so the source resolves it as it did for the query). None for
// joins, unions, grouping, DISTINCT and anything that is not a plain SELECT.
std::optional<QString> singleBaseTable(const QString& sql);

// A query that reads named columns of one table, row by row:
// SELECT name, … | * FROM table [alias] [WHERE …], nothing computed in the
// list and no order, limit or grouping. Its rows can be found again one by
// one in the table.
struct PlainSelect
{
    QString columns; // the select list as written
    QString source;  // the table and its alias as written
    QString table;   // the table's bare name, for catalog look-ups
    QString rest;    // the condition as written, from WHERE on; may be empty
};
std::optional<PlainSelect> plainSelect(const QString& sql);

// The bare name of a table as written in a query (quotes and qualifier
// removed), for catalog look-ups.
QString bareName(const QString& written);

// "DELETE * FROM x" as "DELETE FROM x"; any other text unchanged.
QString withoutJetDeleteStar(const QString& sql);

} // namespace kelvora::db::detail
