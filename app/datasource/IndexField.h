#pragma once

#include <QString>

namespace kelvora {

// What the values of a roster's index column look like. The photo files and
// searches are named by the index, so it must hold distinct, non-empty text.
enum class IndexValues
{
    Clean,
    QueryFailed, // the source refused a query and has shown its errors
    Duplicates,
    NotText,
    Empty,
};

// Queries the source in the order duplicates, type, empty values; names are
// quoted and nothing from the roster becomes SQL text.
IndexValues checkIndexValues(const QString& connStr, const QString& connFlag, const QString& table,
                             const QString& field);

} // namespace kelvora
