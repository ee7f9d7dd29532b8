#pragma once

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

inline const QString kCloseCaptureFirst =
    QStringLiteral("为保证本系统操作便捷、窗体美观，请先关闭“Tarnivel系统(捕捉拍照窗口)”。");
inline const QString kCloseSettingsFirst =
    QStringLiteral("为保证本系统操作便捷、窗体美观，请先关闭“Tarnivel系统(设置管理窗口)”。");
inline const QString kSecondInstance =
    QStringLiteral("你正在试图打开本系统的副本，系统禁止本次操作。");

// Console buttons and the capture-mode switch, over OpenChildWindow and ButtonsStat.
class ConsoleController
{
public:
    explicit ConsoleController(ConsoleHost& host) : m_host(host) {}

    // Button index 0 to 6.
    void pressButton(int index);
    // Option index 0 (roster) or 1 (direct naming); button code 1 is the left button.
    void switchMode(int option, int button);

private:
    ConsoleHost& m_host;
};

} // namespace kelvora
