#pragma once

#include "settings/AppSettings.h"

#include <QStringView>

#include <span>
#include <variant>

namespace kelvora {

// Where a key's value lives in the model; its type says how files encode it.
using SettingRef = std::variant<qint16*, qint32*, bool*, QString*>;

struct SettingKey
{
    const char* name;
    SettingRef (*ref)(AppSettings&);
};

// Every key of the configuration and profile files. Some keys name the same
// member (SaveCatalogue in the configuration is PhotoSaveFile0 in profiles).
std::span<const SettingKey> settingKeys();
const SettingKey* findSettingKey(QStringView name);

// The configuration's keys in the order they are read at start-up.
std::span<const char* const> systemConfigKeys();
// Keys read after those when present, in the configuration and in profiles:
// files written before they existed keep the defaults.
std::span<const char* const> laterConfigKeys();

// Sets a member from its text in a file: numbers are the leading number
// rounded halves to even (out of range throws Failure), strict numbers must be
// the whole text, booleans change only on "T" or "F", texts are taken as they are.
enum class NumberReading
{
    Leading,
    Strict
};
void applyFileValue(AppSettings& s, const SettingKey& key, const QString& text,
                    NumberReading reading = NumberReading::Leading);

// The member's text for a file: decimal numbers, "T"/"F", texts as they are.
QString fileValue(AppSettings& s, const SettingKey& key);

} // namespace kelvora
