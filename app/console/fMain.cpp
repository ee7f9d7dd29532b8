#include "console/fMain.h"

#include "base/Failure.h"
#include "base/Messages.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "capture/Hooks.h"
#include "capture/VideoCaptureControl.h"
#include "capture/fChildCatch.h"
#include "profiles/LastSession.h"
#include "settings/AppSettings.h"
#include "settings/SystemConfig.h"
#include "settingswindow/VideoSettings.h"
#include "settingswindow/fChildWindows.h"
#include "ui/ModeOption.h"
#include "ui/WorkingFiles.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <shapekit/Shapekit.h>
#include <snapwell/Snapwell.h>

namespace kelvora {
namespace {

// The last session's import at start-up: the camera is measured by a
// control of its own, the capture mode changes through the console.
class StartupImport final : public ProfileImportHost
{
public:
    explicit StartupImport(std::function<void(bool)> modeSwitch)
        : m_modeSwitch(std::move(modeSwitch))
    {
    }
    VideoTest testVideo(qint16 width, qint16 height) override
    {
        VideoCaptureControl camera;
        return VideoSettings(settings(), camera).TestVideoForProg(width, height);
    }
    void switchCaptureMode(AppSettings&, bool roster) override { m_modeSwitch(roster); }

private:
    std::function<void(bool)> m_modeSwitch;
};

} // namespace

fMain::fMain()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_controller(*this, settings())
{
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(kvTr("Tarnivel系统(主控台窗口)"));

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("consoleHint"));
    m_hint->setGeometry(20, 10, 960, 20);
    auto* outer = new QGroupBox(this);
    outer->setObjectName(QStringLiteral("consoleGroup"));
    m_controls = outer;
    auto* modeGroup = new QGroupBox(outer);
    modeGroup->setObjectName(QStringLiteral("modeGroup"));
    modeGroup->setGeometry(8, 16, 129, 57);
    auto* buttonGroup = new QGroupBox(outer);
    buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    buttonGroup->setGeometry(144, 16, 808, 57);

    for (int k = 0; k < 2; ++k) {
        auto* o = new ModeOption(ModeOption::ChosenOn::Release, modeGroup);
        o->setObjectName(QStringLiteral("modeOption%1").arg(k));
        o->setAutoExclusive(false);
        o->setGeometry(16, 16 + 17 * k, 100, 17);
        connect(o, &ModeOption::chosen, this, [this, k](int button) {
            runGuarded([&] {
                ensureWorkingFiles();
                m_controller.switchMode(CaptureMode(k), button);
            });
        });
        m_options[static_cast<size_t>(k)] = o;
    }
    constexpr int lefts[7] = {16, 129, 242, 355, 467, 580, 693};
    for (int i = 0; i < 7; ++i) {
        auto* b = new QPushButton(buttonGroup);
        b->setObjectName(QStringLiteral("consoleButton%1").arg(i));
        b->setGeometry(lefts[i], 16, 100, 33);
        connect(b, &QPushButton::clicked, this, [this, i] {
            runGuarded([&] {
                ensureWorkingFiles();
                m_controller.pressButton(ConsoleButton(i));
            });
        });
        m_buttons[static_cast<size_t>(i)] = b;
    }
}

fMain::~fMain()
{
    delete m_help.data();
}

QString fMain::helpFile()
{
    return fileInUiLanguage(StationFolder::file(QStringLiteral("res/help/index.html")));
}

QWidget* fMain::helpWindow() const
{
    return m_help.data();
}

void fMain::load()
{
    AppSettings& s = settings();
    {
        Shapekit kit;
        s.TwipsPerPixelX = kit.gFunPixelsToTwips(1, 0);
        s.TwipsPerPixelY = kit.gFunPixelsToTwips(1, 1);
    }
    s.SettingsTabPrepared = {};
    s.DataFieldTable = {DataField{}};

    // Sizes are kept in pixels; the twips factors only matter for conversions.
    setFixedSize(1000, 130);
    placeTopCentre();

    auto* outer = findChild<QGroupBox*>(QStringLiteral("consoleGroup"));
    outer->setGeometry(20, 35, 960, 85);
    outer->setTitle(kvTr("主控台"));
    findChild<QGroupBox*>(QStringLiteral("modeGroup"))->setTitle(kvTr("采集方式"));
    findChild<QGroupBox*>(QStringLiteral("buttonGroup"))->setTitle(kvTr("控制面板"));

    m_options[0]->setText(kvTr("数据名单采集"));
    m_options[1]->setText(kvTr("直接命名采集"));
    selectModeOption(0);

    const QString captions[7] = {kvTr("视频源设置"), kvTr("数据源设置"), kvTr("照片管理"),
                                 kvTr("数据报表"),   kvTr("捕捉拍照"),   kvTr("查看帮助"),
                                 kvTr("关于本系统")};
    for (int i = 0; i < 7; ++i) {
        m_buttons[static_cast<size_t>(i)]->setText(captions[i]);
        setButtonEnabled(i, true);
        s.ButtonsStat[static_cast<size_t>(i)] = true;
    }
    s.OpenChildWindow = kNoChildWindow;

    // One snapping object for the program's life; the console has no parent.
    m_snapping = new cSnapwell(this);
    m_snapping->AddWindow(this, nullptr);

    // The files themselves are not needed to show the console.
    MakeWorkingFolder();
    LoadSystemConfig(settings());

    // The handler is the shortcut's guard: nothing may escape into the
    // event delivery.
    m_mouseHook = std::make_unique<MouseHook>([this](QuickAction action, MoveDirection direction) {
        if (m_capture)
            runGuarded([&] { m_capture->ExecutionQuick(action, direction); });
    });

    // Restoring tests the camera, which takes longer than the console's
    // start: the operator sees the console first.
    if (lastSessionWaiting(s))
        holdForRestore(true);
    else
        restoreLastSession();
}

