#pragma once

#include "base/Texts.h"
#include "profiles/ProfileImport.h"
#include "settings/AppSettings.h"

#include <QString>

namespace kelvora {

// The settings a station had at exit, as an enciphered profile in its data
// folder, so that an operator binds a roster once.
QString lastSessionFile();

// Asked at start-up when the roster's password is in no secret store.
inline const UiText kRosterPasswordPrompt{KV_T("请输入名单数据库密码：")};

// The name the roster's connection goes under in the desktop's secret store:
// one per station folder.
QString lastSessionSecretName();

// Said once when the last session's profile failed a check and was set aside:
// the check's message, then where the profile went.
QString lastSessionSetAsideMessage(const QString& reason, const QString& setAsideName);

// Said once when folders of the last session failed their checks: each
// refusal, then that the factory folders stand in for them.
QString lastSessionFoldersMessage(const QStringList& refusals);
// The same when the video size or the roster failed too: the settings that
// did not come back are the system configuration's (no roster bound).
QString lastSessionPartlyMessage(const QStringList& refusals);

// At exit: the current settings written as a profile, readable by the
// station's user alone. The roster's password stays out of it: it goes to
// the desktop's secret store, or nowhere. Nothing is written when
// RestoreLastSession is off, and a failure never keeps the station open: it
// is given back as false, and an older last session is removed.
bool SaveLastSession(const AppSettings& s);

enum class LastSession
{
    None,     // nothing to restore, or restoring is off
    Restored, // applied; settings that failed their checks keep the factory ones
    SetAside, // a check refused it: renamed with the date, the settings untouched
    Refused,  // a check refused it (ReadLastSession): left as it was
};

struct LastSessionOutcome
{
    LastSession result = LastSession::None;
    // For the operator once the console is up; empty when all came back.
    QString notice;
};

// At start-up, after the system configuration: the last session's profile
// through the import's checks, without the progress window and without a
// box: a refusal comes back as one notice. A storage (file mode), backup or
// export folder or a video size that fails keeps the system configuration's,
// a roster out of reach or no longer matching leaves the station unbound, and the rest is
// restored. A password left out comes from the secret store, or is asked for
// once. At most the three newest set-aside profiles are kept.
LastSessionOutcome RestoreLastSession(AppSettings& s, ProfileImportHost& host);

// The same settings for a reader beside the station (it may be running):
// the same checks, but the station folder is left as it is, so a refused
// profile stays in place and its notice is the check's message.
LastSessionOutcome ReadLastSession(AppSettings& s, ProfileImportHost& host);

// Whether RestoreLastSession has a profile to read (and so may take a while).
bool lastSessionWaiting(const AppSettings& s);

} // namespace kelvora
