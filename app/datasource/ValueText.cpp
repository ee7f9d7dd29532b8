/*
 * Turns roster values into display text, choosing the format from the value's own type. Text held
 * in a date or time column moves to raw and leaves the display text empty. The fieldText overloads
 * read a field of the current record with its column type and return only the text.
 */
#include "datasource/ValueText.h"

#include "datasource/RecordSet.h"

#include <QDateTime>
#include <QLocale>

namespace kelvora::db {
namespace {

bool isTimeType(int id)
{
    return id == QMetaType::QDateTime || id == QMetaType::QDate || id == QMetaType::QTime;
}

QString dateTimeText(const QDateTime& dt)
{
    // A value at exactly 00:00:00 loses its time part and shows only yyyy-MM-dd.
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

ValueText valueText(const QVariant& value, QMetaType column)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return {dateTimeText(value.toDateTime()), {}};
    case QMetaType::QDate:
        return {value.toDate().toString(QStringLiteral("yyyy-MM-dd")), {}};
    case QMetaType::QTime:
        return {value.toTime().toString(QStringLiteral("HH:mm:ss")), {}};
    case QMetaType::Double:
    case QMetaType::Float:
        // With 'f' and the shortest precision there is never an exponent: 0.1 gives "0.1" and 1e20
        // gives "100000000000000000000".
        return {QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest), {}};
    default:
        break;
    }
    // Text where the column holds dates: what the source could not decode.
    if (column.isValid() && isTimeType(column.id()) && value.typeId() == QMetaType::QString)
        return {QString(), value.toString()};
    return {value.toString(), {}};
}

QString fieldText(const RecordSet& record, int field)
{
    return valueText(record.value(field), record.fieldType(field)).text;
}

QString fieldText(const RecordSet& record, const QString& field)
{
    const QVariant value = record.value(field); // an unknown field throws
    return valueText(value, record.fieldType(record.fieldIndex(field))).text;
}

} // namespace kelvora::db
