#pragma once

#include <QString>
#include <QStringList>

// Our own reader and writer with the rules of the Windows profile-file
// service, so that files written by either side read the same on the other:
// section and key names are compared without regard to case and surrounding
// blanks; a value comes back trimmed, without one pair of enclosing quotation
// marks, cut to 254 bytes; changes keep every other line as it is stored.
namespace cardex::detail {

// The value of key in section, or empty text.
QString profileString(const QString& fileName, const QString& section, const QString& key);
// The values of several keys of one section, the file read once.
QStringList profileStrings(const QString& fileName, const QString& section,
                           const QStringList& keys);

// The writers never create a file; false when it cannot be read or written.
// An existing key's value is replaced on its own line; a new key goes after
// the section's last line that is not blank; a new section goes at the end.
bool writeProfileString(const QString& fileName, const QString& section, const QString& key,
                        const QString& value);
// Removing what is not there succeeds.
bool deleteProfileKey(const QString& fileName, const QString& section, const QString& key);
bool deleteProfileSection(const QString& fileName, const QString& section);

} // namespace cardex::detail
