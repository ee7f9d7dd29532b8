/*
 * Implements the cCardex operations over profile files in two styles that can disagree. Existence
 * checks, counts and positional lookups scan the raw lines through Scan, which decodes each line
 * from code page 936 and compares it exactly, with case and blanks as stored. Reading, writing and
 * deleting values go through the detail profile functions, which ignore case and surrounding
 * blanks. A public operation first checks the file, then the section and key with the scanning
 * rules; a failed check shows one message through the sink and returns an empty result. Each scan
 * rereads the whole file, and a read failure or a position beyond qint16 throws Failure.
 */
#include "cardex/Cardex.h"

#include "AnsiFile.h"
#include "ProfileService.h"

#include <QtGlobal>

#include <limits>

namespace cardex {
namespace {

// A function-local static, so the sink exists on first use; setMessageSink assigns to this same
// object, and an empty sink tests false in show.
MessageSink& sink()
{
    static MessageSink s;
    return s;
}

void show(MessageIcon icon, const QString& title, const QString& text)
{
    // The program shows them in its own boxes; without a sink they go to
    // standard error, so the library needs no windows.
    if (sink())
        sink()(icon, title, text);
    else
        qWarning("%s: %s", qPrintable(title), qPrintable(text));
}

// Appended to every section and key message; the leading CR LF puts it on a line of its own.
const QString kCheckSpelling =
    QStringLiteral("\r\nVerify spelling and capitilization is correct.  Case-sensative.");

// Shows the file message when the file is not there.
bool fileFound(const QString& fileName)
{
    // Hidden files, folders, named pipes and an empty name all fail this test, so every operation
    // reports them as not found and never opens them.
    if (detail::isOrdinaryFile(fileName))
        return true;
    show(MessageIcon::Critical, QStringLiteral("File Not Found"),
         fileName + QStringLiteral(" not found."));
    return false;
}

void sectionMissing(const QString& section, const char* operation)
{
    // For section "a" and operation "NumKeys" the text is "Section, a, Not Found. ~(NumKeys)"
    // followed by the spelling line.
    show(MessageIcon::Information, QStringLiteral("Section Not Found."),
         QStringLiteral("Section, ") + section + QStringLiteral(", Not Found. ~(") +
             QLatin1String(operation) + QLatin1Char(')') + kCheckSpelling);
}

void keyMissing(const QString& key, const char* operation)
{
    show(MessageIcon::Information, QStringLiteral("Key Not Found."),
         QStringLiteral("Key, ") + key + QStringLiteral(", Not Found. ~(") +
             QLatin1String(operation) + QLatin1Char(')') + kCheckSpelling);
}

void badIndex(qint16 index, const char* text)
{
    // The passed text starts with ", ", so the number leads: index 2 gives "2, not a valid Key
    // Index Number. ~(GetKey)".
    show(MessageIcon::Information, QStringLiteral("Invalid Index Number."),
         QString::number(index) + QLatin1String(text));
}

bool isKeyLine(const QString& line)
{
    // Any "=" anywhere makes a key line, so "; a=b" counts as a key and "[a=b]" is both a key line
    // and a section line.
    return line.contains(QLatin1Char('='));
}

bool isSectionLine(const QString& line)
{
    // No trimming: "[T] " with a trailing blank and "  [A]" are not headers, while "[]" is one
    // with an empty name.
    return line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'));
}

QString headerLine(const QString& section)
{
    // Compared against untrimmed lines with ==, so "S" matches only the exact line "[S]".
    return QLatin1Char('[') + section + QLatin1Char(']');
}

// The name before the first "=", untrimmed.
QString keyName(const QString& line)
{
    // Callers pass only lines for which isKeyLine held, so indexOf is at least 0; "  Lead=1" gives
    // "  Lead".
    return line.first(line.indexOf(QLatin1Char('=')));
}

qint16 toIndex(qint32 n)
{
    // Positions are counted in qint32; 32767 still fits, 32768 throws, and -1 (not found) passes
    // through.
    if (n > std::numeric_limits<qint16>::max())
        throw Failure(QStringLiteral("Overflow"));
    return static_cast<qint16>(n);
}

// The file's lines in order, untrimmed, decoded one at a time.
class Scan
{
public:
    // m_lines views the bytes held in m_data, so m_data must be declared, and thus built, first;
    // readWholeFile throws Failure when the file cannot be read.
    explicit Scan(const QString& fileName)
        : m_data(detail::readWholeFile(fileName)), m_lines(m_data)
    {
    }

