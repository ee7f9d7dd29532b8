#pragma once

#include <QString>
#include <QtGlobal>

namespace kelvora {

// Nearest whole number, halves to even (as the settings files expect).
double roundHalfEven(double v);

// The leading decimal number of a text: blanks are skipped, then an optional
// sign, digits, a decimal point and an exponent; no number at all gives 0.
double leadingNumber(const QString& text);

// True when the whole text is one number (surrounding blanks, sign, decimal
// point and exponent allowed).
bool isNumber(const QString& text);

// Settings-file conversions: the leading number rounded halves to even; a value
// out of the type's range throws Failure "Overflow".
qint16 toInt16(const QString& text);
qint32 toInt32(const QString& text);
// The whole text must be a number; otherwise Failure "Type mismatch".
qint32 toInt32Strict(const QString& text);

} // namespace kelvora
