#pragma once

#include "capture/fChildCatch.h"
#include "console/ConsoleController.h"
#include "settingswindow/fChildWindows.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QTextBrowser;
class cSnapwell;

namespace kelvora {

class ModeOption;
class MouseHook;

// The main console: a fixed strip at the top centre of the screen.
class fMain : public QWidget, private ConsoleHost
{
    Q_OBJECT
public:
    fMain();
    ~fMain() override;

    // The start-up sequence after the instance check. Throws on an
    // unanticipated failure, which ends the program. The working files are
    // written and a last session to restore comes back right after the
    // console is first painted; until the session is back the console's
    // controls wait.
    void load();
    // The last session is still to come back.
    bool restoring() const { return m_restoring; }

    fChildCatch* captureWindow() const { return m_capture; }
    fChildWindows* settingsWindow() const { return m_settings; }
    QWidget* helpWindow() const;
    // The help's first page, in the language texts are shown in.
    static QString helpFile();
    // The window-snapping object the child windows register with.
    cSnapwell* snapping() const { return m_snapping; }

signals:
    // The last session is back (or there was none): the console works.
    void ready();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void openSettingsWindow(int tab) override;
    void selectSettingsTab(int tab) override;
    void openCaptureWindow() override;
    void openHelp() override;
    void setButtonEnabled(int index, bool enabled) override;
    void selectModeOption(int index) override;
    void rebuildCapturePanel() override;
    void refreshSettingsTabs() override;

    void unload();
    // What follows the first paint: the working files, then the last session.
    void afterFirstPaint();
    // Writes the working files into tmp unless done already: after the
    // first paint, or before anything that needs them comes first.
    void ensureWorkingFiles();
    void restoreLastSession();
    // Holds the console's controls while the last session comes back.
    void holdForRestore(bool hold);
    // The console's capture-mode switch, as its left button makes it.
    void switchCaptureMode(bool roster);
    void placeTopCentre();

    ConsoleController m_controller;
    std::array<ModeOption*, 2> m_options{};
    std::array<QPushButton*, 7> m_buttons{};
    QGroupBox* m_controls = nullptr;
    QLabel* m_hint = nullptr;
    bool m_restoring = false;
    bool m_painted = false;
    bool m_workingFiles = false;
    QPointer<fChildCatch> m_capture;
    QPointer<fChildWindows> m_settings;
    QPointer<QTextBrowser> m_help;
    cSnapwell* m_snapping = nullptr;
    std::unique_ptr<MouseHook> m_mouseHook;
};

} // namespace kelvora
