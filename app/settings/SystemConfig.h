#pragma once

#include "settings/AppSettings.h"

#include <QString>

namespace kelvora {

inline const QString kConfigSection = QStringLiteral("Variable Value");
inline const QString kConfigMissing = QStringLiteral("系统重要文件丢失。");

// Deciphers conf/Config.ini into tmp and reads every key into the settings.
// A missing or unreadable file shows its message and throws ProgramEnd; a
// value that fails its conversion throws Failure.
void LoadSystemConfig(AppSettings& s);

} // namespace kelvora
