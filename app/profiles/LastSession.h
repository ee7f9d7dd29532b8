#pragma once

#include "profiles/ProfileImport.h"
#include "settings/AppSettings.h"

#include <QString>

namespace kelvora {

// The settings a station had at exit, as an enciphered profile in its data
// folder, so that an operator binds a roster once.
QString lastSessionFile();

// Said once when the last session's profile failed a check and was set aside:
// the check's message, then where the profile went.
QString lastSessionSetAsideMessage(const QString& reason, const QString& setAsideName);

// At exit: the current settings written as a profile. Nothing is written when
// RestoreLastSession is off, and a failure never keeps the station open: it
// is given back as false, and an older last session is removed.
bool SaveLastSession(const AppSettings& s);

enum class LastSession
{
    None,     // nothing to restore, or restoring is off
    Restored, // the profile passed every check and is applied
    SetAside, // a check refused it: renamed with the date, the settings untouched
};

struct LastSessionOutcome
{
    LastSession result = LastSession::None;
    // For the operator once the console is up; empty unless set aside.
    QString notice;
};

// At start-up, after the system configuration: the last session's profile
// through the import's checks, without the progress window and without a
// box: a refusal comes back as one notice.
LastSessionOutcome RestoreLastSession(AppSettings& s, ProfileImportHost& host);

} // namespace kelvora