    bool next(QString& line)
    {
        QByteArrayView bytes;
        if (!m_lines.next(bytes))
            return false;
        line = detail::fromAnsi(bytes);
        return true;
    }

    // Moves past the first line equal to header; false at the end of the file.
    bool skipPast(const QString& header)
    {
        QString line;
        while (next(line))
            if (line == header)
                return true;
        return false;
    }

    // Moves past the section header with this position; false at the end.
    bool skipPastSection(qint16 index)
    {
        // A negative index would never be reached by the count below, so it ends the scan at once;
        // n starts at -1 so the first header makes it 0.
        if (index < 0)
            return false;
        qint32 n = -1;
        QString line;
        while (next(line))
            if (isSectionLine(line) && ++n == index)
                return true;
        return false;
    }

    // The rest of the current section, key lines first: a prefix of a key line
    // matches even when that line also looks like a section header.
    bool keyFollows(const QString& key)
    {
        // The match is a plain prefix with no "=" boundary: "Save" finds "SaveFormat=JPG", "z="
        // finds "z=3", and an empty key finds any key line, while "Lead" misses "  Lead=1".
        QString line;
        while (next(line)) {
            if (isKeyLine(line)) {
                if (line.startsWith(key))
                    return true;
            } else if (isSectionLine(line)) {
                return false;
            }
        }
        return false;
    }

    // The next key line of the current section, or false at its end.
    bool nextKey(QString& line)
    {
        while (next(line)) {
            // The header test comes first here, so a "[a=b]" line ends the section for counting,
            // unlike in keyFollows; blank and comment lines without "=" are skipped.
            if (isSectionLine(line))
                return false;
            if (isKeyLine(line))
                return true;
        }
        return false;
    }

private:
    QByteArray m_data;
    detail::ReaderLines m_lines;
};

bool sectionFound(const QString& fileName, const QString& section)
{
    if (!fileFound(fileName))
        return false;
    // skipPast stops at the first exact header, so a section stored as "[usersetinfo]" is not
    // found under "USERSETINFO".
    return Scan(fileName).skipPast(headerLine(section));
}

// File check, then section check with the message for operation.
bool fileAndSection(const QString& fileName, const QString& section, const char* operation)
{
    if (!fileFound(fileName))
        return false;
    // sectionFound repeats the file check, which passes without a message because the file was
    // just found.
    if (sectionFound(fileName, section))
        return true;
    sectionMissing(section, operation);
    return false;
}

// File, section and key checks of the operations that change a key.
bool keyToChange(cCardex& cdx, const QString& fileName, const QString& section, const QString& key,
                 const char* operation)
{
    if (!fileAndSection(fileName, section, operation))
        return false;
    // KeyExists reruns the file and section checks, which pass silently here; its prefix test can
    // pass for a key the profile rules then do not find, so the change may alter nothing.
    if (cdx.KeyExists(fileName, section, key))
        return true;
    keyMissing(key, operation);
    return false;
}

qint32 countLines(const QString& fileName, bool (*counts)(const QString&))
{
    // A missing file shows its message and counts as 0; lines before any header are counted too.
    if (!fileFound(fileName))
        return 0;
    Scan scan(fileName);
    qint32 n = 0;
    QString line;
    while (scan.next(line))
        n += counts(line) ? 1 : 0;
    return n;
}

// The name of the key at a position in the section after the scan's place.
QString keyAt(Scan& scan, qint16 index)
{
    QString line;
    // Only key lines advance n, so blank and comment lines do not shift positions; an index past
    // the section or below zero gives empty text, and the name comes back untrimmed.
    for (qint32 n = 0; scan.nextKey(line); ++n)
        if (n == index)
            return keyName(line);
    return {};
}

// The position of the first key line starting with key after the scan's place.
qint16 keyIndexIn(Scan& scan, const QString& key)
{
    QString line;
    // The first key line with the prefix wins, so "Photo" gives the position of
    // "PhotoWidthDPIMax"; toIndex may throw past 32767.
    for (qint32 n = 0; scan.nextKey(line); ++n)
        if (line.startsWith(key))
            return toIndex(n);
    return -1;
}

} // namespace

void setMessageSink(MessageSink s)
{
    // An empty sink sends later messages to qWarning.
    sink() = std::move(s);
}

// The description is stored as UTF-8 in std::string for what().
Failure::Failure(const QString& description) : std::runtime_error(description.toStdString()) {}

} // namespace cardex

