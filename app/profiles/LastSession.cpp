#include "profiles/LastSession.h"

#include "base/Environment.h"
#include "base/Failure.h"
#include "base/FileWriting.h"
#include "base/SecretStore.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "datasource/ConnectionString.h"
#include "profiles/ProfileExport.h"
#include "ui/OperatorDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <utility>

namespace kelvora {

QString lastSessionFile()
{
    return StationFolder::file(QStringLiteral("data/LastSession.ini"));
}

namespace {

// A password may be in the secret store: the session restored or saved one.
// Otherwise the store is not troubled at all (asking it may ask the operator
// to unlock it).
bool g_passwordMayBeKept = false;

// Keeps the refusal instead of showing it; everything else goes to the host.
class QuietImport final : public ProfileImportHost
{
public:
    explicit QuietImport(ProfileImportHost& host) : m_host(host) {}
    void progress(int bar, int value) override { m_host.progress(bar, value); }
    VideoTest testVideo(qint16 width, qint16 height) override
    {
        return m_host.testVideo(width, height);
    }
    void switchCaptureMode(AppSettings& s, bool roster) override
    {
        m_host.switchCaptureMode(s, roster);
    }
    void report(const QString& text) override
    {
        if (reason.isEmpty())
            reason = text;
    }
    bool showsLibraryMessages() const override { return false; }
    QString rosterConnection(const QString& inProfile, const QStringList& leftOut) override
    {
        if (leftOut.isEmpty())
            return inProfile;
        g_passwordMayBeKept = true;
        const std::optional<QString> kept = secretStore().read(lastSessionSecretName());
        // What the store keeps belongs to this file only if the rest agrees.
        if (kept && db::leaveOutPasswords(*kept).rest == inProfile)
            return *kept;
        const std::optional<QString> typed = dialogs().password(kRosterPasswordPrompt);
        return typed ? db::withPassword(inProfile, leftOut, *typed) : inProfile;
    }
    bool takesFactoryFolder(const QString& refusal) override
    {
        refusals.append(refusal);
        return true;
    }
    bool goesWithout(const QString& refusal) override
    {
        refusals.append(refusal);
        foldersOnly = false;
        return true;
    }

