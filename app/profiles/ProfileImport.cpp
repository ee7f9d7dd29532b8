/*
 * Imports an enciphered settings profile into AppSettings in three steps: run deciphers it into a
 * working copy, checkCompleteness reads every key through ProfileReader and tests its value, and
 * checkApplicability tests the values against the station's camera, roster database and folders.
 * Only when both pass does ApplyProfile copy the profile onto a copy of the settings and assign
 * that copy whole. The checks leave their findings in members (m_saveFlag, m_hasRoster, m_connStr,
 * the frame sizes, m_keepsVideoSize, m_rosterLeftOut, m_factoryFolders), so they must run in that
 * order before the apply. Where the station cannot take a value, the host either refuses the
 * profile, and the message is reported, or lets the import go on with the setting the station
 * holds now. The free Check functions turn database and folder probes into the small result codes
 * the checks switch on.
 */
#include "profiles/ProfileImport.h"

#include "base/Failure.h"
#include "base/FileWriting.h"
#include "base/Messages.h"
#include "base/Numbers.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "datasource/Database.h"
#include "datasource/IndexField.h"
#include "datasource/RecordSet.h"
#include "profiles/ProfileExport.h"
#include "settings/SettingKeys.h"
#include "settings/SystemConfig.h"
#include "ui/WorkingFiles.h"

#include <cardex/Cardex.h>

#include <functional>

namespace kelvora {
namespace {

// Folder value meaning "no folder": CheckFolders skips a second folder equal to it, and the backup
// check treats it like an empty backup.
const QString kNone = QStringLiteral("none");
// The key holding the chosen data fields as "name_-_label_|_" pieces. Every profile must have it,
// even an empty one, and both the checks and ApplyProfile parse it with dataFieldsFromText.
const QString kTableColsKey = QStringLiteral("rDataBaseTableCols");

// Shared start of the three index messages. It leaves the quote around the field open, and each
// caller closes it with its own ending.
QString indexMessageStart(const QString& table, const QString& field)
{
    return kvTr("配置文件中所记录的数据表“") + table + kvTr("”中索引字段“") + field;
}

// Reads one profile, values trimmed and numbers as the settings files hold them.
class ProfileReader
{
public:
    // Each reader reads only kProfileSection of the one file at m_path, through its own cCardex.
    explicit ProfileReader(const QString& path) : m_path(path) {}
    bool has(const QString& key) { return m_cardex.KeyExists(m_path, kProfileSection, key); }
    bool hasSection() { return m_cardex.SectionExists(m_path, kProfileSection).toBool(); }
    QString text(const QString& key)
    {
        // Values are trimmed, so a line such as "ProofreadFrameGap= 3" reads as "3" and a value of
        // spaces counts as empty.
        return m_cardex.ReadKeyVal(m_path, kProfileSection, key).trimmed();
    }
    // number converts the trimmed text, so the leading space that numbers carry in the file plays
    // no part.
    double number(const QString& key) { return roundHalfEven(leadingNumber(text(key))); }

private:
    QString m_path;
    cCardex m_cardex;
};

// The data-field list's pieces: every "name_-_label" before the final separator.
QList<DataField> dataFieldsFromText(const QString& text)
{
    // Example: "no_-_学号_|_name_-_姓名_|_" splits into "no_-_学号", "name_-_姓名" and "", giving two
    // rows. An empty text splits into one empty piece and gives no rows.
    QList<DataField> rows;
    const QStringList pieces = text.split(QStringLiteral("_|_"));
    // The piece after the last "_|_" is never a field, which is why the export ends the list with
    // a separator. A list without a trailing separator loses its last entry here.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const QStringList parts = pieces[i].split(QStringLiteral("_-_"));
        // value() gives an empty string for a missing part, so a piece without "_-_" becomes a
        // field with an empty label.
        rows.append({parts.value(0), parts.value(1)});
    }
    return rows;
}

} // namespace

