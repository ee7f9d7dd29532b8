#pragma once

#include "base/Texts.h"
#include "settings/AppSettings.h"

#include <QString>

#include <array>

namespace kelvora {

inline const QString kConfigSection = QStringLiteral("Variable Value");
inline const UiText kConfigMissing{KV_T("系统重要文件丢失。")};

// The deciphered system configuration, on disk only while this lives: it
// holds SysPassWord. Readable by the station's user alone, removed again
// however the reading ends (a killed station is cleaned at its next start).
class ConfigWorkCopy
{
public:
    ConfigWorkCopy(const QString& path, const QString& key);
    // The same for another enciphered file (a settings profile). Not ok()
    // when the source cannot be read or deciphered; throws Failure when the
    // copy cannot be written.
    ConfigWorkCopy(const QString& source, const QString& path, const QString& key);
    ~ConfigWorkCopy();
    ConfigWorkCopy(const ConfigWorkCopy&) = delete;
    ConfigWorkCopy& operator=(const ConfigWorkCopy&) = delete;
    bool ok() const { return m_ok; }
    QString path() const { return m_path; }

private:
    QString m_path;
    bool m_ok = false;
};

// A fresh working-copy name in tmp: a blank, a random number 0 to 10000, ".tmp".
QString workCopyPath();

// The file-storage set as the system configuration holds it (folders
// resolved as at start-up). Throws Failure when it cannot be read.
std::array<QString, 5> systemFileStorageSet();

// Deciphers conf/Config.ini into tmp (ConfigWorkFile names the working copy,
// which is gone again on return) and reads every key into the settings.
// A missing or unreadable file shows its message and throws ProgramEnd; a
// value that fails its conversion throws Failure.
void LoadSystemConfig(AppSettings& s);

} // namespace kelvora