void fMain::ensureWorkingFiles()
{
    if (m_workingFiles)
        return;
    UnpackWorkingFiles();
    m_workingFiles = true;
}

void fMain::afterFirstPaint()
{
    runGuarded([this] { ensureWorkingFiles(); });
    if (m_restoring)
        runGuarded([this] { restoreLastSession(); });
}

void fMain::holdForRestore(bool hold)
{
    m_restoring = hold;
    m_controls->setEnabled(!hold);
    m_hint->setText(hold ? kRestoringLastSession : QString());
}

void fMain::restoreLastSession()
{
    // Closed before it began: the last session stays as it was.
    if (m_restoring && !isVisible())
        return;
    // A failure on the way is shown by the caller's guard; the console
    // works all the same, with what came back.
    const auto release = qScopeGuard([this] {
        holdForRestore(false);
        emit ready();
    });
    StartupImport lastSession([this](bool roster) { switchCaptureMode(roster); });
    const LastSessionOutcome restored = RestoreLastSession(settings(), lastSession);
    // Said once the console is up, where a termination signal still ends it.
    if (!restored.notice.isEmpty())
        QTimer::singleShot(0, this, [this, notice = restored.notice] {
            if (isVisible())
                showNotice(notice);
        });
}

bool fMain::event(QEvent* event)
{
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::Paint && !std::exchange(m_painted, true))
        QTimer::singleShot(0, this, &fMain::afterFirstPaint);
    return done;
}

void fMain::placeTopCentre()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1000;
    move((screenWidth - frameGeometry().width()) / 2, 5);
}

void fMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The frame's size is known only once the window exists.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, &fMain::placeTopCentre);
}

void fMain::switchCaptureMode(bool roster)
{
    m_controller.switchMode(roster ? CaptureMode::Roster : CaptureMode::DirectNaming, 1);
}

void fMain::openSettingsWindow(int tab)
{
    m_settings = new fChildWindows(this, m_snapping);
    m_settings->setCaptureModeSwitch([this](bool roster) { switchCaptureMode(roster); });
    m_settings->show();
    m_settings->selectTab(tab);
}

void fMain::selectSettingsTab(int tab)
{
    if (m_settings)
        m_settings->selectTab(tab);
}

void fMain::openCaptureWindow()
{
    m_capture = new fChildCatch(this, m_snapping);
    m_capture->show();
}

void fMain::openHelp()
{
    if (!m_help) {
        m_help = new QTextBrowser;
        m_help->setObjectName(QStringLiteral("helpWindow"));
        m_help->setAttribute(Qt::WA_DeleteOnClose);
        m_help->setWindowTitle(kvTr("Tarnivel系统帮助"));
        m_help->setOpenExternalLinks(false);
        m_help->resize(760, 560);
    }
    m_help->setSource(QUrl::fromLocalFile(helpFile()));
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void fMain::setButtonEnabled(int index, bool enabled)
{
    m_buttons[static_cast<size_t>(index)]->setEnabled(enabled);
}

void fMain::selectModeOption(int index)
{
    m_options[0]->setChecked(index == 0);
    m_options[1]->setChecked(index == 1);
}

void fMain::rebuildCapturePanel()
{
    if (m_capture)
        m_capture->SetFrame4();
}

void fMain::refreshSettingsTabs()
{
    if (m_settings)
        m_settings->SetXPTabStar();
}

void fMain::closeEvent(QCloseEvent* event)
{
    // The close is never cancelled.
    m_mouseHook.reset();
    event->accept();
    unload();
}

void fMain::unload()
{
    delete m_settings.data();
    delete m_capture.data();
    delete m_help.data();
    // Before the working files go: the profile starts from their template.
    // A console closed before its last session came back keeps that one.
    if (!m_restoring && runGuarded([this] { ensureWorkingFiles(); }))
        SaveLastSession(settings());
    ClearWorkingFiles();
}

} // namespace kelvora