// The number shown is the profile's width, for example 640 from the fixture, not the camera's.
QString profileVideoWidthMessage(qint16 width)
{
    return kvTr("系统检测到配置文件中视频设置宽度（") + QString::number(width) +
           kvTr("像素）大于现有视频格式中的分辨率设置，请更改视频格式中的分辨率设置后再次导入。");
}

QString profileVideoHeightMessage(qint16 height)
{
    return kvTr("系统检测到配置文件中视频设置高度（") + QString::number(height) +
           kvTr("像素）大于现有视频格式中的分辨率设置，请更改视频格式中的分辨率设置后再次导入。");
}

QString profileIndexTypeMessage(const QString& table, const QString& field)
{
    return indexMessageStart(table, field) + kvTr("”字段类型应为字符型。");
}

QString profileIndexDuplicatesMessage(const QString& table, const QString& field)
{
    return indexMessageStart(table, field) + kvTr("”下有重复记录。");
}

QString profileIndexEmptyMessage(const QString& table, const QString& field)
{
    return indexMessageStart(table, field) + kvTr("”下有空值或为NULL。");
}

QString profileStorageFolderMessage(const QString& folder)
{
    return kvTr("配置文件中所记录的照片储存文件夹（") + folder + kvTr("）不存在。");
}

QString profileBackupFolderMessage(const QString& folder)
{
    return kvTr("配置文件中所记录的照片备份文件夹（") + folder + kvTr("）不存在。");
}

QString profileExportFolderMessage(const QString& folder)
{
    return kvTr("配置文件中所记录的照片导出文件夹（") + folder + kvTr("）不存在。");
}

// Connects and opens a record set over every row only to prove that the connection and table work.
// The record set is not kept.
RosterOpen TryOpenRoster(const QString& table, const QString& connStr, const QString& connFlag)
{
    // Any Failure, whether from connecting or from the query, becomes Failed. The caller then
    // treats the roster as unreachable.
    try {
        db::Connection connection;
        connection.open(connStr);
        db::SqlStatement all(QStringLiteral("SELECT * FROM "));
        all.name(table);
        // Flag "O" opens a client-side cursor. Every other flag, "D" and "M" included, opens a
        // server-side one.
        connection.openRecordSet(all, connFlag == QLatin1String("O") ? db::CursorLocation::Client
                                                                     : db::CursorLocation::Server);
        return RosterOpen::Opened;
    } catch (const Failure&) {
        return RosterOpen::Failed;
    }
}

ColumnsCheck CheckColumnsExist(const QString& connStr, const QString& table,
                               const QStringList& wanted)
{
    QStringList columns;
    // Only the connection and the column listing can throw, so Failed means the table could not be
    // read, not that a name is missing.
    try {
        db::Connection connection;
        connection.open(connStr);
        columns = connection.columns(table);
    } catch (const Failure&) {
        return ColumnsCheck::Failed;
    }
    // The comparison is exact and case-sensitive: a profile naming "class" fails against a column
    // "Class". An empty wanted list always passes.
    for (const QString& name : wanted) {
        if (!columns.contains(name, Qt::CaseSensitive))
            return ColumnsCheck::Missing;
    }
    return ColumnsCheck::AllPresent;
}

IndexCheck CheckIndexField(const QString& connStr, const QString& table, const QString& connFlag,
                           const QString& field)
{
    // checkIndexValues takes the flag before the table, the reverse of this function's parameter
    // order.
    switch (checkIndexValues(connStr, connFlag, table, field)) {
    case IndexValues::Clean:
        return IndexCheck::Clean;
    case IndexValues::Duplicates:
        return IndexCheck::Duplicates;
    case IndexValues::Empty:
        return IndexCheck::EmptyValues;
    case IndexValues::QueryFailed:
    // A failed query and a non-text column both become Failed, and checkApplicability reports both
    // with the index type message.
    case IndexValues::NotText:
        break;
    }
    return IndexCheck::Failed;
}

