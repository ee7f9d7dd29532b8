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
#include <QFile>

#include <cardex/Cardex.h>

namespace kelvora {
namespace {

// Folders in the factory configuration are relative to the station folder.
void resolveFolder(QString& folder)
{
    if (!folder.trimmed().isEmpty() && QDir::isRelativePath(folder.trimmed()))
        folder = StationFolder::absolute(folder.trimmed());
}

} // namespace

ConfigWorkCopy::ConfigWorkCopy(const QString& path, const QString& key) : m_path(path)
{
    m_ok = CryptFile(StationFolder::file(QStringLiteral("conf/Config.ini")), path, key);
    if (m_ok)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

ConfigWorkCopy::~ConfigWorkCopy()
{
    QFile::remove(m_path);
}

void LoadSystemConfig(AppSettings& s)
{
    const int n = static_cast<int>(roundHalfEven(randomSource().unit() * 10000));
    const QString work =
        StationFolder::tmp() + QStringLiteral("/ ") + QString::number(n) + QStringLiteral(".tmp");
    const QString key = configurationKey();
    const ConfigWorkCopy copy(work, key);
    if (!copy.ok()) {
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
    for (const char* name : laterConfigKeys()) {
        const QString keyName = QLatin1String(name);
        const QString value = cardex.ReadKeyVal(work, kConfigSection, keyName);
        if (!value.isEmpty())
            applyFileValue(s, *findSettingKey(keyName), value);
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
