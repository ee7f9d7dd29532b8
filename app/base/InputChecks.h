#pragma once

#include <QString>
#include <QtGlobal>

namespace kelvora {

// The shared input checks. Each shows its own error box and returns false
// when the input may not be used.

enum class LengthMode : qint16
{
    AtMost = 0,
    Exactly = 1
};

bool CheckTextLength(const QString& text, qint16 limit, const QString& label, LengthMode mode);
bool CheckFileNameChars(const QString& text, const QString& label);
bool CheckNumberRange(const QString& text, qint16 maximum, qint16 minimum, const QString& label);

// 1 when bit n - 1 of value is set, otherwise 0 (n from 1 to 31).
int TestBit(qint32 value, int n);

// Characters as the operator counts them: a Chinese character counts one.
qsizetype characterCount(const QString& text);

} // namespace kelvora
