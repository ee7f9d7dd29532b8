/*
 * Turns console button presses and the capture-mode switch into host calls, and keeps
 * OpenChildWindow and ButtonsStat in the shared settings in step with the windows and buttons the
 * host shows.
 */
#include "console/ConsoleController.h"

#include "base/Messages.h"
#include "settings/AppSettings.h"

namespace kelvora {

void ConsoleController::pressButton(ConsoleButton button)
{
    AppSettings& s = m_settings;
    const qint16 open = s.OpenChildWindow;
    const int index = static_cast<int>(button);
    switch (button) {
    case ConsoleButton::VideoSettings:
    case ConsoleButton::DataSource:
    case ConsoleButton::PhotoManagement:
    case ConsoleButton::Reports:
    case ConsoleButton::About: {
        // A settings button opens the tab one past its index; About is pinned to tab 5. Reports
        // (3) gives tab 4, and About (6) gives tab 5.
        const int tab = button == ConsoleButton::About ? 5 : index + 1;
        if (open == kCaptureWindow) {
            showNotice(kCloseCaptureFirst);
            return;
        }
        if (open == kNoChildWindow)
            m_host.openSettingsWindow(tab);
        else
            m_host.selectSettingsTab(tab);
        // The button's index is recorded, not the tab, whether the window was just opened or only
        // switched.
        s.OpenChildWindow = static_cast<qint16>(index);
        return;
    }
    case ConsoleButton::Capture:
        // A second Capture press while the capture window is open does nothing.
        if (open == kNoChildWindow) {
            m_host.openCaptureWindow();
            s.OpenChildWindow = kCaptureWindow;
        } else if (open != kCaptureWindow) {
            showNotice(kCloseSettingsFirst);
        }
        return;
    case ConsoleButton::Help:
        m_host.openHelp();
        return;
    }
}

void ConsoleController::switchMode(CaptureMode mode, int button)
{
    if (button != 1)
        return;
    AppSettings& s = m_settings;
    for (int i = 0; i < 7; ++i) {
        // Only the data-source button (1) is ever disabled, and only in direct-naming mode. Every
        // other button is re-enabled on each switch.
        const bool enabled = mode == CaptureMode::Roster || i != 1;
        s.ButtonsStat[static_cast<size_t>(i)] = enabled;
        m_host.setButtonEnabled(i, enabled);
    }
    if (s.OpenChildWindow == kCaptureWindow)
        m_host.rebuildCapturePanel();
    else if (s.settingsWindowOpen())
        m_host.refreshSettingsTabs();
    m_host.selectModeOption(static_cast<int>(mode));
}

} // namespace kelvora
