#pragma once

#include "base/Texts.h"
#include "settings/AppSettings.h"

#include <QString>

namespace kelvora {

// What the console's logic asks of its window.
class ConsoleHost
{
public:
    virtual ~ConsoleHost() = default;
    virtual void openSettingsWindow(int tab) = 0;
    virtual void selectSettingsTab(int tab) = 0;
    virtual void openCaptureWindow() = 0;
    virtual void openHelp() = 0;
    virtual void setButtonEnabled(int index, bool enabled) = 0;
    virtual void selectModeOption(int index) = 0;
    virtual void rebuildCapturePanel() = 0; // the capture window's SetFrame4
    virtual void refreshSettingsTabs() = 0; // the settings window's SetXPTabStar
};

inline const UiText kCloseCaptureFirst{
    KV_T("为保证本系统操作便捷、窗体美观，请先关闭“Tarnivel系统(捕捉拍照窗口)”。")};
inline const UiText kCloseSettingsFirst{
    KV_T("为保证本系统操作便捷、窗体美观，请先关闭“Tarnivel系统(设置管理窗口)”。")};
inline const UiText kSecondInstance{KV_T("你正在试图打开本系统的副本，系统禁止本次操作。")};
// The console's hint line while the last session comes back.
inline const UiText kRestoringLastSession{KV_T("正在恢复上次退出时保存的设置，请稍候……")};

// The console's buttons in their order. OpenChildWindow records the button
// whose window is open and ButtonsStat keeps their states by these values:
// persisted, never renumber.
enum class ConsoleButton : int
{
    VideoSettings = 0,
    DataSource = 1,
    PhotoManagement = 2,
    Reports = 3,
    Capture = 4,
    Help = 5,
    About = 6,
};

// The options of the capture-mode switch (ButtonsStat element 1 is true in
// roster mode); persisted, never renumber.
enum class CaptureMode : int
{
    Roster = 0,
    DirectNaming = 1,
};

// Console buttons and the capture-mode switch, over OpenChildWindow and ButtonsStat.
class ConsoleController
{
public:
    ConsoleController(ConsoleHost& host, AppSettings& s) : m_host(host), m_settings(s) {}

    void pressButton(ConsoleButton button);
    // Button code 1 is the left button; other buttons switch nothing.
    void switchMode(CaptureMode mode, int button);

private:
    ConsoleHost& m_host;
    AppSettings& m_settings;
};

} // namespace kelvora
