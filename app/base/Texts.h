#pragma once

// Texts shown to the operator. They are written in Chinese, the interface's
// own language, and put into the operator's language where a translation is
// installed (tools/texts.py keeps the translation file in step).

#include <QCoreApplication>
#include <QLocale>
#include <QString>

namespace kelvora {

// The one translation context of the station's texts.
inline constexpr char kTextContext[] = "kelvora";

// A text in the operator's language.
inline QString kvTr(const char* source)
{
    return QCoreApplication::translate(kTextContext, source);
}
// A stored Chinese text (a value kept in Chinese, a template's text) in the
// operator's language; a text without a translation stays as it is.
inline QString kvTr(const QString& source)
{
    return kvTr(source.toUtf8().constData());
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

// The languages the station's texts are shown in.
enum class UiLanguage
{
    Chinese,
    English
};

// The operator's choice of language, kept in the station folder: empty
// follows the system, else "zh_CN" or "en". Saving throws Failure.
QString languageChoice();
void saveLanguageChoice(const QString& choice);

// The language a station starts in: KELVORA_LANG ("zh_CN" or "en") wins,
// then the operator's choice, then the system's language. A system without
// one (C, POSIX) gets Chinese, as the stations always had.
UiLanguage startLanguage(const QString& environment, const QString& choice, const QLocale& system);
// The same, from the process's environment, the station folder and the
// system locale.
UiLanguage startLanguage();

// The language texts are shown in now.
UiLanguage uiLanguage();
// Puts the station's texts into `language` from now on: kvTr and UiText
// answer in it.
void installUiLanguage(UiLanguage language);

// While it lives, texts are shown in `language`; the language before comes
// back at its end. For tests.
class ScopedUiLanguage
{
public:
    explicit ScopedUiLanguage(UiLanguage language);
    ~ScopedUiLanguage();
    ScopedUiLanguage(const ScopedUiLanguage&) = delete;
    ScopedUiLanguage& operator=(const ScopedUiLanguage&) = delete;

private:
    UiLanguage m_before;
};

} // namespace kelvora
