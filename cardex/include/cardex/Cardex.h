#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <stdexcept>

#include "cardex/cardex_export.h"

namespace cardex {

enum class MessageIcon
{
    Critical,
    Information
};

// Where the library's own message boxes go. The program routes them to its
// operator dialogs; without a sink they go to standard error. A message
// blocks until the sink returns.
using MessageSink =
    std::function<void(MessageIcon icon, const QString& title, const QString& text)>;

CARDEX_EXPORT void setMessageSink(MessageSink sink);

// A file that cannot be opened, read or written, or a position too large for
// its result type; the operation ends with it.
class CARDEX_EXPORT Failure : public std::runtime_error
{
public:
    explicit Failure(const QString& description);
    QString description() const { return QString::fromUtf8(what()); }
};

} // namespace cardex

// Reads and edits profile files: "[Section]" header lines and name=value key
// lines, stored as code page 936 text.
//
// ReadKeyVal, WriteKeyVal and the three deletions follow the Windows profile
// rules: names compared without regard to case and surrounding blanks, values
// trimmed. Every other operation scans the file itself: lines end at a
// carriage return, nothing is trimmed and comparisons are exact, and a key is
// found by a prefix test on its line.
//
// A missing file (also a hidden one), a missing section or key and a bad
// position are reported through the message sink and give the operation's
// empty result. Objects keep no state between calls.
//
// The operations keep their published order; do not reorder them.
class CARDEX_EXPORT cCardex
{
public:
    QString ReadKeyVal(const QString& FileName, const QString& Section, const QString& Key);
    qint32 WriteKeyVal(const QString& FileName, const QString& Section, const QString& Key,
                       const QString& KeyValue);
    qint32 DeleteSection(const QString& FileName, const QString& Section);
    qint32 DeleteKey(const QString& FileName, const QString& Section, const QString& Key);
    qint16 DeleteKeyValue(const QString& FileName, const QString& Section, const QString& Key);
    qint32 TotalSections(const QString& FileName);
    qint32 TotalKeys(const QString& FileName);
    qint32 NumKeys(const QString& FileName, const QString& Section);
    bool RenameSection(const QString& FileName, const QString& SectionName,
                       const QString& NewSectionName);
    bool RenameKey(const QString& FileName, const QString& Section, const QString& KeyName,
                   const QString& NewKeyName);
    QString GetKey(const QString& FileName, const QString& Section, qint16 KeyIndexNum);
    QString GetKey2(const QString& FileName, qint16 SectionIndexNum, qint16 KeyIndexNum);
    QString GetSection(const QString& FileName, qint16 SectionIndexNum);
    bool KeyExists(const QString& FileName, const QString& Section, const QString& Key);
    bool KeyExists2(const QString& FileName, qint16 SectionIndexNum, const QString& Key);
    // A bool in a QVariant.
    QVariant SectionExists(const QString& FileName, const QString& Section);
    qint16 GetSectionIndex(const QString& FileName, const QString& Section);
    qint16 GetKeyIndex(const QString& FileName, const QString& Section, const QString& Key);
    qint16 GetKeyIndex2(const QString& FileName, qint16 SectionIndexNum, const QString& Key);
    // ReadKeyVal of each key in turn, the file read once: one value per key.
    QStringList ReadKeyVals(const QString& FileName, const QString& Section,
                            const QStringList& Keys);
};
