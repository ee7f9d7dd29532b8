/*
 * Validates operator input: each check shows one error box through showError and returns false at
 * the first rule the text breaks, true otherwise. Lengths are counted by characterCount, and
 * number ranges rely on isNumber and leadingNumber. TestBit reads a single bit of a 32-bit value.
 */
#include "base/InputChecks.h"

#include "base/Messages.h"
#include "base/Numbers.h"
#include "base/Texts.h"

namespace kelvora {

qsizetype characterCount(const QString& text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate followed by a low one counts as one character, so "a" plus one emoji
        // (three UTF-16 units) counts 2; a lone surrogate still counts 1.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

bool CheckTextLength(const QString& text, qint16 limit, const QString& label, LengthMode mode)
{
    // Empty text fails before any length rule, in either mode.
    if (text.isEmpty()) {
        showError(kvTr("请键入“%1”。").arg(label));
        return false;
    }
    const qsizetype length = characterCount(text);
    // The limit is compared with the character count, not with UTF-16 units.
    if (mode == LengthMode::AtMost && length > limit) {
        showError(kvTr("请确认“%1”最多为%2个字符、数字或汉字。").arg(label).arg(limit));
        return false;
    }
    if (mode == LengthMode::Exactly && length != limit) {
        showError(kvTr("请确认“%1”应为%2个字符、数字或汉字。").arg(label).arg(limit));
        return false;
    }
    return true;
}

bool CheckFileNameChars(const QString& text, const QString& label)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar c : forbidden) {
        if (text.contains(c)) {
            showError(label + kvTr("不能包含下列任何字符之一。\r\\ / : * ? \" < > |"));
            return false;
        }
    }
    // Line breaks, NUL and the other control characters make no file name either.
    for (QChar c : text) {
        // Other_Control covers CR, LF, tab and NUL, so a label typed with a line break is refused
        // here.
        if (c.category() == QChar::Other_Control) {
            showError(label + kvTr("不能包含换行符等控制字符。"));
            return false;
        }
    }
    return true;
}

bool CheckNumberRange(const QString& text, qint16 maximum, qint16 minimum, const QString& label)
{
    if (text.isEmpty()) {
        showError(label + kvTr("不可为空。"));
        return false;
    }
    if (!isNumber(text)) {
        showError(label + kvTr("应为数字型数据。"));
        return false;
    }
    // isNumber has already passed the whole text, so this is its one number: " 12 " gives 12, and
    // with a maximum of 10 the maximum error is shown.
    const double value = leadingNumber(text);
    if (value > maximum) {
        showError(label + kvTr("最大值为%1。").arg(maximum));
        return false;
    }
    // Both bounds are inclusive: a value equal to minimum or maximum passes.
    if (value >= minimum)
        return true;
    showError(label + kvTr("最小值为%1。").arg(minimum));
    return false;
}

int TestBit(qint32 value, int n)
{
    if (n < 1 || n > 32)
        return 0;
    // The unsigned cast makes n = 32 read the sign bit, so TestBit(-1, 32) is 1. TestBit(5, 1) is
    // 1 and TestBit(5, 2) is 0; an n outside 1..32 gives 0.
    return (static_cast<quint32>(value) >> (n - 1)) & 1u ? 1 : 0;
}

} // namespace kelvora