namespace {

// Found out at the import rather than at the first capture or export.
bool takesPhotos(const QString& folder)
{
    // A relative folder such as the fixture's "photos" is resolved against the station folder
    // before it is probed.
    const QString path = StationFolder::absolute(folder);
    return FolderExists(path) && folderTakesFiles(path);
}

} // namespace

// Returns the first failure only. A missing first folder is reported even when the second is
// missing too.
FoldersCheck CheckFolders(const QString& first, const QString& second)
{
    if (!takesPhotos(first))
        return FoldersCheck::FirstMissing;
    // Every caller in this file passes kNone as the second folder, so only the first is ever
    // probed here.
    if (second != kNone && !takesPhotos(second))
        return FoldersCheck::SecondMissing;
    return FoldersCheck::Exist;
}

void ProfileImportHost::report(const QString& text)
{
    // Default host behaviour: each refusal becomes an error box, the box the tests find with
    // kErrorTitle.
    showError(text);
}

QString ProfileImportHost::rosterConnection(const QString& inProfile, const QStringList&)
{
    // The default host puts no password back and uses the profile's string as written.
    return inProfile;
}

void ProfileImportHost::switchCaptureMode(AppSettings& s, bool roster)
{
    // Every button state becomes true except index 1, which follows roster. With roster false and
    // seven buttons: {T, F, T, T, T, T, T}.
    for (size_t i = 0; i < s.ButtonsStat.size(); ++i)
        s.ButtonsStat[i] = roster || i != 1;
}

bool ProfileImport::run(const QString& sourceFile)
{
    // Per-run state is reset first, so one ProfileImport can run several times and no result of a
    // previous run leaks in.
    m_succeeded = false;
    m_hasRoster = true;
    m_factoryFolders.clear();
    m_keepsVideoSize = false;
    m_rosterLeftOut = false;
    // Snapshot of the settings before anything is applied: the source of the kept video size and
    // of the folders that stand in for refused ones.
    const AppSettings before = m_s;
    // The deciphered copy may hold a connection's password: it lives only
    // while the import reads it.
    const ConfigWorkCopy work(sourceFile, workCopyPath(), m_s.ProfileKey);
    // An empty, absent or undecipherable file stops here, before any key is read.
    if (!work.ok()) {
        m_host.report(kProfileDecipherFailed);
        return false;
    }
    m_host.progress(0, 5);
    // Nothing has been applied yet, so a refusal leaves m_s exactly as it was. Each check has
    // already reported its own message.
    if (!checkCompleteness(work.path()) || !checkApplicability(work.path()))
        return false;
    // ApplyProfile assigns m_s whole. The corrections below then overwrite the values the host
    // chose to keep.
    ApplyProfile(m_s, work.path(), kProfileSection, m_hasRoster, m_saveFlag, m_host);
    if (m_hasRoster)
        m_s.rDataBaseConnStr = m_connStr;
    if (m_keepsVideoSize) {
        // The camera could not take the profile's size, so the size from before the import stays.
        m_s.CapWidth = before.CapWidth;
        m_s.CapHeight = before.CapHeight;
    }
    // Photos stored in the roster's fields go to the files the system
    // configuration names, and the console leaves the roster mode.
    if (m_rosterLeftOut) {
        // Without a roster there are no fields to store photos in, so database storage turns into
        // file storage. ApplyProfile has already set the file storage to the system
        // configuration's set.
        if (m_saveFlag == QLatin1String("D"))
            m_s.PhotoSaveFlag = QStringLiteral("F");
        // Roster mode may have been switched on by ApplyProfile from ButtonsStat1. It is switched
        // off again because no roster is bound.
        if (m_s.rosterMode())
            m_host.switchCaptureMode(m_s, false);
    }
    // Each folder the host let stand in gets back the value it had before the import, undoing the
    // profile's refused path.
    for (const Folder which : m_factoryFolders) {
        switch (which) {
        case Folder::Storage:
            m_s.SaveCatalogue() = before.SaveCatalogue();
            break;
        case Folder::Backup:
            m_s.SaveCatalogueBackup() = before.SaveCatalogueBackup();
            break;
        case Folder::Export:
            m_s.OutputCatalogue = before.OutputCatalogue;
            break;
        }
    }
    // Bar 1 reaches 100 only on success. A refused import stops at the last value its checks
    // reached.
    m_host.progress(1, 100);
    m_succeeded = true;
    return true;
}

