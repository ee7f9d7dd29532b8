#pragma once

#include "settings/AppSettings.h"

#include <QByteArray>
#include <QString>

namespace kelvora::dashboard {

struct StationLoad
{
    // Why the dashboard cannot start, for the console; empty when loaded.
    QString problem;
    // What of the last session did not come back; empty when all did.
    QString notice;
    // The problem as the page tells the operator what it waits for.
    QString waiting;
};

// The station's settings as the station itself reads them at start: its
// system configuration, then its last session through the import's checks
// (without touching the station folder: the station may be running). The
// roster must end up bound. The station folder is located as the station
// locates it. Operator boxes are answered on standard error meanwhile (no
// question is answered yes, no password asked for).
StationLoad loadStation(AppSettings& s);

// A mark of the station files loadStation reads (their times and sizes):
// when it changes, the station may bind another roster.
QByteArray stationMark();

// A line that changes when the file (or folder) at `path` does: its time
// and size, or that it is missing.
QByteArray fileMark(const QString& path);

} // namespace kelvora::dashboard
