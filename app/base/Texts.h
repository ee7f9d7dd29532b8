#pragma once

// Texts shown to the operator. They are written in Chinese, the interface's
// own language, and put into the operator's language where a translation is
// installed (tools/texts.py keeps the translation file in step).

#include <QCoreApplication>
#include <QString>

namespace kelvora {

// The one translation context of the station's texts.
inline constexpr char kTextContext[] = "kelvora";

// A text in the operator's language.
inline QString kvTr(const char* source)
{
    return QCoreApplication::translate(kTextContext, source);
}

// Marks a text kept as a constant; it is translated where it is shown.
#define KV_T(text) text
// Marks a Chinese literal that is data, not a text shown: a field name, a
// value stored in a file.
#define KV_DATA(text) text

// A constant text, translated each time it is used: constants are made
// before any translation is installed.
class UiText
{
public:
    constexpr explicit UiText(const char* source) : m_source(source) {}
    operator QString() const { return kvTr(m_source); }
    QString text() const { return kvTr(m_source); }
    template <typename... Args> QString arg(Args&&... args) const
    {
        return text().arg(std::forward<Args>(args)...);
    }
    const char* source() const { return m_source; }

private:
    const char* m_source;
};

} // namespace kelvora
