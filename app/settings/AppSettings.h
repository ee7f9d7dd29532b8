#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>

namespace kelvora {

// One chosen data field: the roster column and its display label.
struct DataField
{
    QString field;
    QString label;
    bool operator==(const DataField&) const = default;
};

// Codes of OpenChildWindow.
enum : qint16 {
    kNoChildWindow = 99,
    kCaptureWindow = 4,
};

// The single store of settings and shared run-time state.
class AppSettings
{
public:
    // ---- run-time state of the console ----
    qint32 TwipsPerPixelX = 15;
    qint32 TwipsPerPixelY = 15;
    qint16 OpenChildWindow = kNoChildWindow;
    // Enabled state of the console's seven buttons; element 1 is also the
    // capture mode (true = roster capture, false = direct naming).
    std::array<bool, 7> ButtonsStat{true, true, true, true, true, true, true};
    std::array<bool, 5> SettingsTabPrepared{};
    // Row 0 the index field, row 1 the subject field, then reference fields.
    // One empty element means that no data fields are chosen.
    QList<DataField> DataFieldTable{DataField{}};

    QString ConfigWorkFile;
    QString ProfileKey;
    QString PendingConnStr;
    QString PendingConnFlag;
    QString StampFontPending;

    bool rosterMode() const { return ButtonsStat[1]; }
    bool settingsWindowOpen() const
    {
        return OpenChildWindow != kNoChildWindow && OpenChildWindow != kCaptureWindow;
    }
};

// The process-wide instance.
AppSettings& settings();
// Back to a fresh start's state (tests).
void resetSettings();

} // namespace kelvora