bool ProfileImport::checkCompleteness(const QString& work)
{
    // Each check runs in the order listed. The first refusal reports its message and ends the
    // chain through &&, so exactly one message is shown.
    ProfileReader r(work);
    using Accept = std::function<bool(const QString&)>;
    // Missing: the key must exist. Allowed: its absence is accepted. NoRoster: its absence means
    // the profile binds no roster, and the roster checks and values are skipped.
    enum class Absent
    {
        Missing,
        Allowed,
        NoRoster
    };
    // A present key is judged by accept, and a null accept takes any value, even an empty one. A
    // passed or accepted-absent key then moves bar 0 to its value, which runs from 7 up to 100.
    auto check = [&](const QString& key, Absent absent, const Accept& accept, int bar) {
        if (!r.has(key)) {
            if (absent == Absent::Missing) {
                m_host.report(kProfileKeyMissing);
                return false;
            }
            if (absent == Absent::NoRoster)
                m_hasRoster = false;
        } else if (accept && !accept(key)) {
            m_host.report(kProfileValueWrong);
            return false;
        }
        m_host.progress(0, bar);
        return true;
    };
    // texts is captured by value because the returned Accept outlives this call. The match is
    // exact and case-sensitive, so "t" fails where "T" passes.
    auto oneOf = [&](QStringList texts) -> Accept {
        return [&r, texts](const QString& key) { return texts.contains(r.text(key)); };
    };
    // Both ends are inclusive. ProofreadFrameGap 2 and 10 pass, 11 fails.
    auto range = [&](double lowest, double highest) -> Accept {
        return [&r, lowest, highest](const QString& key) {
            const double v = r.number(key);
            return v >= lowest && v <= highest;
        };
    };
    // The value is stored before it is judged, because the stamp checks below use it as their
    // upper bound. It is clamped to qint16's range first, so the cast cannot wrap.
    auto remember = [&](qint16& into, double highest) -> Accept {
        return [&r, &into, highest](const QString& key) {
            const double v = r.number(key);
            // Example: a frame height of 413 stores 413. A height of 100000 stores 32767 and then
            // fails the check.
            into = static_cast<qint16>(qBound(-32768.0, v, 32767.0));
            return v >= 10 && v <= highest;
        };
    };
    // The text is trimmed first, so a value of blanks counts as empty.
    const Accept notEmpty = [&r](const QString& key) { return !r.text(key).isEmpty(); };
    const Accept flag = oneOf({QStringLiteral("T"), QStringLiteral("F")});
    // Storage formats must match a kStorageFormats entry exactly, so a single space where the
    // entry has two is refused.
    const QStringList formats(kStorageFormats.begin(), kStorageFormats.end());
    // A host that shows no boxes of its own hears of a missing section only
    // as the lost key it means.
    if (!m_host.showsLibraryMessages() && !r.hasSection()) {
        m_host.report(kProfileKeyMissing);
        return false;
    }
    const auto M = Absent::Missing;
    auto k = [](const char* name) { return QLatin1String(name); };

    // The frame width and height are read in this chain and remembered, which is why it must
    // finish before the stamp position is checked against them.
    if (!(check(k("ButtonsStat1"), M, flag, 7) &&
          check(k("ProofreadFrameGap"), M, range(2, 10), 10) &&
          check(k("ProofreadFrameWidth"), M, remember(m_frameWidth, 630), 13) &&
          check(k("ProofreadFrameHeight"), M, remember(m_frameHeight, 470), 16) &&
          check(k("ProofreadFrameColor"), M, range(0, 16777215), 19) &&
          check(k("CapWidth"), M, range(10, 640), 21) &&
          check(k("CapHeight"), M, range(10, 480), 24) &&
          check(k("rDataBaseClass"), Absent::Allowed,
                oneOf({QStringLiteral(KV_DATA("dBASE 系列数据库")),
                       QStringLiteral(KV_DATA("Microsoft Access数据库"))}),
                27) &&
          check(k("rDataBaseFile"), Absent::Allowed, notEmpty, 29) &&
          check(k("rDataBaseTableName"), Absent::NoRoster, notEmpty, 32) &&
          check(k("rDataBaseConnStr"), Absent::NoRoster, notEmpty, 34) &&
          check(k("rDataBaseConnFlag"), Absent::NoRoster,
                oneOf({QStringLiteral("D"), QStringLiteral("M"), QStringLiteral("O")}), 36) &&
          check(kTableColsKey, M, nullptr, 38) && check(k("CheckStat"), M, range(0, 3), 41) &&
          check(k("PhotoWidthDPI"), M, range(1, 600), 43) &&
          check(k("PhotoHeightDPI"), M, range(1, 600), 45)))
        return false;
    // The stamp starts inside the profile's own frame.
    if (!(check(k("PhotoTextTop"), M, range(0, m_frameHeight), 49) &&
          check(k("PhotoTextLeft"), M, range(0, m_frameWidth), 53) &&
          check(k("PhotoTextTrans"), M, range(0, 100), 55) &&
          check(k("PhotoTextFlag"), M, flag, 57) &&
          check(k("PhotoTextFontColor"), M, range(0, 16777215), 59) &&
          check(k("PhotoTextFontName"), M, notEmpty, 61) &&
          check(k("PhotoTextFontBold"), M, flag, 63) &&
          check(k("PhotoTextFontItalic"), M, flag, 65) &&
          check(k("PhotoTextFontStrikethru"), M, flag, 67) &&
          check(k("PhotoTextFontUnderline"), M, flag, 69) &&
          check(k("PhotoTextFontSize"), M, range(8, 72), 71) &&
          check(k("PhotoSaveFlag"), M, oneOf({QStringLiteral("D"), QStringLiteral("F")}), 73)))
        return false;
    // Only "D" or "F" can reach this line, because PhotoSaveFlag has just passed oneOf. The flag
    // is kept for checkApplicability and ApplyProfile.
    m_saveFlag = r.text(k("PhotoSaveFlag"));
    // File storage needs the folder and a known format; keys 2 to 4 (backup, prefix and the last
    // one) may hold anything. Database storage needs two field names and a format. Both branches
    // end at bar 89.
    const bool stored = m_saveFlag == QLatin1String("F")
                            ? check(k("PhotoSaveFile0"), M, notEmpty, 77) &&
                                  check(k("PhotoSaveFile1"), M, oneOf(formats), 80) &&
                                  check(k("PhotoSaveFile2"), M, nullptr, 83) &&
                                  check(k("PhotoSaveFile3"), M, nullptr, 86) &&
                                  check(k("PhotoSaveFile4"), M, nullptr, 89)
                            : check(k("PhotoSaveData0"), M, notEmpty, 77) &&
                                  check(k("PhotoSaveData1"), M, notEmpty, 84) &&
                                  check(k("PhotoSaveData2"), M, oneOf(formats), 89);
    // OptionClear is checked last and takes bar 0 to 100, so a full pass of the completeness
    // checks always logs (0, 100).
    return stored &&
           check(k("PhotoSaveFileLastName"), M,
                 oneOf({QStringLiteral(".jpg"), QStringLiteral(".gif"), QStringLiteral(".bmp")}),
                 90) &&
           check(k("EndSaveFlag"), M, flag, 91) && check(k("OutputCatalogue"), M, notEmpty, 92) &&
           check(k("OptionEzToPicTime"), M, range(1000, 10000), 94) &&
           check(k("OptionCover"), M, flag, 96) && check(k("OptionQuick"), M, flag, 98) &&
           check(k("OptionClear"), M, flag, 100);
}

