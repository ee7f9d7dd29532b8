#pragma once

// Internal: the little the access layer needs to know about a statement's text.

#include <QString>

#include <optional>

namespace kelvora::db::detail {

// The table a query reads when it reads exactly one, as written in the text
// (quotes kept, so the source resolves it as it did for the query). None for
// joins, unions, grouping, DISTINCT and anything that is not a plain SELECT.
std::optional<QString> singleBaseTable(const QString& sql);

// "DELETE * FROM x" as "DELETE FROM x"; any other text unchanged.
QString withoutJetDeleteStar(const QString& sql);

} // namespace kelvora::db::detail
