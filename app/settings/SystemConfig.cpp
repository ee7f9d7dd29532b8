#include "settings/SystemConfig.h"

#include "base/Environment.h"
#include "base/Failure.h"
#include "base/Messages.h"
#include "base/Numbers.h"
#include "base/StationFolder.h"
#include "settings/AppSettings.h"
#include "settings/CryptFile.h"
#include "settings/SettingKeys.h"

#include <QDir>

#include <cardex/Cardex.h>

namespace kelvora {
namespace {

// Folders in the factory configuration are relative to the station folder.
void resolveFolder(QString& folder)
{
    if (!folder.trimmed().isEmpty() && QDir::isRelativePath(folder.trimmed()))
        folder = StationFolder::file(folder.trimmed());
}

} // namespace

void LoadSystemConfig(AppSettings& s)
{
    const int n = static_cast<int>(roundHalfEven(randomSource().unit() * 10000));
    const QString work =
        StationFolder::tmp() + QStringLiteral("/ ") + QString::number(n) + QStringLiteral(".tmp");
    const QString key = configurationKey();
    if (!CryptFile(StationFolder::file(QStringLiteral("conf/Config.ini")), work, key)) {
        showError(kConfigMissing);
        throw ProgramEnd();
    }
    s.ConfigWorkFile = work;

    cCardex cardex;
    QString sysPassWord;
    for (const char* name : systemConfigKeys()) {
        const QString keyName = QLatin1String(name);
        const QString value = cardex.ReadKeyVal(work, kConfigSection, keyName);
        if (keyName == QLatin1String("SysPassWord")) {
            sysPassWord = value;
            continue;
        }
        const NumberReading reading = keyName == QLatin1String("OptionEzToPicTime")
                                          ? NumberReading::Strict
                                          : NumberReading::Leading;
        applyFileValue(s, *findSettingKey(keyName), value, reading);
    }
    resolveFolder(s.SaveCatalogue());
    resolveFolder(s.SaveCatalogueBackup());
    resolveFolder(s.OutputCatalogue);

    s.StampFontPending = {s.PhotoTextFontName,      s.PhotoTextFontBold,
                          s.PhotoTextFontItalic,    s.PhotoTextFontStrikethru,
                          s.PhotoTextFontUnderline, s.PhotoTextFontSize};
    s.ProfileKey = key + sysPassWord;
}

} // namespace kelvora