bool ProfileImport::checkApplicability(const QString& work)
{
    ProfileReader r(work);

    // Both casts fit: the completeness checks kept CapWidth within 10–640 and CapHeight within
    // 10–480.
    const auto width = static_cast<qint16>(r.number(QStringLiteral("CapWidth")));
    const auto height = static_cast<qint16>(r.number(QStringLiteral("CapHeight")));
    QString videoRefusal;
    switch (m_host.testVideo(width, height)) {
    case VideoTest::Fits:
        break;
    case VideoTest::WidthTooLarge:
        videoRefusal = profileVideoWidthMessage(width);
        break;
    case VideoTest::HeightTooLarge:
        videoRefusal = profileVideoHeightMessage(height);
        break;
    // A device that could not be tested is refused with the same message as no device at all.
    case VideoTest::NoDevice:
    case VideoTest::NotRun:
        videoRefusal = kProfileNoVideoDevice;
        break;
    }
    // If the host goes without the size, the import continues and run puts the previous capture
    // size back.
    if (!videoRefusal.isEmpty()) {
        if (!goWithout(videoRefusal))
            return false;
        m_keepsVideoSize = true;
    }
    m_host.progress(1, 20);

    // A roster the host goes without (out of reach, or no longer the table the
    // profile chose fields from) leaves the station unbound.
    auto withoutRoster = [&](const QString& refusal) {
        if (!goWithout(refusal))
            return false;
        m_hasRoster = false;
        m_rosterLeftOut = true;
        return true;
    };
    auto unreachable = [&] { return withoutRoster(kProfileRosterUnreachable); };
    auto checkRoster = [&] {
        const QString table = r.text(QStringLiteral("rDataBaseTableName"));
        // The names of the keys whose password the profile left out are split on ';', with empty
        // names dropped. An absent key gives an empty list. The result is stored so run can write
        // it into the settings.
        m_connStr = m_host.rosterConnection(
            r.text(QStringLiteral("rDataBaseConnStr")),
            r.text(kPasswordLeftOutKey).split(QLatin1Char(';'), Qt::SkipEmptyParts));
        const QString& connStr = m_connStr;
        const QString connFlag = r.text(QStringLiteral("rDataBaseConnFlag"));
        // Every failure here means the import goes without the roster or is refused. None of them
        // is reported twice, because withoutRoster reports only through goWithout.
        if (TryOpenRoster(table, connStr, connFlag) != RosterOpen::Opened)
            return unreachable();
        m_host.progress(1, 40);
        const QList<DataField> fields = dataFieldsFromText(r.text(kTableColsKey));
        // With no chosen fields, the column and index checks are skipped and the roster only has
        // to open.
        if (!fields.isEmpty()) {
            QStringList wanted;
            for (const DataField& f : fields) {
                // Entries with an empty field name are not looked for in the table.
                if (!f.field.isEmpty())
                    wanted.append(f.field);
            }
            switch (CheckColumnsExist(connStr, table, wanted)) {
            case ColumnsCheck::Failed:
                return unreachable();
            case ColumnsCheck::Missing:
                return withoutRoster(kProfileFieldsMismatch);
            case ColumnsCheck::AllPresent:
                break;
            }
            m_host.progress(1, 50);
            // The index is always the first chosen field, for example "no" in a list starting
            // "no_-_学号".
            const QString index = fields.front().field;
            switch (CheckIndexField(connStr, table, connFlag, index)) {
            case IndexCheck::Failed:
                return withoutRoster(profileIndexTypeMessage(table, index));
            case IndexCheck::Duplicates:
                return withoutRoster(profileIndexDuplicatesMessage(table, index));
            case IndexCheck::EmptyValues:
                return withoutRoster(profileIndexEmptyMessage(table, index));
            case IndexCheck::Clean:
                break;
            }
        }
        m_host.progress(1, 60);
        // Database storage also needs the two photo fields in the roster's table, for example
        // "photo" and "ext".
        if (m_saveFlag == QLatin1String("D")) {
            const QStringList photoFields{r.text(QStringLiteral("PhotoSaveData0")),
                                          r.text(QStringLiteral("PhotoSaveData1"))};
            switch (CheckColumnsExist(connStr, table, photoFields)) {
            case ColumnsCheck::Failed:
                return unreachable();
            case ColumnsCheck::Missing:
                return withoutRoster(kProfilePhotoFieldsMismatch);
            case ColumnsCheck::AllPresent:
                break;
            }
        }
        return true;
    };
    // m_hasRoster is already false when the profile lacked a NoRoster key. Then nothing about the
    // database is probed.
    if (m_hasRoster && !checkRoster())
        return false;
    m_host.progress(1, 65);

    // Only file storage has a storage folder to probe. Database storage skips both the storage and
    // backup checks.
    if (m_saveFlag == QLatin1String("F")) {
        const QString folder = r.text(QStringLiteral("PhotoSaveFile0"));
        const QString backup = r.text(QStringLiteral("PhotoSaveFile2"));
        if (CheckFolders(folder, kNone) != FoldersCheck::Exist &&
            !standInFolder(Folder::Storage, profileStorageFolderMessage(folder)))
            return false;
        // An empty backup or "none" means no backup folder, so it is not probed.
        if (!backup.isEmpty() && backup != kNone &&
            CheckFolders(backup, kNone) != FoldersCheck::Exist &&
            !standInFolder(Folder::Backup, profileBackupFolderMessage(backup)))
            return false;
    }
    m_host.progress(1, 75);

    // The export folder is probed whatever the storage mode.
    const QString output = r.text(QStringLiteral("OutputCatalogue"));
    if (CheckFolders(output, kNone) != FoldersCheck::Exist &&
        !standInFolder(Folder::Export, profileExportFolderMessage(output)))
        return false;
    m_host.progress(1, 80);
    return true;
}

