/*
 * Turns the settings into ordered key lines and refuses the export if any value holds a line break
 * or a character outside the code page. The lines are then written into a copy of the template in
 * tmp with the profile library. The whole file is enciphered with a key stream from ProfileKey and
 * written to the target. PlainCopy removes the plain text however writeProfile ends, and
 * ExportProfile turns each outcome into a notice or an error box.
 */
#include "profiles/ProfileExport.h"

#include "base/FileWriting.h"
#include "base/Messages.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "settings/CryptFile.h"

#include <QFile>

#include <cardex/Cardex.h>
#include <cardex/CodePage.h>

namespace kelvora {
namespace {

QString flag(bool on)
{
    // Booleans are stored as the single letters T and F.
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

// The plain profile while it is written; gone however the export ends.
class PlainCopy
{
public:
    // The path is fixed, so every export reuses the same temporary name in tmp.
    PlainCopy() : m_path(StationFolder::file(QStringLiteral("tmp/ProfileExport.tmp"))) {}
    // Runs on a normal return and when a Failure is thrown part way, so the plain profile does not
    // stay behind.
    ~PlainCopy() { QFile::remove(m_path); }
    // A copy would remove the file in its own destructor while the original still expects it to
    // exist.
    PlainCopy(const PlainCopy&) = delete;
    PlainCopy& operator=(const PlainCopy&) = delete;
    QString path() const { return m_path; }

private:
    QString m_path;
};

} // namespace

QString lineBreakRefusal(const QString& key)
{
    return kvTr("设置“") + key + kvTr("”中含有换行符，无法写入配置文件，请修改该设置后再导出。");
}

QString codePageRefusal(const QString& key)
{
    return kvTr("设置“") + key + kvTr("”中含有配置文件无法保存的字符，请修改该设置后再导出。");
}

QString profileNumber(qint32 value)
{
    // For example, 5 becomes " 5", 0 becomes " 0" and -3 becomes "-3".
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

QString dataFieldListText(const AppSettings& s)
{
    // For a field NAME labelled Name this yields "NAME_-_Name_|_", with one such group per field.
    // With no chosen fields the text is empty.
    QString text;
    for (const DataField& f : s.chosenDataFields())
        text += f.field + QStringLiteral("_-_") + f.label + QStringLiteral("_|_");
    return text;
}

QList<ProfileLine> profileLines(const AppSettings& s)
{
    QList<ProfileLine> lines;
    auto add = [&](const char* key, const QString& value) {
        lines.append({QLatin1String(key), value});
    };
    auto number = [&](const char* key, qint32 value) { add(key, profileNumber(value)); };
    auto boolean = [&](const char* key, bool value) { add(key, flag(value)); };

    // The order of these calls is the order of lines in the profile.
    boolean("ButtonsStat1", s.ButtonsStat[1]);
    number("ProofreadFrameGap", s.ProofreadFrameGap);
    number("ProofreadFrameWidth", s.ProofreadFrameWidth);
    number("ProofreadFrameHeight", s.ProofreadFrameHeight);
    number("ProofreadFrameColor", s.ProofreadFrameColor);
    number("CapWidth", s.CapWidth);
    number("CapHeight", s.CapHeight);
    // The class and file keys belong only to the D and M connection kinds. Each connection key is
    // also skipped when its value is empty.
    const bool fileDatabase =
        s.rDataBaseConnFlag == QLatin1String("D") || s.rDataBaseConnFlag == QLatin1String("M");
    if (fileDatabase && !s.rDataBaseClass.isEmpty())
        add("rDataBaseClass", s.rDataBaseClass);
    if (fileDatabase && !s.rDataBaseFile.isEmpty())
        add("rDataBaseFile", s.rDataBaseFile);
    if (!s.rDataBaseTableName.isEmpty())
        add("rDataBaseTableName", s.rDataBaseTableName);
    if (!s.rDataBaseConnStr.isEmpty())
        add("rDataBaseConnStr", s.rDataBaseConnStr);
    if (!s.rDataBaseConnFlag.isEmpty())
        add("rDataBaseConnFlag", s.rDataBaseConnFlag);
    // Unlike the connection keys, the column list is written even when it is empty.
    add("rDataBaseTableCols", dataFieldListText(s));
    number("CheckStat", s.CheckStat);
    number("PhotoWidthDPI", s.PhotoWidthDPI);
    number("PhotoHeightDPI", s.PhotoHeightDPI);
    number("PhotoTextTop", s.PhotoTextTop);
    number("PhotoTextLeft", s.PhotoTextLeft);
    number("PhotoTextTrans", s.PhotoTextTrans);
    add("PhotoTextFlag", s.PhotoTextFlag);
    number("PhotoTextFontColor", s.PhotoTextFontColor);
    add("PhotoTextFontName", s.PhotoTextFontName);
    boolean("PhotoTextFontBold", s.PhotoTextFontBold);
    boolean("PhotoTextFontItalic", s.PhotoTextFontItalic);
    boolean("PhotoTextFontStrikethru", s.PhotoTextFontStrikethru);
    boolean("PhotoTextFontUnderline", s.PhotoTextFontUnderline);
    number("PhotoTextFontSize", s.PhotoTextFontSize);
    // Only the list matching PhotoSaveFlag is written, numbered from 0 (PhotoSaveFile0,
    // PhotoSaveFile1, and so on). Any other flag writes neither list.
    if (s.PhotoSaveFlag == QLatin1String("F")) {
        for (size_t i = 0; i < s.PhotoSaveFile.size(); ++i)
            lines.append({QStringLiteral("PhotoSaveFile%1").arg(i), s.PhotoSaveFile[i]});
    } else if (s.PhotoSaveFlag == QLatin1String("D")) {
        for (size_t i = 0; i < s.PhotoSaveData.size(); ++i)
            lines.append({QStringLiteral("PhotoSaveData%1").arg(i), s.PhotoSaveData[i]});
    }
    add("PhotoSaveFlag", s.PhotoSaveFlag);
    add("PhotoSaveFileLastName", s.PhotoSaveFileLastName);
    boolean("EndSaveFlag", s.EndSaveFlag);
    add("OutputCatalogue", s.OutputCatalogue);
    number("OptionEzToPicTime", s.OptionEzToPicTime);
    boolean("OptionCover", s.OptionCover);
    boolean("OptionQuick", s.OptionQuick);
    boolean("OptionClear", s.OptionClear);
    // The face guidance's keys come after the others, and only when it is
    // set up: a profile without them is byte for byte what every station
    // reads, and stations that do not know them pass over them.
    const FaceOptions& f = s.Face;
    // Each group is compared with a default-constructed one and written only when some member
    // differs.
    if (f != FaceOptions()) {
        boolean("FaceGuide", f.FaceGuide);
        number("FaceCheck", f.FaceCheck);
        boolean("FaceHandsFree", f.FaceHandsFree);
        number("FaceSteadyTime", f.FaceSteadyTime);
        number("FaceKey", f.FaceKey);
        number("FaceHeightMin", f.FaceHeightMin);
        number("FaceHeightMax", f.FaceHeightMax);
        number("FaceEyesMin", f.FaceEyesMin);
        number("FaceEyesMax", f.FaceEyesMax);
    }
    // The same for the card codes and the progress line, the kept originals,
    // the backdrop colour and the choice and checks of the frame.
    if (s.Scan != ScanOptions()) {
        boolean("ScanFind", s.Scan.ScanFind);
        boolean("ShowProgress", s.Scan.ShowProgress);
    }
    if (s.Archive != ArchiveOptions())
        boolean("KeepOriginals", s.Archive.KeepOriginals);
    if (s.Backdrop != BackdropOptions()) {
        number("PhotoBackdrop", s.Backdrop.PhotoBackdrop);
        number("BackdropWhite", s.Backdrop.BackdropWhite);
        number("BackdropBlue", s.Backdrop.BackdropBlue);
        number("BackdropRed", s.Backdrop.BackdropRed);
    }
    const QualityOptions& q = s.Quality;
    if (q != QualityOptions()) {
        boolean("BestFrame", q.BestFrame);
        number("FaceEyesClosed", q.FaceEyesClosed);
        number("FaceRollMax", q.FaceRollMax);
        number("FaceEyeDistanceMin", q.FaceEyeDistanceMin);
        number("FaceLightDiffMax", q.FaceLightDiffMax);
        number("FaceBackdropMax", q.FaceBackdropMax);
    }
    // On by default: only a station that switched it off says so.
    if (s.Tags != PhotoTagOptions())
        boolean("PhotoMetadata", s.Tags.PhotoMetadata);
    return lines;
}

ExportOutcome writeProfile(const AppSettings& s, const QString& path,
                           const QList<ProfileLine>& more, Readers readers)
{
    // The extra lines follow the settings' own and go through the same checks.
    const QList<ProfileLine> lines = profileLines(s) + more;
    for (const ProfileLine& line : lines) {
        // The first offending line stops the export before any file is touched, and its key is
        // returned.
        if (line.value.contains(QLatin1Char('\r')) || line.value.contains(QLatin1Char('\n')))
            return {ExportResult::LineBreak, line.key};
        // A value that does not come back unchanged after a round trip through the code page would
        // be read back as other characters.
        if (cardex::fromAnsi(cardex::toAnsi(line.value)) != line.value)
            return {ExportResult::NotInCodePage, line.key};
    }
    // A key the cipher cannot use must not leave the settings in the clear.
    const std::optional<QByteArray> keyStream = cipherKeyStream(s.ProfileKey);
    // The key stream is derived before the plain copy exists, so a key the cipher cannot use never
    // leaves plain text on disk.
    if (!keyStream)
        return {ExportResult::CipherFailed, {}};

    const PlainCopy plain;
    // A leftover copy from an earlier run is removed, because QFile::copy refuses an existing
    // destination.
    QFile::remove(plain.path());
    QFile profileTemplate(StationFolder::file(QStringLiteral("tmp/INITemplate.ini")));
    if (!profileTemplate.copy(plain.path()))
        failFileAccess(FileTask::Write, plain.path(), fileError(profileTemplate));
    // Restricted to the owner before any setting is written into the file.
    QFile::setPermissions(plain.path(), QFile::ReadOwner | QFile::WriteOwner);
    cCardex cardex;
    for (const ProfileLine& line : lines)
        cardex.WriteKeyVal(plain.path(), kProfileSection, line.key, line.value);
    QFile written(plain.path());
    if (!written.open(QIODevice::ReadOnly))
        failFileAccess(FileTask::Read, plain.path(), fileError(written));
    // The whole plain file is enciphered in memory, and only that result reaches the target
    // through writeFile with the caller's readers.
    QByteArray data = written.readAll();
    applyCipher(data, *keyStream);
    writeFile(data, path, Durability::Cached, readers);
    // An empty outcome means Written with no key.
    return {};
}

bool ExportProfile(const AppSettings& s, const QString& path)
{
    // A Failure thrown by writeProfile is not caught here and reaches the caller.
    const ExportOutcome outcome = writeProfile(s, path);
    switch (outcome.result) {
    case ExportResult::Written:
        showNotice(kExportDone);
        return true;
    case ExportResult::LineBreak:
        showError(lineBreakRefusal(outcome.key));
        return false;
    case ExportResult::NotInCodePage:
        showError(codePageRefusal(outcome.key));
        return false;
    case ExportResult::CipherFailed:
        showError(kExportFailed);
        return false;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

} // namespace kelvora
