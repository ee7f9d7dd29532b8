#pragma once
#include "base/Texts.h"

#include <QList>
#include <QString>
#include <QStringList>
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

// Font picked for the text stamp and not yet applied.
struct StampFont
{
    QString name;
    bool bold = false;
    bool italic = false;
    bool strikethru = false;
    bool underline = false;
    qint16 size = 0;
    bool operator==(const StampFont&) const = default;
};

// Codes of OpenChildWindow.
enum : qint16
{
    kNoChildWindow = 99,
    kCaptureWindow = 4,
};

// Results of the video test (TestVideoForProg); the profile import reads
// them: never renumber.
enum class VideoTest : qint16
{
    NotRun = 0,
    NoDevice = 1,
    WidthTooLarge = 2,
    HeightTooLarge = 3,
    Fits = 4,
};

// What a photo that fails the checks before storing leads to; stored in
// files as its number: never renumber.
enum class FaceCheckMode : qint16
{
    Off = 0,
    Ask = 1,    // the operator decides whether it is stored
    Refuse = 2, // it is not stored
};

// The face guidance of the capture window. Off, the window is as it always
// was. Sizes and places are percentages of the frame's height.
struct FaceOptions
{
    bool FaceGuide = false;
    qint16 FaceCheck = static_cast<qint16>(FaceCheckMode::Off);
    bool FaceHandsFree = false;
    qint32 FaceSteadyTime = 800; // milliseconds
    qint32 FaceKey = 121;        // F10, as a Windows key code like the capture keys
    qint16 FaceHeightMin = 50;
    qint16 FaceHeightMax = 70;
    qint16 FaceEyesMin = 45; // eye line above the bottom edge
    qint16 FaceEyesMax = 60;
    bool operator==(const FaceOptions&) const = default;
};

// Finding records by the code on a card, and the progress line of the
// capture window. Off, the window is as it always was.
struct ScanOptions
{
    bool ScanFind = false;     // codes read from the live picture or typed by a scanner
    bool ShowProgress = false; // the progress line under the picture
    bool operator==(const ScanOptions&) const = default;
};

// What the station keeps besides the photo. Off, a capture keeps nothing more.
struct ArchiveOptions
{
    // Each capture also keeps the whole grabbed frame and where the photo was
    // cut from it, so the photos can be cut again to another size later.
    bool KeepOriginals = false;
    bool operator==(const ArchiveOptions&) const = default;
};

// What a stored JPEG carries inside it. On, it says whose it is (the
// roster's index value and subject), when and where it was captured, its
// print resolution and colour space; off, it is the bare picture.
struct PhotoTagOptions
{
    bool PhotoMetadata = true;
    bool operator==(const PhotoTagOptions&) const = default;
};

// The backdrop a photo is given; stored in files as its number: never
// renumber.
enum class BackdropChoice : qint16
{
    Keep = 0, // the photo as the camera saw it
    White = 1,
    Blue = 2,
    Red = 3,
};

// Choosing the best frame around the press, and the limits of the checks
// of the eyes, the light on the face and the backdrop. Off and at these
// values, the station is as it always was.
struct QualityOptions
{
    bool BestFrame = false;
    qint16 FaceEyesClosed = 20;     // eye aspect ratio, in hundredths, under which eyes count shut
    qint16 FaceRollMax = 8;         // degrees the line through the eyes may lean
    qint16 FaceEyeDistanceMin = 60; // pixels between the eye centres in the stored photo
    qint16 FaceLightDiffMax = 35;   // grey levels between the face's left and right halves
    qint16 FaceBackdropMax = 10;    // how far the backdrop may stray from one colour plane
    bool operator==(const QualityOptions&) const = default;
};

// The standard backdrop colours, each settable (0x00BBGGRR).
struct BackdropOptions
{
    qint16 PhotoBackdrop = static_cast<qint16>(BackdropChoice::Keep);
    qint32 BackdropWhite = 0x00FFFFFF; // RGB(255, 255, 255)
    qint32 BackdropBlue = 0x00DB8E43;  // RGB(67, 142, 219)
    qint32 BackdropRed = 0x000000FF;   // RGB(255, 0, 0)
    bool operator==(const BackdropOptions&) const = default;
};

// The single store of settings and shared run-time state. Members carry the
// names of their keys in the configuration and profile files; colours are
// 0x00BBGGRR.
class AppSettings
{
public:
    // ---- alignment frame and video ----
    qint16 ProofreadFrameGap = 0;
    qint16 ProofreadFrameWidth = 0;
    qint16 ProofreadFrameHeight = 0;
    qint32 ProofreadFrameColor = 0;
    qint16 CapWidth = 0;
    qint16 CapHeight = 0;

    // ---- print resolution ----
    qint16 PhotoWidthDPI = 0;
    qint16 PhotoHeightDPI = 0;
    qint16 PhotoWidthDPIMax = 0;
    qint16 PhotoHeightDPIMax = 0;

    // ---- text stamp ----
    QString PhotoTextFlag;
    qint16 PhotoTextTop = 0;
    qint16 PhotoTextLeft = 0;
    qint16 PhotoTextTrans = 0;
    qint32 PhotoTextFontColor = 0;
    QString PhotoTextFontName;
    bool PhotoTextFontBold = false;
    bool PhotoTextFontItalic = false;
    bool PhotoTextFontStrikethru = false;
    bool PhotoTextFontUnderline = false;
    qint16 PhotoTextFontSize = 0;

