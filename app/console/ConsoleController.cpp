#include "console/ConsoleController.h"

#include "base/Messages.h"
#include "settings/AppSettings.h"

namespace kelvora {

void ConsoleController::pressButton(int index)
{
    AppSettings& s = settings();
    const qint16 open = s.OpenChildWindow;
    switch (index) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 6: {
        const int tab = index == 6 ? 5 : index + 1;
        if (open == kCaptureWindow) {
            showNotice(kCloseCaptureFirst);
            return;
        }
        if (open == kNoChildWindow)
            m_host.openSettingsWindow(tab);
        else
            m_host.selectSettingsTab(tab);
        s.OpenChildWindow = static_cast<qint16>(index);
        return;
    }
    case 4:
        if (open == kNoChildWindow) {
            m_host.openCaptureWindow();
            s.OpenChildWindow = kCaptureWindow;
        } else if (open != kCaptureWindow) {
            showNotice(kCloseSettingsFirst);
        }
        return;
    case 5:
        m_host.openHelp();
        return;
    default:
        return;
    }
}

void ConsoleController::switchMode(int option, int button)
{
    if (button != 1)
        return;
    AppSettings& s = settings();
    for (int i = 0; i < 7; ++i) {
        const bool enabled = option == 0 || i != 1;
        s.ButtonsStat[static_cast<size_t>(i)] = enabled;
        m_host.setButtonEnabled(i, enabled);
    }
    if (s.OpenChildWindow == kCaptureWindow)
        m_host.rebuildCapturePanel();
    else if (s.settingsWindowOpen())
        m_host.refreshSettingsTabs();
    m_host.selectModeOption(option);
}

} // namespace kelvora
