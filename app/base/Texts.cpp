/*
 * Keeps the interface language and its translator. The operator's choice is a short file in the
 * station folder, read and written here. The start language comes from the environment first, then
 * that choice, then the system locale. Only English needs a translator, because the texts are
 * written in Chinese. g_language and g_translator are shared state: installUiLanguage drops any
 * earlier translator before setting the new language, and ScopedUiLanguage puts the earlier
 * language back when it ends.
 */
#include "base/Texts.h"

#include "base/FileWriting.h"
#include "base/StationFolder.h"

#include <QFile>
#include <QTranslator>

#include <optional>

namespace kelvora {
namespace {

// A few bytes, read before the first text is shown: no QSettings.
QString choiceFile()
{
    return StationFolder::file(QStringLiteral("data/Language"));
}

// Matches by prefix, ignoring case and surrounding blanks: "zh_CN" or "ZH" gives Chinese, " en_US
// " gives English, and "fr" or an empty text gives no language.
std::optional<UiLanguage> languageNamed(const QString& name)
{
    const QString n = name.trimmed();
    if (n.startsWith(QLatin1String("zh"), Qt::CaseInsensitive))
        return UiLanguage::Chinese;
    if (n.startsWith(QLatin1String("en"), Qt::CaseInsensitive))
        return UiLanguage::English;
    return std::nullopt;
}

// Stays Chinese until installUiLanguage runs; Chinese needs no translator.
UiLanguage g_language = UiLanguage::Chinese;
QTranslator* g_translator = nullptr;

} // namespace

QString languageChoice()
{
    QFile f(choiceFile());
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // Reads at most 32 bytes; a text that names no known language comes back empty, the same as
    // having no choice.
    const QString choice = QString::fromUtf8(f.read(32)).trimmed();
    return languageNamed(choice) ? choice : QString();
}

void saveLanguageChoice(const QString& choice)
{
    // An empty choice deletes the file, so the next start follows the system again.
    if (choice.isEmpty()) {
        QFile::remove(choiceFile());
        return;
    }
    writeFile(choice.toUtf8(), choiceFile());
}

UiLanguage startLanguage(const QString& environment, const QString& choice, const QLocale& system)
{
    if (const auto named = languageNamed(environment))
        return *named;
    if (const auto chosen = languageNamed(choice))
        return *chosen;
    // Reached only when neither the environment nor the choice names a language; for example,
    // locale C gives Chinese and German gives English.
    switch (system.language()) {
    case QLocale::Chinese:
    case QLocale::C:
    case QLocale::AnyLanguage:
        return UiLanguage::Chinese;
    default:
        return UiLanguage::English;
    }
}

UiLanguage startLanguage()
{
    return startLanguage(qEnvironmentVariable("KELVORA_LANG"), languageChoice(), QLocale::system());
}

UiLanguage uiLanguage()
{
    return g_language;
}

void installUiLanguage(UiLanguage language)
{
    // The earlier translator goes first, so switching to Chinese leaves none installed and
    // repeated calls never stack two.
    if (g_translator) {
        QCoreApplication::removeTranslator(g_translator);
        delete g_translator;
        g_translator = nullptr;
    }
    g_language = language;
    if (language == UiLanguage::Chinese)
        return;
    auto* translator = new QTranslator;
    // Built into the program, so it cannot go missing.
    if (!translator->load(QStringLiteral(":/i18n/kelvora_en.qm"))) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    g_translator = translator;
}

// m_before is taken before installing, so the destructor restores whatever was current, Chinese
// included.
ScopedUiLanguage::ScopedUiLanguage(UiLanguage language) : m_before(g_language)
{
    installUiLanguage(language);
}

ScopedUiLanguage::~ScopedUiLanguage()
{
    installUiLanguage(m_before);
}

} // namespace kelvora
