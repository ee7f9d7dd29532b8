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
#include <QHostAddress>
#include <QScopeGuard>

#include <cstdio>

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
    const QCommandLineOption tokenOption(
        QStringLiteral("token"),
        QStringLiteral("Token every request must carry (?token= or Authorization: Bearer)."),
        QStringLiteral("TOKEN"));
    parser.addOptions({folderOption, listenOption, tokenOption});
    parser.process(app);

    QString address;
    quint16 port = 0;
    if (!parseListen(parser.value(listenOption), address, port))
        return fail(QStringLiteral("--listen wants ADDR:PORT, e.g. 127.0.0.1:8470"));
    Access access{parser.value(tokenOption)};
    const bool randomToken = !isLoopback(address) && access.token.isEmpty();
    if (randomToken)
        access.token = dashboard::randomToken();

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
    const StationLoad load = loadStation(settings());
    if (!load.problem.isEmpty())
        return fail(load.problem);
    if (!load.notice.isEmpty())
        std::fprintf(stderr, "kelvora-dashboard: %s\n", qPrintable(load.notice));

    // The roster is read on a worker thread again and again; pages answer
    // from the latest read at once.
    WatchedDay days(settings(), std::chrono::seconds(2));
    Site site(settings(), days, access);
    HttpServer server([&site](const Request& request) { return site.answer(request); });
    if (!server.listen(QHostAddress(address), port))
        return fail(QStringLiteral("cannot listen on %1").arg(parser.value(listenOption)));
    const QString shown = address.contains(QLatin1Char(':'))
                              ? QLatin1Char('[') + address + QLatin1Char(']')
                              : address;
    std::printf("kelvora-dashboard: serving %s on http://%s:%u/%s\n",
                qPrintable(QDir::toNativeSeparators(StationFolder::path())), qPrintable(shown),
                unsigned(port),
                access.token.isEmpty() ? "" : qPrintable(QStringLiteral("?token=") + access.token));
    if (randomToken)
        std::printf("kelvora-dashboard: every request must carry this token (made for this run)\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
