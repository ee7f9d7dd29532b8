#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Bytes of profile files: the code page they are stored in, and reading and
// replacing whole files.
namespace cardex::detail {

// Code page 936 to Unicode; a byte sequence with no character becomes U+FFFD.
QString fromAnsi(QByteArrayView bytes);
// Unicode to code page 936; a character the code page lacks becomes '?'.
QByteArray toAnsi(QStringView text);
// Length of the longest start of bytes, at most maxBytes long, that does not
// end in the middle of a double-byte character.
qsizetype ansiPrefixLength(QByteArrayView bytes, qsizetype maxBytes);

// An ordinary file that is not hidden.
bool isOrdinaryFile(const QString& fileName);
// Throws Failure when the file cannot be read.
QByteArray readWholeFile(const QString& fileName);
// Writes to a temporary file in the same folder and renames it over the
// original, so a failure never leaves half a file. Throws Failure.
void replaceFile(const QString& fileName, const QByteArray& content);

// Lines as a sequential text reader sees them: a line ends at a carriage
// return and a line feed right after it is skipped; a lone line feed is part
// of its line. A line end at the end of the data starts no further line.
class ReaderLines
{
public:
    explicit ReaderLines(QByteArrayView data) : m_data(data) {}
    bool next(QByteArrayView& line);

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

} // namespace cardex::detail
