#include "profiles/LastSession.h"

#include "base/Environment.h"
#include "base/Failure.h"
#include "base/StationFolder.h"
#include "profiles/ProfileExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kelvora {

QString lastSessionFile()
{
    return StationFolder::file(QStringLiteral("data/LastSession.ini"));
}

namespace {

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

    QString reason;

private:
    ProfileImportHost& m_host;
};

} // namespace

QString lastSessionSetAsideMessage(const QString& reason, const QString& setAsideName)
{
    return reason + QStringLiteral("\r上次退出时保存的设置未能恢复，已另存为“") + setAsideName +
           QStringLiteral("”，本次以系统配置启动。");
}

bool SaveLastSession(const AppSettings& s)
{
    // A station whose configuration never loaded has nothing to keep.
    if (!s.RestoreLastSession || s.ProfileKey.isEmpty())
        return false;
    bool written = false;
    try {
        written = writeProfile(s, lastSessionFile()).result == ExportResult::Written;
    } catch (const Failure&) {
        // A station that cannot write its data folder still closes.
    }
    // An older session must not come back in place of the one refused.
    if (!written)
        QFile::remove(lastSessionFile());
    return written;
}

LastSessionOutcome RestoreLastSession(AppSettings& s, ProfileImportHost& host)
{
    const QString file = lastSessionFile();
    if (!s.RestoreLastSession || !QFileInfo(file).isFile())
        return {};
    // A new station lacks the folders its factory configuration names inside
    // the station folder; a last session that kept them must not fail on that.
    const QString station = QDir(StationFolder::path()).absolutePath() + QLatin1Char('/');
    for (const QString& folder : {s.SaveCatalogue(), s.OutputCatalogue}) {
        if (QDir(folder).absolutePath().startsWith(station))
            QDir().mkpath(folder);
    }
    QuietImport quiet(host);
    if (ProfileImport(s, quiet).run(file))
        return {LastSession::Restored, {}};
    const QString stamp = clock().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString aside =
        StationFolder::file(QStringLiteral("data/LastSession-") + stamp + QStringLiteral(".ini"));
    QFile::remove(aside);
    if (!QFile::rename(file, aside))
        QFile::remove(file);
    return {LastSession::SetAside,
            lastSessionSetAsideMessage(quiet.reason, QFileInfo(aside).fileName())};
}

} // namespace kelvora
