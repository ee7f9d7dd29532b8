#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

namespace kelvora {

// The blanks a number may carry, in a settings file or typed by the operator:
// space, tab, CR, LF and the full-width space of a Chinese input method.
bool isBlank(QChar c);

// Nearest whole number, halves to even (as the settings files expect).
double roundHalfEven(double v);

// The leading decimal number of a text: blanks are skipped, then an optional
// sign, digits, a decimal point and an exponent; no number at all gives 0.
double leadingNumber(const QString& text);

// True when the whole text is one number (sign, decimal point and exponent
// allowed, blanks only around it).
bool isNumber(const QString& text);

// Settings-file conversions: the leading number rounded halves to even; a value
// out of the type's range throws Failure "Overflow".
qint16 toInt16(const QString& text);
qint32 toInt32(const QString& text);
// The whole text must be a number; otherwise Failure "Type mismatch".
qint32 toInt32Strict(const QString& text);

} // namespace kelvora