using namespace cardex;

QString cCardex::ReadKeyVal(const QString& FileName, const QString& Section, const QString& Key)
{
    // Only the file is checked: a missing section or key gives empty text without a message, and
    // names match without regard to case.
    if (!fileFound(FileName))
        return {};
    return detail::profileString(FileName, Section, Key);
}

QStringList cCardex::ReadKeyVals(const QString& FileName, const QString& Section,
                                 const QStringList& Keys)
{
    // One empty string per requested key, so callers can index the result like Keys.
    if (!fileFound(FileName))
        return QStringList(Keys.size());
    return detail::profileStrings(FileName, Section, Keys);
}

qint32 cCardex::WriteKeyVal(const QString& FileName, const QString& Section, const QString& Key,
                            const QString& KeyValue)
{
    // No section check, because writing adds a missing section or key; 1 on success, 0 when the
    // file cannot be read or replaced.
    if (!fileFound(FileName))
        return 0;
    return detail::writeProfileString(FileName, Section, Key, KeyValue) ? 1 : 0;
}

qint32 cCardex::DeleteSection(const QString& FileName, const QString& Section)
{
    // The check is exact, but removal takes the first section matching without regard to case, so
    // checking "b" can remove an earlier "[B]".
    if (!fileAndSection(FileName, Section, "DeleteSection"))
        return 0;
    return detail::deleteProfileSection(FileName, Section) ? 1 : 0;
}

qint32 cCardex::DeleteKey(const QString& FileName, const QString& Section, const QString& Key)
{
    if (!keyToChange(*this, FileName, Section, Key, "DeleteKey"))
        return 0;
    return detail::deleteProfileKey(FileName, Section, Key) ? 1 : 0;
}

qint16 cCardex::DeleteKeyValue(const QString& FileName, const QString& Section, const QString& Key)
{
    if (!keyToChange(*this, FileName, Section, Key, "DeleteKeyValue"))
        return 0;
    // Writes an empty value, so the line stays as "x=" and the key still exists.
    return detail::writeProfileString(FileName, Section, Key, QString()) ? 1 : 0;
}

qint32 cCardex::TotalSections(const QString& FileName)
{
    return countLines(FileName, isSectionLine);
}

qint32 cCardex::TotalKeys(const QString& FileName)
{
    return countLines(FileName, isKeyLine);
}

qint32 cCardex::NumKeys(const QString& FileName, const QString& Section)
{
    if (!fileAndSection(FileName, Section, "NumKeys"))
        return 0;
    Scan scan(FileName);
    // fileAndSection already scanned once; this second scan counts key lines from the first exact
    // header to the next header.
    if (!scan.skipPast(headerLine(Section)))
        return 0;
    qint32 n = 0;
    QString line;
    while (scan.nextKey(line))
        ++n;
    return n;
}

