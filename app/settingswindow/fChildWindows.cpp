#include "fChildWindows.h"

#include "AppSettings.h"
#include "ChildPlacement.h"

#include <QCloseEvent>
#include <QTabBar>
#include <QTabWidget>

#include <snapwell/Snapwell.h>

namespace kelvora {

fChildWindows::fChildWindows(QWidget* console)
    : QWidget(console, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("fChildWindows"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tarnivel系统(设置管理窗口)"));
    // Glued to the console while they touch.
    if (auto* snap = console ? console->findChild<cSnapwell*>() : nullptr)
        snap->AddWindow(this, console);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    placeBesideConsole(this, console);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->setGeometry(20, 35, 960, 550);
    m_tabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: 70px; }"));
    m_tabs->tabBar()->setExpanding(false);
    const QString captions[] = {QStringLiteral("视频源设置"), QStringLiteral("数据源设置"),
                                QStringLiteral("照片管理"), QStringLiteral("数据报表"),
                                QStringLiteral("关于本系统")};
    for (const QString& c : captions) {
        auto* page = new QWidget;
        m_tabs->addTab(page, c);
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) { tabSelected(i + 1); });
    SetXPTabStar();
}

void fChildWindows::selectTab(int tab)
{
    if (m_tabs->currentIndex() == tab - 1)
        tabSelected(tab);
    else
        m_tabs->setCurrentIndex(tab - 1);
}

int fChildWindows::currentTab() const
{
    return m_tabs->currentIndex() + 1;
}

void fChildWindows::tabSelected(int tab)
{
    // The tabs' first set-up and refresh arrive with their contents.
    Q_UNUSED(tab);
}

void fChildWindows::SetXPTabStar()
{
    const AppSettings& s = settings();
    for (int i = 1; i <= 5; ++i) {
        const bool enabled = s.ButtonsStat[static_cast<size_t>(i <= 4 ? i - 1 : 6)];
        m_tabs->setTabEnabled(i - 1, enabled);
        m_tabs->widget(i - 1)->setEnabled(enabled);
    }
}

void fChildWindows::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        placeBesideConsole(this, parentWidget());
}

void fChildWindows::closeEvent(QCloseEvent* event)
{
    AppSettings& s = settings();
    s.OpenChildWindow = kNoChildWindow;
    s.SettingsTabPrepared = {};
    if (auto* snap = parentWidget() ? parentWidget()->findChild<cSnapwell*>() : nullptr)
        snap->RemoveWindow(this);
    event->accept();
}

} // namespace kelvora
