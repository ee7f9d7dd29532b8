/*
 * Checks that a roster column can act as an index by querying the source in order: values that
 * repeat, the column's type, then null or empty values. Each query goes through RunSql, which
 * yields nothing when the source refuses it and then stops the check at once.
 */
#include "datasource/IndexField.h"

#include "datasource/RecordSet.h"
#include "datasource/RunSql.h"

namespace kelvora {
namespace {

bool textColumn(const db::RecordSet& records, const QString& field)
{
    // A field the result does not name counts as text, so the check goes on to the empty-value
    // query.
    const int i = records.fieldIndex(field);
    if (i < 0)
        return true;
    const QMetaType type = records.fieldType(i);
    // An unknown type counts as text as well; only a known non-string type is rejected.
    return !type.isValid() || type.id() == QMetaType::QString;
}

} // namespace

IndexValues checkIndexValues(const QString& connStr, const QString& connFlag, const QString& table,
                             const QString& field)
{
    db::SqlStatement duplicates;
    duplicates.text(QStringLiteral("Select * From "))
        .name(table)
        .text(QStringLiteral(" Where "))
        .name(field)
        .text(QStringLiteral(" In (Select "))
        .name(field)
        .text(QStringLiteral(" From "))
        .name(table)
        .text(QStringLiteral(" Group By "))
        .name(field)
        .text(QStringLiteral(" Having Count(*) > 1)"));
    // Any returned row holds a value that appears more than once in the column.
    const auto duplicateRows = RunSql(duplicates, connFlag, connStr);
    if (!duplicateRows)
        return IndexValues::QueryFailed;
    if (duplicateRows->recordCount() > 0)
        return IndexValues::Duplicates;
    // Checked before the empty values: strict sources refuse to compare a
    // number with ''.
    if (!textColumn(*duplicateRows, field))
        return IndexValues::NotText;
    db::SqlStatement empties;
    empties.text(QStringLiteral("Select * From "))
        .name(table)
        .text(QStringLiteral(" Where "))
        .name(field)
        .text(QStringLiteral(" is null or "))
        .name(field)
        .text(QStringLiteral("="))
        .value(QStringLiteral(""));
    const auto emptyRows = RunSql(empties, connFlag, connStr);
    if (!emptyRows)
        return IndexValues::QueryFailed;
    // A single null or empty row is enough to report Empty.
    return emptyRows->recordCount() > 0 ? IndexValues::Empty : IndexValues::Clean;
}

} // namespace kelvora
