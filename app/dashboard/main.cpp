// The picture day at a glance: a read-only web page beside the station with
// the roster's progress, the records still missing and the photos taken.

#include "base/Environment.h"
#include "base/SecretStore.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "console/KeychainStore.h"
#include "dashboard/DaySource.h"
#include "dashboard/HttpServer.h"
#include "dashboard/Site.h"
#include "dashboard/Station.h"
#include "ui/OperatorDialogs.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QScopeGuard>
#include <QSocketNotifier>

#include <cstdio>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

using namespace kelvora;
using namespace kelvora::dashboard;

namespace {

// Nobody sits at the dashboard: its dialogs are answered as cancelled (no
// password is asked for); its boxes go where a program without windows has
// them, standard error.
class ConsoleDialogs final : public OperatorDialogs
{
public:
    MsgAnswer message(MsgIcon icon, const QString& title, const QString& text,
                      MsgButtons buttons) override
    {
        return messages().message(icon, title, text, buttons);
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString folder(const QString&, const QString&) override { return {}; }
    std::optional<FontChoice> font(const QFont&, const QColor&) override { return std::nullopt; }
    std::optional<QColor> colour(const QColor&) override { return std::nullopt; }
    bool print(QPrinter&) override { return false; }
    std::optional<QString> password(const QString&) override { return std::nullopt; }
};

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only what a signal handler may do: the event loop reads it.
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

bool endOnSignals()
{
    if (::pipe2(signalPipe, O_CLOEXEC) != 0)
        return false;
    auto* notifier =
        new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 &&
           ::sigaction(SIGINT, &action, nullptr) == 0;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "kelvora-dashboard: %s\n", message.toLocal8Bit().constData());
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvora-dashboard"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVORA_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves one web page with a station's picture day: how many of the roster are\n"
        "collected, per class, who is still missing, and the class's photos. Read-only;\n"
        "on an address other than loopback every request must carry the token."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption folderOption(
        QStringLiteral("station-folder"),
        QStringLiteral("The station folder (default: the one the station uses)."),
        QStringLiteral("DIR"));
    const QCommandLineOption listenOption(
        QStringLiteral("listen"), QStringLiteral("Address and port (default 127.0.0.1:8470)."),
        QStringLiteral("ADDR:PORT"), QStringLiteral("127.0.0.1:8470"));
    const QCommandLineOption tokenFileOption(
        QStringLiteral("token-file"),
        QStringLiteral("File whose first line is the token every request must carry (?token= or "
                       "Authorization: Bearer); KELVORA_DASHBOARD_TOKEN holds it otherwise."),
        QStringLiteral("FILE"));
    const QCommandLineOption tokenOption(
        QStringLiteral("token"),
        QStringLiteral("The token itself (seen by every user in the process list: prefer "
                       "--token-file)."),
        QStringLiteral("TOKEN"));
    const QCommandLineOption showTokenOption(
        QStringLiteral("show-token"),
        QStringLiteral("Print the page's address with its token (one is made for this run when "
                       "none is given)."));
    parser.addOptions({folderOption, listenOption, tokenFileOption, tokenOption, showTokenOption});
    parser.process(app);

    QString address;
    quint16 port = 0;
    if (!parseListen(parser.value(listenOption), address, port))
        return fail(QStringLiteral("--listen wants ADDR:PORT, e.g. 127.0.0.1:8470"));
    Access access;
    if (parser.isSet(tokenFileOption)) {
        QFile file(parser.value(tokenFileOption));
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read the token file %1").arg(file.fileName()));
        access.token = QString::fromUtf8(file.readLine()).trimmed();
        if (access.token.isEmpty())
            return fail(QStringLiteral("the token file %1 is empty").arg(file.fileName()));
    } else if (parser.isSet(tokenOption)) {
        access.token = parser.value(tokenOption);
    } else {
        access.token = qEnvironmentVariable("KELVORA_DASHBOARD_TOKEN").trimmed();
    }
    const bool showToken = parser.isSet(showTokenOption);
    if (!isLoopback(address) && access.token.isEmpty()) {
        // A token nobody sees would lock everyone out.
        if (!showToken)
            return fail(QStringLiteral("an address other than loopback needs a token: "
                                       "--token-file, KELVORA_DASHBOARD_TOKEN, or --show-token "
                                       "to make one for this run"));
        access.token = dashboard::randomToken();
    }

    ConsoleDialogs console;
    setDialogs(&console);
    // The boxes stay the standing ones.
    setMessages(nullptr);
    const auto noDialogs = qScopeGuard([] { setDialogs(nullptr); });
    // The station's own rule for its folder; an option stands for KELVORA_HOME.
    if (parser.isSet(folderOption))
        qputenv("KELVORA_HOME", parser.value(folderOption).toLocal8Bit());
    StationFolder::locate();
    installUiLanguage(startLanguage());
    // A roster password the last session left out is in the desktop's store.
    KeychainStore keychain;
    setStandingSecretStore(&keychain);
    const auto noKeychain = qScopeGuard([] { setStandingSecretStore(nullptr); });
    // SIGTERM and SIGINT end the event loop, so that everything is cleaned
    // up as at any end (the roster snapshots' folder included).
    if (!endOnSignals())
        return fail(QStringLiteral("cannot watch for SIGTERM and SIGINT"));

    // The station is followed on a worker thread: until it has a folder and
    // a roster the page says what it waits for; then the roster is read
    // again whenever it changes while someone looks.
    QString lastProblem;
    WatchedDay days(StationReader{&stationMark,
                                  [&lastProblem](AppSettings& s) {
                                      const StationLoad load = loadStation(s);
                                      // Said once, not at every look.
                                      if (load.problem != lastProblem && !load.problem.isEmpty())
                                          std::fprintf(stderr, "kelvora-dashboard: %s\n",
                                                       qPrintable(load.problem));
                                      if (!load.notice.isEmpty())
                                          std::fprintf(stderr, "kelvora-dashboard: %s\n",
                                                       qPrintable(load.notice));
                                      lastProblem = load.problem;
                                      return load;
                                  }},
                    WatchTiming{});
    Site site(days, access);
    HttpServer server([&site](const Request& request) { return site.answer(request); });
    if (!server.listen(QHostAddress(address), port))
        return fail(QStringLiteral("cannot listen on %1").arg(parser.value(listenOption)));
    const QString shown = address.contains(QLatin1Char(':'))
                              ? QLatin1Char('[') + address + QLatin1Char(']')
                              : address;
    std::printf("kelvora-dashboard: serving %s on http://%s:%u/%s\n",
                qPrintable(QDir::toNativeSeparators(StationFolder::path())), qPrintable(shown),
                unsigned(server.port()),
                showToken && !access.token.isEmpty()
                    ? qPrintable(QStringLiteral("?token=") + access.token)
                    : "");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
