/*
 * Maps each textual key of the configuration and profile files onto a member of AppSettings, and
 * converts between a member's value and its file text. The mapping is a constant table of names
 * paired with accessor functions. Each accessor returns a SettingRef variant, and the alternative
 * held (the member's type) selects the conversion used by applyFileValue and fileValue.
 * findSettingKey resolves a name by scanning the table. The two separate name lists fix the order
 * in which the configuration is read, independently of the table's own order (PhotoTextTop comes
 * before PhotoTextFlag there).
 */
#include "settings/SettingKeys.h"

#include "base/Numbers.h"

namespace kelvora {
namespace {

// Builds an entry whose name is the member's own spelling, made by the preprocessor's stringizing.
// The captureless lambda converts to the plain function pointer that SettingKey::ref holds, and
// the pointer type it returns picks the variant alternative.
#define KV_KEY(member)                                                                             \
    {                                                                                              \
#member, [](AppSettings & s) -> SettingRef { return &s.member; }                           \
    }
// For file names that differ from the member, reach into an array element or reach into a nested
// option group. Several aliases can return the same member, so a value written through one is read
// back through all of them.
#define KV_ALIAS(name, member)                                                                     \
    {                                                                                              \
        name, [](AppSettings& s) -> SettingRef { return &s.member; }                               \
    }

// Every name in this table is distinct, so the first match findSettingKey returns is the only one.
// SysPassWord has no entry: the loader takes it aside by name before any lookup.
constexpr SettingKey kKeys[] = {
    KV_KEY(ProofreadFrameGap),
    KV_KEY(ProofreadFrameWidth),
    KV_KEY(ProofreadFrameHeight),
    KV_KEY(ProofreadFrameColor),
    KV_KEY(CapWidth),
    KV_KEY(CapHeight),
    KV_KEY(PhotoWidthDPI),
    KV_KEY(PhotoHeightDPI),
    KV_KEY(PhotoWidthDPIMax),
    KV_KEY(PhotoHeightDPIMax),
    KV_KEY(PhotoTextFlag),
    KV_KEY(PhotoTextTop),
    KV_KEY(PhotoTextLeft),
    KV_KEY(PhotoTextTrans),
    KV_KEY(PhotoTextFontColor),
    KV_KEY(PhotoTextFontName),
    KV_KEY(PhotoTextFontBold),
    KV_KEY(PhotoTextFontItalic),
    KV_KEY(PhotoTextFontStrikethru),
    KV_KEY(PhotoTextFontUnderline),
    KV_KEY(PhotoTextFontSize),
    KV_KEY(PhotoSaveFlag),
    KV_ALIAS("SaveCatalogue", PhotoSaveFile[0]),
    KV_ALIAS("SaveFormat", PhotoSaveFile[1]),
    KV_ALIAS("SaveCatalogueBackup", PhotoSaveFile[2]),
    KV_ALIAS("SavePrefix", PhotoSaveFile[3]),
    KV_ALIAS("SaveSuffix", PhotoSaveFile[4]),
    KV_ALIAS("PhotoSaveFile0", PhotoSaveFile[0]),
    KV_ALIAS("PhotoSaveFile1", PhotoSaveFile[1]),
    KV_ALIAS("PhotoSaveFile2", PhotoSaveFile[2]),
    KV_ALIAS("PhotoSaveFile3", PhotoSaveFile[3]),
    KV_ALIAS("PhotoSaveFile4", PhotoSaveFile[4]),
    KV_ALIAS("PhotoSaveData0", PhotoSaveData[0]),
    KV_ALIAS("PhotoSaveData1", PhotoSaveData[1]),
    KV_ALIAS("PhotoSaveData2", PhotoSaveData[2]),
    KV_KEY(PhotoSaveFileLastName),
    KV_KEY(OutputCatalogue),
    KV_KEY(FileLevel),
    KV_KEY(FileLength),
    KV_KEY(EndSaveFlag),
    KV_KEY(OptionEzToPicTime),
    KV_KEY(OptionCover),
    KV_KEY(OptionQuick),
    KV_KEY(OptionClear),
    KV_KEY(CExec),
    KV_KEY(CUp),
    KV_KEY(CDown),
    KV_KEY(CLeft),
    KV_KEY(CRight),
    KV_KEY(RestoreLastSession),
    KV_ALIAS("ButtonsStat1", ButtonsStat[1]),
    KV_KEY(rDataBaseClass),
    KV_KEY(rDataBaseFile),
    KV_KEY(rDataBaseTableName),
    KV_KEY(rDataBaseConnStr),
    KV_KEY(rDataBaseConnFlag),
    KV_KEY(CheckStat),
    KV_ALIAS("FaceGuide", Face.FaceGuide),
    KV_ALIAS("FaceCheck", Face.FaceCheck),
    KV_ALIAS("FaceHandsFree", Face.FaceHandsFree),
    KV_ALIAS("FaceSteadyTime", Face.FaceSteadyTime),
    KV_ALIAS("FaceKey", Face.FaceKey),
    KV_ALIAS("FaceHeightMin", Face.FaceHeightMin),
    KV_ALIAS("FaceHeightMax", Face.FaceHeightMax),
    KV_ALIAS("FaceEyesMin", Face.FaceEyesMin),
    KV_ALIAS("FaceEyesMax", Face.FaceEyesMax),
    KV_ALIAS("BestFrame", Quality.BestFrame),
    KV_ALIAS("FaceEyesClosed", Quality.FaceEyesClosed),
    KV_ALIAS("FaceRollMax", Quality.FaceRollMax),
    KV_ALIAS("FaceEyeDistanceMin", Quality.FaceEyeDistanceMin),
    KV_ALIAS("FaceLightDiffMax", Quality.FaceLightDiffMax),
    KV_ALIAS("FaceBackdropMax", Quality.FaceBackdropMax),
    KV_ALIAS("ScanFind", Scan.ScanFind),
    KV_ALIAS("ShowProgress", Scan.ShowProgress),
    KV_ALIAS("KeepOriginals", Archive.KeepOriginals),
    KV_ALIAS("PhotoMetadata", Tags.PhotoMetadata),
    KV_ALIAS("PhotoBackdrop", Backdrop.PhotoBackdrop),
    KV_ALIAS("BackdropWhite", Backdrop.BackdropWhite),
    KV_ALIAS("BackdropBlue", Backdrop.BackdropBlue),
    KV_ALIAS("BackdropRed", Backdrop.BackdropRed),
};

#undef KV_KEY
#undef KV_ALIAS

// SysPassWord is read at start-up but kept only inside the profile key.
constexpr const char* kSystemConfigKeys[] = {"ProofreadFrameGap",
                                             "ProofreadFrameWidth",
                                             "ProofreadFrameHeight",
                                             "ProofreadFrameColor",
                                             "CapWidth",
                                             "CapHeight",
                                             "PhotoWidthDPI",
                                             "PhotoHeightDPI",
                                             "PhotoWidthDPIMax",
                                             "PhotoHeightDPIMax",
                                             "PhotoTextTop",
                                             "PhotoTextLeft",
                                             "PhotoTextTrans",
                                             "PhotoTextFlag",
                                             "PhotoTextFontColor",
                                             "PhotoTextFontName",
                                             "PhotoTextFontBold",
                                             "PhotoTextFontItalic",
                                             "PhotoTextFontStrikethru",
                                             "PhotoTextFontUnderline",
                                             "PhotoTextFontSize",
                                             "PhotoSaveFlag",
                                             "SaveCatalogue",
                                             "SaveFormat",
                                             "SaveCatalogueBackup",
                                             "SavePrefix",
                                             "SaveSuffix",
                                             "PhotoSaveFileLastName",
                                             "OutputCatalogue",
                                             "FileLevel",
                                             "FileLength",
                                             "EndSaveFlag",
                                             "OptionEzToPicTime",
                                             "OptionCover",
                                             "OptionQuick",
                                             "OptionClear",
                                             "CExec",
                                             "CUp",
                                             "CDown",
                                             "CLeft",
                                             "CRight",
                                             "RestoreLastSession",
                                             "SysPassWord"};

// Keys added later: a configuration without them keeps the defaults.
constexpr const char* kLaterConfigKeys[] = {
    "FaceGuide",        "FaceCheck",       "FaceHandsFree",  "FaceSteadyTime", "FaceKey",
    "FaceHeightMin",    "FaceHeightMax",   "FaceEyesMin",    "FaceEyesMax",    "ScanFind",
    "ShowProgress",     "KeepOriginals",   "PhotoBackdrop",  "BackdropWhite",  "BackdropBlue",
    "BackdropRed",      "BestFrame",       "FaceEyesClosed", "FaceRollMax",    "FaceEyeDistanceMin",
    "FaceLightDiffMax", "FaceBackdropMax", "PhotoMetadata"};

} // namespace

// The span views the static table directly, so it stays valid for the whole run.
std::span<const SettingKey> settingKeys()
{
    return kKeys;
}

// Compares the UTF-16 name with each Latin-1 table name, exactly and case-sensitively, in table
// order. Returns null for an unknown name, SysPassWord included, so callers that dereference the
// result must pass only names the table holds.
const SettingKey* findSettingKey(QStringView name)
{
    for (const SettingKey& k : kKeys)
        if (name == QLatin1String(k.name))
            return &k;
    return nullptr;
}

// Names the later groups (face guidance, scan, archive, tags, backdrop, quality), read after the
// system keys.
std::span<const char* const> laterConfigKeys()
{
    return kLaterConfigKeys;
}

// Returns the start-up order, ending with SysPassWord, which has no member.
std::span<const char* const> systemConfigKeys()
{
    return kSystemConfigKeys;
}

// The reading argument matters only for 32-bit members. A 16-bit member always takes the leading
// number, so "5.5" gives 6 and "4.5" gives 4 whichever reading is passed.
void applyFileValue(AppSettings& s, const SettingKey& key, const QString& text,
                    NumberReading reading)
{
    // The generic lambda is instantiated once for each variant alternative, and if constexpr keeps
    // a conversion that does not fit a type from being compiled for it. key.ref(s) supplies the
    // pointer into this particular settings object.
    std::visit(
        [&](auto* member) {
            using T = std::remove_pointer_t<decltype(member)>;
            // toInt16 has no strict form here, which is why OptionEzToPicTime, the one key read
            // strictly, is a 32-bit member.
            if constexpr (std::is_same_v<T, qint16>) {
                *member = toInt16(text);
            } else if constexpr (std::is_same_v<T, qint32>) {
                *member = reading == NumberReading::Strict ? toInt32Strict(text) : toInt32(text);
            } else if constexpr (std::is_same_v<T, bool>) {
                // Any other text, including "t", "yes" and the empty value of a missing line,
                // leaves the boolean as it was.
                if (text == QLatin1String("T"))
                    *member = true;
                else if (text == QLatin1String("F"))
                    *member = false;
            } else {
                *member = text;
            }
        },
        key.ref(s));
}

// Inverse of applyFileValue for the values it stores. A member read from "5.5" is written back as
// "6", so a round trip can change the text but not the value. The settings are taken non-const
// only because the accessors are; nothing is modified.
QString fileValue(AppSettings& s, const SettingKey& key)
{
    return std::visit(
        [](auto* member) -> QString {
            using T = std::remove_pointer_t<decltype(member)>;
            // The last branch serves both integer widths; QString::number gives plain decimal with
            // a leading minus for negatives.
            if constexpr (std::is_same_v<T, bool>)
                return *member ? QStringLiteral("T") : QStringLiteral("F");
            else if constexpr (std::is_same_v<T, QString>)
                return *member;
            else
                return QString::number(*member);
        },
        key.ref(s));
}

} // namespace kelvora
