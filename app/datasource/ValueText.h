#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace kelvora::db {

class RecordSet;

// A roster value as people read it: dates as yyyy-MM-dd, with HH:mm:ss only
// when the time is not midnight; numbers without an exponent; null as
// empty. A value of a date or time column that the source could not decode
// (a reader's "1900-01-00 00:00:00") is no date: its text is empty and `raw`
// keeps what the source gave.
struct ValueText
{
    QString text;
    QString raw; // set only for a value that could not be decoded
};
ValueText valueText(const QVariant& value, QMetaType column);

// The text of a field of the current record, for panels, file names and
// stamps alike.
QString fieldText(const RecordSet& record, const QString& field);
QString fieldText(const RecordSet& record, int field);

} // namespace kelvora::db
