#pragma once

#include <QWidget>

class QTabWidget;

namespace kelvora {

// The tabbed settings window; tabs are numbered 1 to 5.
class fChildWindows : public QWidget
{
    Q_OBJECT
public:
    explicit fChildWindows(QWidget* console);

    void selectTab(int tab);
    int currentTab() const;
    // Enables the tabs after the capture mode or the settings changed.
    void SetXPTabStar();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void tabSelected(int tab);

    QTabWidget* m_tabs;
};

} // namespace kelvora