bool cCardex::RenameSection(const QString& FileName, const QString& SectionName,
                            const QString& NewSectionName)
{
    if (!fileAndSection(FileName, SectionName, "RenameSection"))
        return false;
    // The duplicate test is exact: "b" may replace "A" beside an existing "[B]", while renaming to
    // the same name is refused.
    if (sectionFound(FileName, NewSectionName)) {
        show(MessageIcon::Information, QStringLiteral("Duplicate Section"),
             NewSectionName + QStringLiteral(" allready exists.  ~(RenameSection)"));
        return false;
    }
    // Lines keep their stored bytes; only their text is compared.
    const QByteArray data = detail::readWholeFile(FileName);
    const QString header = headerLine(SectionName);
    detail::ReaderLines lines(data);
    QByteArray before;
    QByteArray after;
    bool found = false;
    QByteArrayView line;
    while (lines.next(line)) {
        // Only the first exact header is replaced; later headers of the same name stay as they
        // are.
        if (!found && detail::fromAnsi(line) == header) {
            found = true;
            continue;
        }
        // A line joins its part with a line end, unless the part is still
        // empty: then it takes the part's place, so leading blank lines go.
        QByteArray& part = found ? after : before;
        if (!part.isEmpty())
            part.append("\r\n");
        part.append(line);
    }
    // Every line end becomes CR LF, a lone LF stays inside its line, and the output always ends
    // with CR LF: "[B]\r\nz=3\r\n[A]" becomes "[B]\r\nz=3\r\n[C]\r\n\r\n" because the part after
    // is empty.
    QByteArray out;
    if (!before.isEmpty())
        out.append(before).append("\r\n");
    // Characters of the new name that code page 936 lacks are written as '?'.
    out.append(detail::toAnsi(headerLine(NewSectionName))).append("\r\n");
    out.append(after).append("\r\n");
    detail::replaceFile(FileName, out);
    return true;
}

bool cCardex::RenameKey(const QString& FileName, const QString& Section, const QString& KeyName,
                        const QString& NewKeyName)
{
    if (!keyToChange(*this, FileName, Section, KeyName, "RenameKey"))
        return false;
    if (KeyExists(FileName, Section, NewKeyName)) {
        show(MessageIcon::Information, QStringLiteral("Duplicate Key."),
             NewKeyName + QStringLiteral(" allready exists in the section, ") + Section +
                 QStringLiteral(".  ~(RenameKey)"));
        return false;
    }
    // The value comes back trimmed, without enclosing quotation marks and cut to 254 bytes, and
    // the rewritten key goes after the section's last line that is not blank, so it moves: x="1"
    // becomes w=1 at the section's end.
    const QString value = ReadKeyVal(FileName, Section, KeyName);
    if (DeleteKey(FileName, Section, KeyName) == 0)
        return false;
    return WriteKeyVal(FileName, Section, NewKeyName, value) != 0;
}

QString cCardex::GetKey(const QString& FileName, const QString& Section, qint16 KeyIndexNum)
{
    if (!fileAndSection(FileName, Section, "GetKey"))
        return {};
    // Only the upper bound is checked; a negative index passes and keyAt returns empty text
    // without a message.
    if (KeyIndexNum > NumKeys(FileName, Section) - 1) {
        badIndex(KeyIndexNum, ", not a valid Key Index Number. ~(GetKey)");
        return {};
    }
    Scan scan(FileName);
    if (!scan.skipPast(headerLine(Section)))
        return {};
    return keyAt(scan, KeyIndexNum);
}

QString cCardex::GetKey2(const QString& FileName, qint16 SectionIndexNum, qint16 KeyIndexNum)
{
    if (!fileFound(FileName))
        return {};
    if (SectionIndexNum > TotalSections(FileName) - 1) {
        badIndex(SectionIndexNum, ", not a valid Section Index Number. ~(GetKey2)");
        return {};
    }
    // The key count comes from the section's name, so it counts under the first header of that
    // name.
    if (KeyIndexNum > NumKeys(FileName, GetSection(FileName, SectionIndexNum)) - 1) {
        badIndex(KeyIndexNum, ", not a valid Key Index Number. ~(GetKey2)");
        return {};
    }
    Scan scan(FileName);
    if (!scan.skipPastSection(SectionIndexNum))
        return {};
    return keyAt(scan, KeyIndexNum);
}

