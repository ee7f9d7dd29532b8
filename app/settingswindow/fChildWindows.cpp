/*
 * The settings window opened beside the console: a tool window with the five tabs "视频源设置",
 * "数据源设置", "照片管理", "数据报表" and "关于本系统", addressed by 1-based numbers. Selecting a tab runs its
 * first set-up once per opening, tracked in SettingsTabPrepared, which is cleared when the window
 * opens and when it closes, and then refreshes the tab. Which tabs are usable comes from
 * ButtonsStat through SetXPTabStar, run at construction and after each profile import. The about
 * page holds the licence, profile import and export and the interface language; Tab-key focus runs
 * from the tab strip through each tab's first to last control and back to the strip.
 */
#include "settingswindow/fChildWindows.h"

#include "base/Failure.h"
#include "base/Texts.h"
#include "profiles/ProfileExport.h"
#include "profiles/ProfileImport.h"
#include "settings/AppSettings.h"
#include "settingswindow/DataSourceTab.h"
#include "settingswindow/PhotoTab.h"
#include "settingswindow/ReportTab.h"
#include "settingswindow/VideoTab.h"
#include "settingswindow/fProgressBar.h"
#include "ui/ChildPlacement.h"
#include "ui/FormControls.h"
#include "ui/OperatorDialogs.h"
#include "ui/WorkingFiles.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <snapwell/Snapwell.h>