    QString reason;
    QStringList refusals;
    bool foldersOnly = true;

private:
    ProfileImportHost& m_host;
};

// Set-aside profiles beyond the three newest go (their stamps sort by time),
// and those kept are their owner's alone: older stations left them readable,
// with the password inside.
void keepNewestSetAside()
{
    QDir data(StationFolder::file(QStringLiteral("data")));
    const QStringList aside = data.entryList({QStringLiteral("LastSession-*.ini")}, QDir::Files,
                                             QDir::Name | QDir::Reversed);
    for (qsizetype i = 0; i < aside.size(); ++i) {
        if (i < 3)
            QFile::setPermissions(data.filePath(aside[i]), QFile::ReadOwner | QFile::WriteOwner);
        else
            data.remove(aside[i]);
    }
}

} // namespace

QString lastSessionSecretName()
{
    const QDir station(StationFolder::path());
    const QString canonical = station.canonicalPath();
    return QStringLiteral("roster@") + (canonical.isEmpty() ? station.absolutePath() : canonical);
}

QString lastSessionFoldersMessage(const QStringList& refusals)
{
    return refusals.join(QLatin1Char('\r')) +
           kvTr("\r上次退出时保存的其余设置已恢复，以上文件夹改用系统配置中的设置。");
}

QString lastSessionPartlyMessage(const QStringList& refusals)
{
    return refusals.join(QLatin1Char('\r')) +
           kvTr("\r上次退出时保存的其余设置已恢复，以上设置改用系统配置中的设置。");
}

QString lastSessionSetAsideMessage(const QString& reason, const QString& setAsideName)
{
    return reason + kvTr("\r上次退出时保存的设置未能恢复，已另存为“") + setAsideName +
           kvTr("”，本次以系统配置启动。");
}

bool SaveLastSession(const AppSettings& s)
{
    // A station whose configuration never loaded has nothing to keep.
    if (!s.RestoreLastSession || s.ProfileKey.isEmpty())
        return false;
    const db::PasswordLeftOut connection = db::leaveOutPasswords(s.rDataBaseConnStr);
    AppSettings atRest = s;
    atRest.rDataBaseConnStr = connection.rest;
    QList<ProfileLine> more;
    if (!connection.keys.isEmpty())
        more.append({kPasswordLeftOutKey, connection.keys.join(QLatin1Char(';'))});
    bool written = false;
    try {
        written = writeProfile(atRest, lastSessionFile(), more, Readers::Owner).result ==
                  ExportResult::Written;
    } catch (const Failure&) {
        // A station that cannot write its data folder still closes.
    }
    // An older session must not come back in place of the one refused.
    if (!written)
        QFile::remove(lastSessionFile());
    // Where no store takes it, the next start asks for it.
    if (written && !connection.keys.isEmpty()) {
        secretStore().write(lastSessionSecretName(), s.rDataBaseConnStr);
        g_passwordMayBeKept = true;
    } else if (std::exchange(g_passwordMayBeKept, false)) {
        secretStore().remove(lastSessionSecretName());
    }
    return written;
}

bool lastSessionWaiting(const AppSettings& s)
{
    return s.RestoreLastSession && QFileInfo(lastSessionFile()).isFile();
}

namespace {

// The last session's profile through the import's checks, quietly: the
// outcome when it was applied, nothing (with the refusal in `reason`) when a
// check refused it.
std::optional<LastSessionOutcome> importLastSession(AppSettings& s, ProfileImportHost& host,
                                                    QString& reason)
{
    QuietImport quiet(host);
    if (!ProfileImport(s, quiet).run(lastSessionFile())) {
        reason = quiet.reason;
        return std::nullopt;
    }
    if (quiet.refusals.isEmpty())
        return LastSessionOutcome{LastSession::Restored, {}};
    return LastSessionOutcome{LastSession::Restored,
                              quiet.foldersOnly ? lastSessionFoldersMessage(quiet.refusals)
                                                : lastSessionPartlyMessage(quiet.refusals)};
}

} // namespace

LastSessionOutcome RestoreLastSession(AppSettings& s, ProfileImportHost& host)
{
    const QString file = lastSessionFile();
    if (!s.RestoreLastSession)
        return {};
    keepNewestSetAside();
    if (!QFileInfo(file).isFile())
        return {};
    // A new station lacks the folders its factory configuration names inside
    // the station folder; a last session that kept them must not fail on that.
    const QString station = QDir(StationFolder::path()).absolutePath() + QLatin1Char('/');
    for (const QString& folder : {s.SaveCatalogue(), s.OutputCatalogue}) {
        if (QDir(folder).absolutePath().startsWith(station))
            QDir().mkpath(folder);
    }
    QString reason;
    if (const std::optional<LastSessionOutcome> restored = importLastSession(s, host, reason))
        return *restored;
    const QString stamp = clock().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString aside =
        StationFolder::file(QStringLiteral("data/LastSession-") + stamp + QStringLiteral(".ini"));
    QFile::remove(aside);
    if (!QFile::rename(file, aside))
        QFile::remove(file);
    keepNewestSetAside();
    return {LastSession::SetAside, lastSessionSetAsideMessage(reason, QFileInfo(aside).fileName())};
}

LastSessionOutcome ReadLastSession(AppSettings& s, ProfileImportHost& host)
{
    if (!lastSessionWaiting(s))
        return {};
    QString reason;
    if (const std::optional<LastSessionOutcome> read = importLastSession(s, host, reason))
        return *read;
    return {LastSession::Refused, reason};
}

} // namespace kelvora
