#include "console/Startup.h"

#include "base/Failure.h"
#include "base/StationFolder.h"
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

// KELVORA_STARTUP_PROBE=1: report when the console is first painted, then quit.
class StartupProbe : public QObject
{
public:
    explicit StartupProbe(QElapsedTimer started) : m_started(started) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::printf("console shown after %lld ms\n",
                        static_cast<long long>(m_started.elapsed()));
            std::fflush(stdout);
            QTimer::singleShot(0, watched, [w = static_cast<QWidget*>(watched)] { w->close(); });
        }
        return false;
    }

private:
    QElapsedTimer m_started;
    bool m_done = false;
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
    StartupProbe probe(started);
    if (qEnvironmentVariableIsSet("KELVORA_STARTUP_PROBE"))
        console.installEventFilter(&probe);
    console.show();
    const int code = app.exec();
    // Ended by a signal: shut down as when the console is closed.
    if (console.isVisible())
        console.close();
    return code;
}

} // namespace kelvora