namespace kelvora {

fChildWindows::fChildWindows(QWidget* console, cSnapwell* snapping)
    : QWidget(console, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_snapping(snapping)
{
    setObjectName(QStringLiteral("fChildWindows"));
    // The window deletes itself once closed; closeEvent resets the shared state first.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kvTr("Tarnivel系统(设置管理窗口)"));
    // Glued to the console while they touch.
    if (m_snapping)
        m_snapping->AddWindow(this, console);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    placeBesideConsole(this, console);
    // Every opening starts every tab afresh.
    settings().SettingsTabPrepared = {};

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->setGeometry(20, 35, 960, 550);
    // Five characters must fit the 70 pixels of a tab; English captions widen
    // their tabs.
    const QString tabWidth = uiLanguage() == UiLanguage::English
                                 ? QStringLiteral("min-width: 68px; padding: 4px 6px;")
                                 : QStringLiteral("width: 68px; padding: 4px 0px;");
    m_tabs->setStyleSheet(
        QStringLiteral("QTabBar::tab { %1 font-size: 12px; border: 1px solid #b9b9b9;"
                       " border-bottom: none; background: #ececec; }"
                       " QTabBar::tab:selected { background: white; font-weight: bold; }"
                       " QTabBar::tab:disabled { color: #a8a8a8; }")
            .arg(tabWidth));
    m_tabs->tabBar()->setExpanding(false);
    m_tabs->tabBar()->setElideMode(Qt::ElideNone);
    m_tabs->tabBar()->setObjectName(QStringLiteral("settingsTabStrip"));
    // The pages are made without a parent; addTab below gives them the tab widget as parent.
    m_video = new VideoTab;
    m_dataSource = new DataSourceTab;
    m_photo = new PhotoTab;
    m_reports = new ReportTab;
    // The captions, the pages and the pageGroup1 to pageGroup5 names share index order, and tab
    // number i is page index i − 1.
    const QString captions[] = {kvTr("视频源设置"), kvTr("数据源设置"), kvTr("照片管理"),
                                kvTr("数据报表"), kvTr("关于本系统")};
    QWidget* const groups[] = {m_video, m_dataSource, m_photo, m_reports, new QWidget};
    for (int i = 0; i < 5; ++i) {
        QWidget* group = groups[i];
        group->setObjectName(QStringLiteral("pageGroup%1").arg(i + 1));
        m_tabs->addTab(group, captions[i]);
    }
    // Page 5 is the plain QWidget made above, filled here.
    buildAboutTab(page(5));
    // Tab 5 gets no ring, so focusNextPrevChild leaves its traversal to Qt.
    setFocusRing(1, m_video->firstControl(), m_video->lastControl());
    setFocusRing(2, m_dataSource->firstControl(), m_dataSource->lastControl());
    setFocusRing(3, m_photo->firstControl(), m_photo->lastControl());
    setFocusRing(4, m_reports->firstControl(), m_reports->lastControl());

    // The console selects the tab after showing the window.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int i) { tabSelected(i + 1); });
    SetXPTabStar();
}

QWidget* fChildWindows::page(int tab) const
{
    // Tab numbers start at 1; QTabWidget returns null for an index out of range.
    return m_tabs->widget(tab - 1);
}

void fChildWindows::buildAboutTab(QWidget* about)
{
    auto* licence = new QGroupBox(kvTr("许可协议栏"), about);
    licence->setObjectName(QStringLiteral("licenceGroup"));
    licence->setGeometry(0, 2, 600, 500);
    m_licence = new QTextBrowser(licence);
    m_licence->setObjectName(QStringLiteral("licenceBrowser"));
    m_licence->setGeometry(10, 24, 580, 466);
    // Links in the licence are not followed when clicked.
    m_licence->setOpenLinks(false);

    auto* profiles = new QGroupBox(kvTr("配置文件管理栏"), about);
    profiles->setObjectName(QStringLiteral("profileGroup"));
    profiles->setGeometry(612, 2, 328, 150);
    auto* inner = new QGroupBox(kvTr("导入导出配置文件"), profiles);
    inner->setObjectName(QStringLiteral("profileFilesGroup"));
    inner->setGeometry(10, 20, 308, 122);
    // One labelled read-only path box with its "..." button; the rows start at y 22 and 70, each
    // box 20 pixels below its label.
    auto pathRow = [inner](const QString& caption, int top, const QString& name) {
        (new QLabel(caption, inner))->setGeometry(12, top, 280, 18);
        auto* box = new QLineEdit(inner);
        box->setObjectName(name + QStringLiteral("Path"));
        box->setReadOnly(true);
        box->setGeometry(12, top + 20, 240, 22);
        auto* button = new QPushButton(QStringLiteral("..."), inner);
        button->setObjectName(name + QStringLiteral("Button"));
        button->setGeometry(258, top + 20, 36, 22);
        return std::pair{box, button};
    };
    QPushButton* importButton = nullptr;
    std::tie(m_importPath, importButton) =
        pathRow(kvTr("导入配置文件："), 22, QStringLiteral("profileImport"));
    std::tie(m_exportPath, m_exportButton) =
        pathRow(kvTr("导出现有配置："), 70, QStringLiteral("profileExport"));
    connect(importButton, &QPushButton::clicked, this,
            [this] { runGuarded([this] { importProfile(); }); });
    connect(m_exportButton, &QPushButton::clicked, this,
            [this] { runGuarded([this] { exportProfile(); }); });

    // The operator's language, kept for the next start: the windows are
    // built in the language they start in.
    (new QLabel(kvTr("界面语言："), about))->setGeometry(612, 236, 100, 24);
    m_language = named(new QComboBox(about), "languageList", QRect(712, 236, 160, 24));
    // An empty value stands for following the system language.
    m_language->addItem(kvTr("跟随系统"), QString());
    m_language->addItem(kvTr("中文"), QStringLiteral("zh_CN"));
    m_language->addItem(QStringLiteral("English"), QStringLiteral("en"));
    // findData gives -1 for a stored choice not in the list, which max turns into the first entry.
    m_language->setCurrentIndex(std::max(0, m_language->findData(languageChoice())));
    connect(m_language, &QComboBox::activated, this, [this] {
        runGuarded([this] {
            const QString choice = m_language->currentData().toString();
            // Choosing the language already kept does nothing and shows no notice.
            if (choice == languageChoice())
                return;
            saveLanguageChoice(choice);
            showNotice(kvTr("界面语言将在下次启动本系统时更改。"));
        });
        // A choice that could not be kept is not shown as kept.
        m_language->setCurrentIndex(std::max(0, m_language->findData(languageChoice())));
    });
    // Leaving the language list goes back to the tab strip.
    m_language->installEventFilter(this);

    auto* product = new QLabel(kvTr("Tarnivel系统"), about);
    product->setObjectName(QStringLiteral("productLabel"));
    QFont big = product->font();
    big.setPixelSize(24);
    big.setBold(true);
    product->setFont(big);
    product->setGeometry(612, 158, 328, 32);
    (new QLabel(kvTr("版本：1.0"), about))->setGeometry(612, 192, 328, 20);
    (new QLabel(kvTr("Build版本：1.0.0.0"), about))->setGeometry(612, 212, 328, 20);

    auto* notes = new QGroupBox(kvTr("备注栏"), about);
    notes->setObjectName(QStringLiteral("notesGroup"));
    notes->setGeometry(612, 266, 328, 236);
    const QString lines[] = {kvTr("本系统使用如下控件"),       kvTr("Qt 6 界面组件库"),
                             kvTr("GStreamer 视频捕捉框架"),   kvTr("unixODBC 数据库连接库"),
                             kvTr("SQLite 数据库引擎"),        kvTr("MDB Tools Access文件读取库"),
                             kvTr("shapelib dBASE文件读取库"), kvTr("giflib GIF图像库"),
                             kvTr("libtiff TIFF图像库"),       kvTr("libxlsxwriter 电子表格库")};
    int y = 22;
    // Ten lines, 21 pixels apart from y 22, so the last starts at 22 + 9 × 21 = 211.
    for (const QString& line : lines) {
        (new QLabel(line, notes))->setGeometry(16, y, 300, 20);
        y += 21;
    }
}

void fChildWindows::selectTab(int tab)
{
    // setCurrentIndex emits nothing when the tab is already current, so the set-up and refresh are
    // run directly.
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
    // The flags sit in the shared settings; index tab − 1 is set only after that tab's first
    // set-up has run.
    std::array<bool, 5>& prepared = settings().SettingsTabPrepared;
    switch (tab) {
    case 1:
        if (!prepared[0])
            m_video->InitVideoTab();
        prepared[0] = true;
        break;
    case 2:
        if (!prepared[1])
            m_dataSource->InitConnectionPanel();
        prepared[1] = true;
        // Tabs 2 and 3 are refreshed on every selection, not only the first; tab 4 has no first
        // set-up.
        m_dataSource->ShowDataSourceTab();
        break;
    case 3:
        if (!prepared[2])
            m_photo->InitPhotoTab();
        prepared[2] = true;
        m_photo->ShowPhotoTab();
        break;
    case 4:
        m_reports->ShowReportTab();
        break;
    case 5:
        // The licence page is loaded again each time the about tab is selected.
        ShowAboutPage();
        break;
    default:
        break;
    }
}

VideoTest fChildWindows::TestVideoForProg(qint16 width, qint16 height)
{
    return m_video->TestVideoForProg(width, height);
}

void fChildWindows::ShowAboutPage()
{
    m_licence->setSource(QUrl::fromLocalFile(workingPage(QStringLiteral("Protocol.html"))));
}

void fChildWindows::setCaptureModeSwitch(std::function<void(bool)> modeSwitch)
{
    m_modeSwitch = std::move(modeSwitch);
}

void fChildWindows::importProfile()
{
    const QString path = dialogs().openFile(
        kImportDialogTitle, dialogStartFolder(m_importPath->text()), kProfileFilter);
    // An empty path means the dialog was cancelled; nothing changes.
    if (path.isEmpty())
        return;
    m_importPath->setText(QDir::toNativeSeparators(path));
    AppSettings& s = settings();
    // A modal window does the import; video sizes in the profile are measured through the video
    // tab's camera test, and the capture mode switch is handed on unchanged.
    fProgressBar window(
        this, s, path, [this](qint16 w, qint16 h) { return TestVideoForProg(w, h); }, m_modeSwitch);
    window.exec();

    // Whatever the outcome, the tabs show the settings as they are now.
    m_photo->ShowStampSettings();
    m_video->fillFromSettings();
    // The tabs are refreshed whether or not the import succeeded, then the tab states are
    // recomputed, since the profile may change ButtonsStat.
    m_photo->ShowPhotoTab();
    // Selecting the tab would switch the profile's reference fields back on.
    m_dataSource->ShowImportedBinding();
    SetXPTabStar();
    if (window.ImportSucceeded())
        showNotice(kImportDone);
    else
        showError(kImportFailed);
}

void fChildWindows::exportProfile()
{
    const QString path = dialogs().saveFile(
        kExportDialogTitle, dialogStartFolder(m_exportPath->text()), kProfileFilter);
    if (path.isEmpty())
        return;
    m_exportPath->setText(QDir::toNativeSeparators(path));
    // Only the path box is updated here; no notice follows the export.
    ExportProfile(settings(), path);
}

bool fChildWindows::eventFilter(QObject* watched, QEvent* event)
{
    // Only a Tab-key exit from the language list moves focus, deferred by a zero timer so it runs
    // after Qt has finished moving focus; the event is passed on, never consumed.
    if (watched == m_language && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason)
        QTimer::singleShot(0, this, [this] { m_tabs->tabBar()->setFocus(Qt::TabFocusReason); });
    return QWidget::eventFilter(watched, event);
}

void fChildWindows::SetXPTabStar()
{
    const AppSettings& s = settings();
    for (int i = 1; i <= 5; ++i) {
        // Tabs 1 to 4 follow ButtonsStat[0] to [3] and tab 5 follows ButtonsStat[6]; the tab and
        // its page are both disabled so neither the caption nor the controls respond.
        const bool enabled = s.ButtonsStat[static_cast<size_t>(i <= 4 ? i - 1 : 6)];
        m_tabs->setTabEnabled(i - 1, enabled);
        m_tabs->widget(i - 1)->setEnabled(enabled);
    }
    // ButtonsStat[1] also switches parts inside the data source, photo and report tabs.
    m_dataSource->SetDataSourceTabEnabled(s.ButtonsStat[1]);
    m_photo->SetPhotoTabEnabled(s.ButtonsStat[1]);
    m_reports->SetRosterReportsEnabled(s.ButtonsStat[1]);
}

void fChildWindows::setFocusRing(int tab, QWidget* first, QWidget* last)
{
    m_rings[size_t(tab - 1)] = {first, last};
}

void fChildWindows::tabStripLeft()
{
    const int tab = currentTab();
    // With ButtonsStat[1] off, Tab from the strip on tab 2 does not enter the page but selects tab
    // 3.
    if (tab == 2 && !settings().ButtonsStat[1]) {
        selectTab(3);
        return;
    }
    QWidget* first = m_rings[size_t(tab - 1)].first;
    // A first control that is disabled or hidden hands over to Qt's ordinary traversal.
    if (first && first->isEnabled() && first->isVisibleTo(this))
        first->setFocus(Qt::TabFocusReason);
    else
        QWidget::focusNextPrevChild(true);
}

bool fChildWindows::focusNextPrevChild(bool next)
{
    // Only forward Tab is redirected: from the strip into the page, and from the ring's last
    // control back to the strip; Shift+Tab keeps Qt's order.
    if (next) {
        QWidget* focus = focusWidget();
        if (focus == m_tabs->tabBar()) {
            tabStripLeft();
            return true;
        }
        if (focus && focus == m_rings[size_t(currentTab() - 1)].last) {
            m_tabs->tabBar()->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void fChildWindows::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example on restore, and leaves the
    // window where it is; a show made by the program places it beside the console again.
    if (!event->spontaneous())
        placeBesideConsole(this, parentWidget());
}

void fChildWindows::closeEvent(QCloseEvent* event)
{
    AppSettings& s = settings();
    // Marks that no child window is open and clears the tab flags before the window is deleted.
    s.OpenChildWindow = kNoChildWindow;
    s.SettingsTabPrepared = {};
    if (m_snapping)
        m_snapping->RemoveWindow(this);
    event->accept();
}

} // namespace kelvora
