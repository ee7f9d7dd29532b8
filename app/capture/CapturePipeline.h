#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "capture/StampSetup.h"
#include "datasource/HeldConnection.h"
#include "datasource/HistoryLog.h"
#include "datasource/RecordSet.h"
#include "settings/AppSettings.h"

#include <functional>
#include <optional>

namespace kelvora {

// What the capture window's data column holds at the moment of a capture.
struct CaptureInput
{
    bool rosterMode = true;
    // Roster mode.
    QString fileNameChoice; // text of the file main name list, e.g. "学号 * 姓名"; empty when none
    enum class StampSource
    {
        None,
        Label,
        Custom
    } stampSource = StampSource::None; // selected stamp tab
    QString stampLabel;                // chosen label of the stamp label list; empty when none
    QString customStampText;           // the custom stamp text box
    // Direct naming.
    QString directName;
    QString directText;
};

// Geometry in pixels inside the video area, as the operator sees it.
struct CaptureGeometry
{
    QSize videoArea; // 650 x 490
    QRect liveRect;  // the live picture control's rectangle (VL, VT, VW, VH)
    QRect frameRect; // the alignment frame window's rectangle (FL, FT, FW, FH)
    int gap = 0;     // ProofreadFrameGap
};

// The roster a capture window stores photos in: its connection held between
// captures for the window's life, so that a photo costs no new connection and
// the roster's key is read from the catalog once. A binding to another
// source or table drops it. A roster file is opened afresh for every photo:
// held, it would take photos into a file moved or removed meanwhile.
class HeldRoster
{
public:
    // The connection for the roster `s` binds.
    db::HeldConnection& connection(const AppSettings& s);
    // After a photo: gives a roster file back.
    void letGo();

private:
    db::HeldConnection m_connection;
    QString m_binding;
    bool m_file = false;
};

// What the pipeline asks of the capture window.
class CaptureHost
{
public:
    virtual ~CaptureHost() = default;
    virtual CaptureInput captureInput() = 0;
    virtual CaptureGeometry captureGeometry() = 0;
    // The device grab: the current frame; throws on failure.
    virtual QImage grabFrame() = 0;
    // The roster result positioned on the current record; nullptr when none.
    virtual db::RecordSet* currentRecord() = 0;
    // Shows the photo (the bytes to be stored) in place of the live picture
    // and starts the hold; throws Failure when the photo cannot be shown.
    virtual void showPreview(const QByteArray& photo) = 0;
    // Empties boxes of the data column.
    virtual void clearDirectName() = 0;
    virtual void clearDirectText() = 0;
    virtual void clearCustomStampText() = 0;
    // The capture sound, through PlayCueSound with the window's sound switch.
    virtual void playCaptureSound() = 0;
    // Where the captures are logged, open for the window's life.
    virtual db::HistoryLog& history() = 0;
    // The roster photos in database storage go to, held for the window's life.
    virtual HeldRoster& roster() = 0;
    // A line in the window's hint line: something the operator should know
    // that did not stop the capture.
    virtual void showHint(const QString& text) = 0;
};

// Where the hole of the frame lies in the grabbed picture, the picture being
// placed where the live picture control draws it.
struct CropPlan
{
    bool pretreat = false; // the grabbed picture was larger than the live picture
    QRect pretreatRect;    // the part shown in the live picture (when pretreat)
    QRect photoRect;       // cut from the working picture: the photo
};
// nullopt when the hole does not lie wholly over the picture as shown.
std::optional<CropPlan> planCrop(const CaptureGeometry& g, QSize grabbed);

// What one press captures, fixed at the press: the names and text, or the
// failure already shown to the operator; in database storage the record.
struct CaptureRequest
{
    bool ok = false;
    QString fileMainName;
    QString fileName;  // the whole stored name (file storage)
    QString extension; // without the dot
    QString stampText;
    std::optional<db::RecordKey> record; // database storage
    QString recordLabel;                 // the record's first field, for the history
    // Roster capture: the record's index value and subject, for the photo's metadata.
    QString rosterIndex;
    QString rosterSubject;
};
CaptureRequest checkCaptureInput(CaptureHost& host, const AppSettings& s);

// One whole capture: checks, grab, cut, convert, preview, sound, store, history.
// The pictures stay in memory; the stored photo is on the disk, synced, before
// its history row is written. Returns whether a photo was stored.
bool runCapture(CaptureHost& host, const AppSettings& s);

// What cutting the kept originals again came to.
struct RecutOutcome
{
    int stored = 0;
    int failed = 0;       // cut, converted or stored with a failure, or left unstored
    int unreadable = 0;   // a sidecar or frame that could not be read
    int backdropKept = 0; // stored on their own backdrop: no face, or a doubtful one
    // Passed over, nothing stored:
    int otherRoster = 0; // kept under a roster other than the one bound now
    int otherPerson = 0; // the record's subject is no longer the one photographed
    int newerPhoto = 0;  // a photo newer than the original is stored there
    int otherFolder = 0; // names a folder that is not the storage or backup folder
    QStringList reasons; // what went wrong, each once, for the summary
};
// Cuts every kept original again at the frame size (`ProofreadFrameWidth` ×
// `ProofreadFrameHeight`), print resolution and format of the settings, around
// the centre of the original's hole, and stores each photo where its capture
// stored it, as a capture stores (names, overwrite questions, history).
// Only originals of the roster bound now are cut, each only while nothing
// newer was stored in its place, into the storage or backup folder in force
// (or one the station stored the roster's photos into) or a record whose
// subject is still the one photographed.
// `progress` hears of each original done; once `cancelled` answers true the
// run stops before the next original.
RecutOutcome recutOriginals(const AppSettings& s, db::HistoryLog& history,
                            const std::function<void(int done, int total)>& progress = {},
                            const std::function<bool()>& cancelled = {});

// The extension in a storage format label: "JPEG 文件交换格式(*.jpg)" gives "jpg".
QString formatExtension(const QString& formatLabel);

} // namespace kelvora
