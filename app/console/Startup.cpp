#include "console/Startup.h"

#include "base/Failure.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "console/KeychainStore.h"
#include "console/SingleInstance.h"
#include "console/TerminationSignals.h"
#include "console/fMain.h"
#include "ui/OperatorDialogs.h"
#include "ui/WorkingFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScopeGuard>
#include <QTimer>

#include <cardex/Cardex.h>
#include <shapekit/Shapekit.h>

#include <cstdio>
#include <ctime>
#include <optional>

namespace kelvora {
namespace {

MsgIcon toIcon(shapekit::MessageIcon i)
{
    switch (i) {
    case shapekit::MessageIcon::Critical:
        return MsgIcon::Critical;
    case shapekit::MessageIcon::Information:
        return MsgIcon::Information;
    case shapekit::MessageIcon::Question:
        return MsgIcon::Question;
    case shapekit::MessageIcon::Exclamation:
        return MsgIcon::Exclamation;
    case shapekit::MessageIcon::None:
        break;
    }
    return MsgIcon::None;
}

// KELVORA_STARTUP_PROBE=1: report when the console is first painted and when
// its last session is back, then quit.
class StartupProbe : public QObject
{
public:
    StartupProbe(fMain& console, QElapsedTimer started) : m_console(console), m_started(started)
    {
        QObject::connect(&console, &fMain::ready, this, [this] {
            report("last session restored");
            if (m_shown)
                QTimer::singleShot(0, &m_console, &QWidget::close);
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_shown) {
            m_shown = true;
            report("console shown");
            if (!m_console.restoring())
                QTimer::singleShot(0, &m_console, &QWidget::close);
        }
        return false;
    }

private:
    // The processor time is the program's own, whatever else the machine runs.
    void report(const char* what) const
    {
        std::printf("%s after %lld ms, %lld ms of processor time\n", what,
                    static_cast<long long>(m_started.elapsed()),
                    static_cast<long long>(std::clock() * 1000 / CLOCKS_PER_SEC));
        std::fflush(stdout);
    }

    fMain& m_console;
    QElapsedTimer m_started;
    bool m_shown = false;
};

} // namespace

void connectLibraryMessages()
{
    shapekit::setMessageSink(
        [](shapekit::MessageIcon icon, const QString& title, const QString& text) {
            dialogs().message(toIcon(icon), title, text, MsgButtons::Ok);
        });
    cardex::setMessageSink([](cardex::MessageIcon icon, const QString& title, const QString& text) {
        const bool stop = icon == cardex::MessageIcon::Critical;
        dialogs().message(stop ? MsgIcon::Critical : MsgIcon::Information, title, text,
                          MsgButtons::Ok);
    });
}

int runStation(QApplication& app)
{
    QElapsedTimer started;
    started.start();
    useWindowBoxes();
    connectLibraryMessages();
    // Nothing is written into the station before the instance check.
    StationFolder::locate();
    installUiLanguage(startLanguage());
    SingleInstance instance(StationFolder::path());
    if (!instance.acquire()) {
        showNotice(kSecondInstance);
        return 0;
    }
    try {
        StationFolder::seed(StationFolder::path());
    } catch (const Failure& f) {
        showPlain(f.description());
        return 1;
    }
    // From here on a signal ends the station as closing the console does.
    const TerminationSignals ending;
    // The roster's password is kept here, never in the station folder.
    KeychainStore keychain;
    setStandingSecretStore(&keychain);
    const auto noKeychain = qScopeGuard([] { setStandingSecretStore(nullptr); });
    // Whatever a station that was killed left in tmp goes first.
    ClearWorkingFiles();

    fMain console;
    try {
        console.load();
    } catch (const ProgramEnd&) {
        return 1;
    } catch (...) {
        showPlain(currentFailureDescription());
        return 1;
    }
    std::optional<StartupProbe> probe;
    if (qEnvironmentVariableIsSet("KELVORA_STARTUP_PROBE"))
        console.installEventFilter(&probe.emplace(console, started));
    console.show();
    const int code = app.exec();
    // Ended by a signal: shut down as when the console is closed.
    if (console.isVisible())
        console.close();
    return code;
}

} // namespace kelvora
