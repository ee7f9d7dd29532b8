/*
 * Runs a throwaway PostgreSQL cluster for a single test. start picks the newest installed server
 * programs, creates a cluster in a temporary folder with initdb, and launches it through pg_ctl so
 * that it listens only on a Unix socket in that folder. Every program runs through control, which
 * switches to runuser when the process is root so that the server runs as the postgres user.
 * m_running records whether the last pg_ctl start succeeded; stop and restart consult it, and the
 * destructor stops the server before the temporary folder is removed.
 */
#include "PrivatePgServer.h"

#include <QCollator>
#include <QDir>
#include <QProcess>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace kelvora::test {
namespace {

constexpr int kPort = 5432; // only names the socket; nothing listens on TCP

// Returns the bin folder of the highest-numbered version that has an executable pg_ctl, or an
// empty string when no version has one.
QString serverPrograms()
{
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Numeric collation puts "9" before "16", which plain string order would not, and the loop
    // walks from the back, so the newest version is tried first: with 9, 12 and 16 present, the
    // order is 16, 12, 9.
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(found.begin(), found.end(), numeric);
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        const QString bin = versions.filePath(*it + QStringLiteral("/bin"));
        if (QFileInfo(bin + QStringLiteral("/pg_ctl")).isExecutable())
            return bin;
    }
    return {};
}

} // namespace

// On each failure, skipReason is set and nullptr is returned. The half-built server is then
// destroyed, and its stop does nothing because m_running is still false.
std::unique_ptr<PrivatePgServer> PrivatePgServer::start(QString* skipReason)
{
#ifdef Q_OS_UNIX
    std::unique_ptr<PrivatePgServer> server(new PrivatePgServer);
    server->m_bin = serverPrograms();
    if (server->m_bin.isEmpty()) {
        *skipReason = QStringLiteral("no PostgreSQL server programs under /usr/lib/postgresql");
        return nullptr;
    }
    // QTemporaryDir may fail to create its folder; without one there is nowhere to put the data
    // folder, the log or the socket.
    if (!server->m_dir.isValid()) {
        *skipReason = QStringLiteral("no temporary folder for the server");
        return nullptr;
    }
    // The server refuses to run as root: it then runs as the postgres user.
    if (geteuid() == 0) {
        // The folder is handed to postgres so that initdb, run as that user, can create the data
        // folder inside it.
        const passwd* pg = getpwnam("postgres");
        if (pg == nullptr || chown(QFile::encodeName(server->m_dir.path()).constData(), pg->pw_uid,
                                   pg->pw_gid) != 0) {
            *skipReason = QStringLiteral("running as root without a postgres user");
            return nullptr;
        }
    }
    QString output;
    // Trust authentication with the user kelvora matches the password-less Uid in source.
    // --no-sync skips flushing to disk, since the cluster is thrown away.
    if (!server->control(QStringLiteral("initdb"),
                         {QStringLiteral("-D"), server->m_dir.filePath(QStringLiteral("data")),
                          QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
                          QStringLiteral("kelvora"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                          QStringLiteral("--no-sync")},
                         &output)) {
        *skipReason = QStringLiteral("initdb failed: ") + output;
        return nullptr;
    }
    // restart also serves as the first start, because its stop returns at once while m_running is
    // false.
    server->restart();
    if (!server->m_running) {
        *skipReason = QStringLiteral("the private PostgreSQL server did not start");
        return nullptr;
    }
    return server;
#else
    *skipReason = QStringLiteral("a private PostgreSQL server is set up on Unix only");
    return nullptr;
#endif
}

PrivatePgServer::~PrivatePgServer()
{
    stop();
}

// Runs one program from m_bin and waits up to two minutes. It succeeds only on a normal exit with
// code 0. Output and error are merged, so output holds both, and start reports that text when
// initdb fails.
bool PrivatePgServer::control(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QStringList args = arguments;
    QString run = m_bin + QLatin1Char('/') + program;
#ifdef Q_OS_UNIX
    if (geteuid() == 0) {
        // As root, the command becomes runuser -u postgres -- <program> <arguments>; the "--"
        // stops the program's own arguments from being read as runuser options.
        args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                           run} +
               arguments;
        run = QStringLiteral("runuser");
    }
#endif
    p.start(run, args);
    const bool ok =
        p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

void PrivatePgServer::stop()
{
    if (!m_running)
        return;
    // Immediate mode stops without waiting for clients to disconnect, and -w waits until the stop
    // is done before m_running is cleared.
    control(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
    m_running = false;
}

void PrivatePgServer::restart()
{
    stop();
    // With -w, pg_ctl returns only once the server accepts connections, so m_running true means
    // the server is usable. The empty listen_addresses turns TCP off, -k puts the socket in the
    // temporary folder, and -p only sets the socket's file name.
    m_running =
        control(QStringLiteral("pg_ctl"),
                {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-l"),
                 m_dir.filePath(QStringLiteral("log")), QStringLiteral("-w"), QStringLiteral("-o"),
                 QStringLiteral("-c listen_addresses='' -k %1 -p %2").arg(m_dir.path()).arg(kPort),
                 QStringLiteral("start")});
}

TestSource PrivatePgServer::source() const
{
    // A Server value that is a folder path names the socket's folder for libpq. file is left empty
    // because there is no SQLite file.
    return {Engine::Postgres,
            QStringLiteral(
                "DRIVER={PostgreSQL Unicode};Server=%1;Port=%2;Database=postgres;Uid=kelvora;")
                .arg(m_dir.path())
                .arg(kPort),
            {},
            QStringLiteral("BYTEA"),
            QStringLiteral("TIMESTAMP")};
}

} // namespace kelvora::test
