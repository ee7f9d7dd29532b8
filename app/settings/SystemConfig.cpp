/*
 * Deciphers the system configuration into a short-lived plain working copy under tmp, reads its
 * keys through cCardex().ReadKeyVals and stores them in AppSettings. ConfigWorkCopy owns the
 * copy's lifetime: its constructor writes the file and its destructor deletes it, so every read
 * must happen while the object is in scope. workCopyPath chooses an unused name first. Both
 * LoadSystemConfig and systemFileStorageSet follow this sequence, then make relative folders
 * absolute against the station folder.
 */
#include "settings/SystemConfig.h"

#include "base/Environment.h"
#include "base/Failure.h"
#include "base/FileWriting.h"
#include "base/Messages.h"
#include "base/Numbers.h"
#include "base/StationFolder.h"
#include "settings/AppSettings.h"
#include "settings/CryptFile.h"
#include "settings/SettingKeys.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cardex/Cardex.h>

#include <algorithm>

namespace kelvora {
namespace {

// Folders in the factory configuration are relative to the station folder.
void resolveFolder(QString& folder)
{
    // Only a non-blank relative folder is replaced, by its trimmed text made absolute; blank and
    // absolute values keep their text, surrounding blanks included.
    if (!folder.trimmed().isEmpty() && QDir::isRelativePath(folder.trimmed()))
        folder = StationFolder::absolute(folder.trimmed());
}

} // namespace

ConfigWorkCopy::ConfigWorkCopy(const QString& path, const QString& key)
    : ConfigWorkCopy(StationFolder::file(QStringLiteral("conf/Config.ini")), path, key)
{
}

ConfigWorkCopy::ConfigWorkCopy(const QString& source, const QString& path, const QString& key)
    : m_path(path)
{
    const std::optional<QByteArray> stream = cipherKeyStream(key);
    QFile in(source);
    // Leaves m_ok false, with nothing written, when the key has a double-byte character or the
    // source cannot be opened.
    if (!stream || !in.open(QIODevice::ReadOnly))
        return;
    QByteArray data = in.readAll();
    // An empty source counts as missing as well.
    if (data.isEmpty())
        return;
    applyCipher(data, *stream);
    // A copy the disk cannot take is a failure of the folder, said as such,
    // never a copy cut short that reads as a broken file.
    writeFile(data, path);
    // Once written, the plain copy is restricted to its owner.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    m_ok = true;
}

ConfigWorkCopy::~ConfigWorkCopy()
{
    // Runs on every exit from the caller's scope, exceptions included, because callers hold the
    // copy as a local.
    QFile::remove(m_path);
}

QString workCopyPath()
{
    // unit() times 10000, rounded half to even, is the starting number; a fixed 0.4711 yields
    // 4711, giving tmp/ 4711.tmp.
    int n = static_cast<int>(roundHalfEven(randomSource().unit() * 10000));
    auto path = [](int k) {
        return StationFolder::tmp() + QStringLiteral("/ ") + QString::number(k) +
               QStringLiteral(".tmp");
    };
    // Two copies can be alive at once (a profile and the configuration).
    for (int tries = 0; tries < 10000 && QFile::exists(path(n)); ++tries)
        n = (n + 1) % 10001;
    // The probe steps upward and wraps from 10000 to 0, and it stops after 10000 steps even if the
    // last name tried still exists.
    return path(n);
}

std::array<QString, 5> systemFileStorageSet()
{
    // The configuration key alone deciphers the system file; profiles need SysPassWord appended as
    // well.
    const ConfigWorkCopy copy(workCopyPath(), configurationKey());
    if (!copy.ok())
        throw Failure(kConfigMissing);
    const QStringList values =
        cCardex().ReadKeyVals(copy.path(), kConfigSection,
                              {QStringLiteral("SaveCatalogue"), QStringLiteral("SaveFormat"),
                               QStringLiteral("SaveCatalogueBackup"), QStringLiteral("SavePrefix"),
                               QStringLiteral("SaveSuffix")});
    std::array<QString, 5> set;
    // Values arrive in request order, so positions 0 and 2 are the two folders that get resolved.
    std::copy(values.begin(), values.end(), set.begin());
    resolveFolder(set[0]);
    resolveFolder(set[2]);
    return set;
}

void LoadSystemConfig(AppSettings& s)
{
    const QString work = workCopyPath();
    const QString key = configurationKey();
    // copy lives until return, so the plain file at work exists only for the reads below.
    const ConfigWorkCopy copy(work, key);
    if (!copy.ok()) {
        showError(kConfigMissing);
        throw ProgramEnd();
    }
    s.ConfigWorkFile = work;

    // The file is read once for all the keys.
    QStringList names;
    // Joining both lists gives a single ReadKeyVals call, whose values line up index by index with
    // names.
    for (const auto& keys : {systemConfigKeys(), laterConfigKeys()}) {
        for (const char* name : keys)
            names.append(QLatin1String(name));
    }
    const QStringList values = cCardex().ReadKeyVals(work, kConfigSection, names);
    const auto system = systemConfigKeys().size();
    QString sysPassWord;
    for (qsizetype i = 0; i < qsizetype(system); ++i) {
        const QString& keyName = names[i];
        const QString& value = values[i];
        if (keyName == QLatin1String("SysPassWord")) {
            sysPassWord = value;
            continue;
        }
        // Only the hold time is read strictly, so an empty or partly numeric value, or noise from
        // a wrong key, throws Failure and ends start-up.
        const NumberReading reading = keyName == QLatin1String("OptionEzToPicTime")
                                          ? NumberReading::Strict
                                          : NumberReading::Leading;
        applyFileValue(s, *findSettingKey(keyName), value, reading);
    }
    // A later key with an empty value is skipped so its default survives older files. The system
    // keys are applied even when empty, which sets a number to 0.
    for (qsizetype i = qsizetype(system); i < names.size(); ++i) {
        if (!values[i].isEmpty())
            applyFileValue(s, *findSettingKey(names[i]), values[i]);
    }
    resolveFolder(s.SaveCatalogue());
    resolveFolder(s.SaveCatalogueBackup());
    resolveFolder(s.OutputCatalogue);

    // Must come after both loops, since it copies the font fields just read.
    s.StampFontPending = {s.PhotoTextFontName,      s.PhotoTextFontBold,
                          s.PhotoTextFontItalic,    s.PhotoTextFontStrikethru,
                          s.PhotoTextFontUnderline, s.PhotoTextFontSize};
    // SysPassWord reaches no settings member; it survives only appended to the configuration key,
    // for example that key plus "abc".
    s.ProfileKey = key + sysPassWord;
}

} // namespace kelvora