QString cCardex::GetSection(const QString& FileName, qint16 SectionIndexNum)
{
    if (!fileFound(FileName))
        return {};
    if (SectionIndexNum > TotalSections(FileName) - 1) {
        badIndex(SectionIndexNum, ", not a valid Section Index Number. ~(GetSection)");
        return {};
    }
    // A negative index passes the upper-bound check above and gives empty text without a message.
    if (SectionIndexNum < 0)
        return {};
    Scan scan(FileName);
    qint32 n = -1;
    QString line;
    while (scan.next(line))
        if (isSectionLine(line) && ++n == SectionIndexNum)
            return line.sliced(1, line.size() - 2);
    return {};
}

bool cCardex::KeyExists(const QString& FileName, const QString& Section, const QString& Key)
{
    if (!fileAndSection(FileName, Section, "KeyExists"))
        return false;
    Scan scan(FileName);
    return scan.skipPast(headerLine(Section)) && scan.keyFollows(Key);
}

bool cCardex::KeyExists2(const QString& FileName, qint16 SectionIndexNum, const QString& Key)
{
    if (!fileFound(FileName))
        return false;
    if (SectionIndexNum > TotalSections(FileName) - 1) {
        badIndex(SectionIndexNum, ", not a valid Section Index Number. ~(KeyExists2)");
        return false;
    }
    Scan scan(FileName);
    // A negative index makes skipPastSection fail at once, so the result is false without a
    // message.
    return scan.skipPastSection(SectionIndexNum) && scan.keyFollows(Key);
}

QVariant cCardex::SectionExists(const QString& FileName, const QString& Section)
{
    // Only the file message can appear; a missing section gives false silently.
    return QVariant(sectionFound(FileName, Section));
}

qint16 cCardex::GetSectionIndex(const QString& FileName, const QString& Section)
{
    if (!fileAndSection(FileName, Section, "GetSectionIndex"))
        return -1;
    const QString header = headerLine(Section);
    Scan scan(FileName);
    qint32 n = -1;
    qint32 found = -1;
    QString line;
    // The scan runs to the end, so the last exact header of the name gives the position: "[S]" at
    // 0 and 2 yields 2.
    while (scan.next(line)) {
        if (isSectionLine(line)) {
            ++n;
            if (line == header)
                found = n;
        }
    }
    return toIndex(found);
}

qint16 cCardex::GetKeyIndex(const QString& FileName, const QString& Section, const QString& Key)
{
    if (!fileAndSection(FileName, Section, "GetKeyIndex"))
        return -1;
    // KeyExists repeats the file and section checks; only the key message can come from here.
    if (!KeyExists(FileName, Section, Key)) {
        keyMissing(Key, "GetKetIndex");
        return -1;
    }
    Scan scan(FileName);
    if (!scan.skipPast(headerLine(Section)))
        return -1;
    return keyIndexIn(scan, Key);
}

qint16 cCardex::GetKeyIndex2(const QString& FileName, qint16 SectionIndexNum, const QString& Key)
{
    if (!fileFound(FileName))
        return -1;
    if (SectionIndexNum > TotalSections(FileName) - 1) {
        badIndex(SectionIndexNum, ", not a valid Section Index Number. ~(GetKeyIndex2)");
        return -1;
    }
    // The index is turned into a name, so the key is checked under the first header of that name
    // and then looked up at the header with this position.
    if (!KeyExists(FileName, GetSection(FileName, SectionIndexNum), Key)) {
        keyMissing(Key, "GetKetIndex2");
        return -1;
    }
    Scan scan(FileName);
    if (!scan.skipPastSection(SectionIndexNum))
        return -1;
    return keyIndexIn(scan, Key);
}
