#include "settings/AppSettings.h"

namespace kelvora {

AppSettings& settings()
{
    static AppSettings s;
    return s;
}

void resetSettings()
{
    settings() = AppSettings{};
}

} // namespace kelvora
