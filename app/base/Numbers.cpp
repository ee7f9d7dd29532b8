/*
 * Parses decimal numbers from settings text and operator input. scanNumber reads a sign, digits, a
 * fraction and an exponent from the start of a string and returns how many characters it used.
 * isNumber requires it to use the whole text once the outer blanks are trimmed. leadingNumber
 * drops every blank and takes whatever number starts the rest. The integer conversions round that
 * number halves to even and throw Failure Overflow outside the type's range.
 */
#include "base/Numbers.h"

#include "base/Failure.h"

#include <cmath>
#include <limits>

namespace kelvora {
namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Reads a number from the characters given; returns how many it used (0 = none).
qsizetype scanNumber(const QString& s, double* value)
{
    QString text;
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        text += s[i++];
    bool digits = false;
    while (i < n && isDigit(s[i])) {
        text += s[i++];
        digits = true;
    }
    if (i < n && s[i] == QLatin1Char('.')) {
        text += s[i++];
        while (i < n && isDigit(s[i])) {
            text += s[i++];
            digits = true;
        }
    }
    // A sign or point with no digit, such as "+" or ".", uses nothing.
    if (!digits)
        return 0;
    // An exponent is taken only when digits follow it: "5e" and "5e+" use one character and give
    // 5.
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exp += s[j++];
        if (j < n && isDigit(s[j])) {
            while (j < n && isDigit(s[j]))
                exp += s[j++];
            text += exp;
            i = j;
        }
    }
    *value = text.toDouble();
    return i;
}

qint32 checkedRange(double v, double lo, double hi)
{
    const double r = roundHalfEven(v);
    // The range is checked after rounding: 32767.4 fits qint16, 32767.5 rounds to 32768 and
    // throws; NaN and infinity throw too.
    if (!std::isfinite(r) || r < lo || r > hi)
        throw Failure(QStringLiteral("Overflow"), ErrorNumber::Overflow);
    return static_cast<qint32>(r);
}

} // namespace

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r') || c == QChar(0x3000);
}

double roundHalfEven(double v)
{
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return std::nearbyint(v); // default rounding mode: to nearest, ties to even
}

double leadingNumber(const QString& text)
{
    QString compact;
    // Blanks are dropped anywhere, not only at the ends: "1 2" reads as 12.
    for (QChar c : text)
        if (!isBlank(c))
            compact += c;
    double v = 0;
    // No number gives 0, so "abc" reads as 0.
    return scanNumber(compact, &v) ? v : 0.0;
}

bool isNumber(const QString& text)
{
    qsizetype first = 0, end = text.size();
    while (first < end && isBlank(text[first]))
        ++first;
    while (end > first && isBlank(text[end - 1]))
        --end;
    const QString t = text.mid(first, end - first);
    double v = 0;
    // Inner blanks are not skipped here: "1 2" stops after one character of three, so it is not a
    // number.
    return !t.isEmpty() && scanNumber(t, &v) == t.size();
}

qint16 toInt16(const QString& text)
{
    return static_cast<qint16>(checkedRange(leadingNumber(text), std::numeric_limits<qint16>::min(),
                                            std::numeric_limits<qint16>::max()));
}

qint32 toInt32(const QString& text)
{
    return checkedRange(leadingNumber(text), std::numeric_limits<qint32>::min(),
                        std::numeric_limits<qint32>::max());
}

qint32 toInt32Strict(const QString& text)
{
    if (!isNumber(text))
        throw Failure(QStringLiteral("Type mismatch"), ErrorNumber::TypeMismatch);
    return toInt32(text);
}

} // namespace kelvora