bool ProfileImport::goWithout(const QString& refusal)
{
    // A host that goes on keeps the refusal itself, so nothing is reported here. Only a refusal
    // that ends the import reaches report.
    if (m_host.goesWithout(refusal))
        return true;
    m_host.report(refusal);
    return false;
}

bool ProfileImport::standInFolder(Folder which, const QString& refusal)
{
    // The default host never takes the current folder, so a missing folder refuses the whole
    // profile.
    if (!m_host.takesFactoryFolder(refusal)) {
        m_host.report(refusal);
        return false;
    }
    // Recorded for run, which copies the folder from the settings as they were before the import.
    m_factoryFolders.append(which);
    return true;
}

void ApplyProfile(AppSettings& s, const QString& profilePath, const QString& section,
                  bool hasRoster, const QString& saveFlag, ProfileImportHost& host)
{
    // Built on a copy: the settings change all at once or not at all.
    AppSettings next = s;
    cCardex cardex;
    auto text = [&](const QString& key) {
        return cardex.ReadKeyVal(profilePath, section, key).trimmed();
    };
    // Each named key is looked up in the settings table and dereferenced unchecked, so every name
    // passed to take must be a known setting key.
    auto take = [&](std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            const QString name = QString::fromLatin1(key);
            applyFileValue(next, *findSettingKey(name), text(name));
        }
    };

    take({"ProofreadFrameGap", "ProofreadFrameWidth", "ProofreadFrameHeight", "ProofreadFrameColor",
          "CapWidth", "CapHeight"});
    // Class and file are optional in the profile. An absent one is applied as an empty value, so
    // the previous station's database class or file does not linger.
    if (hasRoster) {
        for (const char* key : {"rDataBaseClass", "rDataBaseFile"}) {
            if (cardex.KeyExists(profilePath, section, QLatin1String(key)))
                take({key});
            else
                applyFileValue(next, *findSettingKey(QString::fromLatin1(key)), QString());
        }
        take({"rDataBaseTableName", "rDataBaseConnStr", "rDataBaseConnFlag", "CheckStat"});
        // The field list gets one empty DataField appended as its last row, as the settings hold
        // it. An empty list becomes just that empty row.
        const QString cols = text(kTableColsKey);
        // Without chosen fields the settings window lists the table's columns
        // when it shows the data-source tab.
        next.DataFieldTable = dataFieldsFromText(cols) << DataField{};
    } else {
        // A profile without a roster leaves the station unbound: the connection values are
        // emptied, CheckStat becomes 3 and the field table holds only the empty row.
        next.rDataBaseClass.clear();
        next.rDataBaseFile.clear();
        next.rDataBaseTableName.clear();
        next.rDataBaseConnStr.clear();
        next.rDataBaseConnFlag.clear();
        next.CheckStat = 3;
        next.DataFieldTable = {DataField{}};
    }
    take({"PhotoWidthDPI", "PhotoHeightDPI", "PhotoTextTop", "PhotoTextLeft", "PhotoTextTrans",
          "PhotoTextFlag", "PhotoTextFontColor", "PhotoTextFontName", "PhotoTextFontBold",
          "PhotoTextFontItalic", "PhotoTextFontStrikethru", "PhotoTextFontUnderline",
          "PhotoTextFontSize"});
    // File storage takes all five file keys and empties the database field set.
    if (saveFlag == QLatin1String("F")) {
        take({"PhotoSaveFile0", "PhotoSaveFile1", "PhotoSaveFile2", "PhotoSaveFile3",
              "PhotoSaveFile4"});
        next.PhotoSaveData = {};
    } else {
        // Database storage without a roster has no fields, so the set is emptied. Either way, the
        // file storage falls back to the system configuration's set.
        if (hasRoster)
            take({"PhotoSaveData0", "PhotoSaveData1", "PhotoSaveData2"});
        else
            next.PhotoSaveData = {};
        next.PhotoSaveFile = systemFileStorageSet();
    }
    take({"PhotoSaveFlag", "PhotoSaveFileLastName", "EndSaveFlag", "OptionCover", "OptionQuick",
          "OptionClear", "OutputCatalogue", "OptionEzToPicTime"});
    // The face guidance, the card codes, the progress line, the kept
    // originals, the backdrop colour, the choice and checks of the frame and
    // the photo's metadata: as the profile has them, or at their defaults.
    next.Face = FaceOptions();
    next.Scan = ScanOptions();
    next.Archive = ArchiveOptions();
    next.Backdrop = BackdropOptions();
    next.Quality = QualityOptions();
    next.Tags = PhotoTagOptions();
    // The option groups were reset to their defaults just above, so a profile without these keys
    // switches them back to defaults instead of keeping the old values.
    for (const char* key : laterConfigKeys()) {
        const QString name = QString::fromLatin1(key);
        if (!cardex.KeyExists(profilePath, section, name))
            continue;
        try {
            // A value that applyFileValue rejects with a Failure keeps that setting at its
            // default, and the remaining keys are still applied.
            applyFileValue(next, *findSettingKey(name), text(name));
        } catch (const Failure&) {
            // A value out of range keeps the default.
        }
    }
    // ButtonsStat1 is not applied as a value. It only decides the capture mode, through the host's
    // switch.
    const bool roster = text(QStringLiteral("ButtonsStat1")) == QLatin1String("T");

    // The settings are assigned before the switch, so the host switches on the settings the
    // profile produced.
    s = next;
    if (roster != s.rosterMode())
        host.switchCaptureMode(s, roster);
}

} // namespace kelvora