    // ---- photo storage ----
    QString PhotoSaveFlag;
    QString PhotoSaveFileLastName;
    bool EndSaveFlag = false;
    // File storage: folder, format, backup folder, prefix, suffix.
    std::array<QString, 5> PhotoSaveFile;
    // Database storage: photo field, extension field, format.
    std::array<QString, 3> PhotoSaveData;

    // ---- photo export ----
    QString OutputCatalogue;
    qint16 FileLevel = 0;
    qint16 FileLength = 0;

    // ---- capture options and keys ----
    qint32 OptionEzToPicTime = 0;
    bool OptionCover = false;
    bool OptionQuick = false;
    bool OptionClear = false;
    qint32 CExec = 0;
    qint32 CUp = 0;
    qint32 CDown = 0;
    qint32 CLeft = 0;
    qint32 CRight = 0;
    // The settings at exit come back at the next start (data/LastSession.ini).
    bool RestoreLastSession = true;

    // ---- face guidance ----
    FaceOptions Face;
    QualityOptions Quality;

    // ---- card codes and progress ----
    ScanOptions Scan;

    // ---- kept originals ----
    ArchiveOptions Archive;

    // ---- what a stored photo carries ----
    PhotoTagOptions Tags;

    // ---- backdrop colour ----
    BackdropOptions Backdrop;

    // ---- roster binding ----
    QString rDataBaseClass;
    QString rDataBaseFile;
    QString rDataBaseTableName;
    QString rDataBaseConnStr;
    QString rDataBaseConnFlag;
    qint16 CheckStat = 0;

    // ---- run-time state, never stored ----
    qint32 TwipsPerPixelX = 15;
    qint32 TwipsPerPixelY = 15;
    qint16 OpenChildWindow = kNoChildWindow;
    // Enabled state of the console's seven buttons; element 1 is also the
    // capture mode (true = roster capture, false = direct naming).
    std::array<bool, 7> ButtonsStat{true, true, true, true, true, true, true};
    std::array<bool, 5> SettingsTabPrepared{};
    // The last video test's result.
    VideoTest VideoTestResult = VideoTest::NotRun;
    // Row 0 the index field, row 1 the subject field, then reference fields.
    // One empty element means that no data fields are chosen.
    QList<DataField> DataFieldTable{DataField{}};
    QString ConfigWorkFile;
    QString ProfileKey;
    QString PendingConnStr;
    QString PendingConnFlag;
    StampFont StampFontPending;

    // Named views of the storage sets.
    QString& SaveCatalogue() { return PhotoSaveFile[0]; }
    const QString& SaveCatalogue() const { return PhotoSaveFile[0]; }
    QString& SaveFormat() { return PhotoSaveFile[1]; }
    const QString& SaveFormat() const { return PhotoSaveFile[1]; }
    QString& SaveCatalogueBackup() { return PhotoSaveFile[2]; }
    const QString& SaveCatalogueBackup() const { return PhotoSaveFile[2]; }
    QString& SavePrefix() { return PhotoSaveFile[3]; }
    const QString& SavePrefix() const { return PhotoSaveFile[3]; }
    QString& SaveSuffix() { return PhotoSaveFile[4]; }
    const QString& SaveSuffix() const { return PhotoSaveFile[4]; }

    bool operator==(const AppSettings&) const = default;

    bool rosterMode() const { return ButtonsStat[1]; }
    // The chosen data fields: every row but the last, which is always empty.
    QList<DataField> chosenDataFields() const
    {
        return DataFieldTable.mid(0, qMax(qsizetype(0), DataFieldTable.size() - 1));
    }
    bool settingsWindowOpen() const
    {
        return OpenChildWindow != kNoChildWindow && OpenChildWindow != kCaptureWindow;
    }
};

// The picture formats, in list order; settings and profiles store these texts.
inline const std::array<QString, 3> kStorageFormats{
    QStringLiteral(KV_T("JPEG 文件交换格式(*.jpg)")),
    QStringLiteral(KV_T("GIF  图形交换格式(*.gif)")),
    QStringLiteral(KV_T("BMP  Windows 位图(*.bmp)"))};

// The file main-name choices of the chosen data fields: the index field's
// label, then the index field's label, " * " and each further field's label.
QStringList mainNameChoices(const AppSettings& s);
// The field shown under a display label; throws Failure when no chosen
// field has that label.
QString fieldOfLabel(const AppSettings& s, const QString& label);
// The fields a main-name choice names, in order ("学号 * 姓名" gives two).
QStringList mainNameFields(const AppSettings& s, const QString& choice);

// The process-wide instance.
AppSettings& settings();
// Back to a fresh start's state (tests).
void resetSettings();

} // namespace kelvora

#include <QColor>

namespace kelvora {

// Colours in settings files are 0x00BBGGRR.
inline QColor colourFromSetting(qint32 bbggrr)
{
    return QColor(bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF);
}
inline qint32 settingFromColour(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace kelvora
