#pragma once

#include "base/FileWriting.h"
#include "base/Texts.h"
#include "settings/AppSettings.h"

#include <QList>
#include <QString>

namespace kelvora {

inline const QString kProfileSection = QStringLiteral("USERSETINFO");
inline const UiText kProfileFilter{KV_T("配置文件(*.ini)")};
inline const UiText kExportDialogTitle{KV_T("请选择所要导出的配置文件")};
inline const UiText kExportDone{KV_T("已成功导出配置文件。")};
inline const UiText kExportFailed{KV_T("导出配置文件失败。")};

// A profile line holds one value; a line break inside one would split it.
QString lineBreakRefusal(const QString& key);
// Profiles are code page 936 text; a character outside it would come back as
// another one.
QString codePageRefusal(const QString& key);

// One key line of a profile.
struct ProfileLine
{
    QString key;
    QString value;
    bool operator==(const ProfileLine&) const = default;
};

// Numbers as profiles store them: a blank before zero and positive values.
QString profileNumber(qint32 value);
// "field_-_label_|_" for every chosen data field, in row order.
QString dataFieldListText(const AppSettings& s);
// The profile's key lines in writing order.
QList<ProfileLine> profileLines(const AppSettings& s);

enum class ExportResult
{
    Written,
    LineBreak,     // a text setting holds a line break; nothing written
    NotInCodePage, // a text setting holds a character the file cannot; nothing written
    CipherFailed,  // the key cannot encipher; nothing written
};

struct ExportOutcome
{
    ExportResult result = ExportResult::Written;
    QString key; // the setting that cannot be written
};

// Writes the enciphered profile at `path`: the template copied, every line
// written with the profile library, then enciphered with ProfileKey. The
// plain text exists only in tmp, readable by the station's user alone, and
// the target is replaced only by the enciphered file. Throws Failure when the
// template cannot be copied or the target cannot be written.
// `more` lines follow the settings' own; `readers` as for writeFile.
ExportOutcome writeProfile(const AppSettings& s, const QString& path,
                           const QList<ProfileLine>& more = {}, Readers readers = Readers::Default);

// The export with its messages; true when the profile was written.
bool ExportProfile(const AppSettings& s, const QString& path);

} // namespace kelvora
