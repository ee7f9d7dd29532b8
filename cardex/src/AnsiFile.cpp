/*
 * Converts text to and from code page 936 and supplies the file helpers the profile operations are
 * built on: a test for an ordinary file, a whole-file read, a whole-file replacement and a reader
 * that splits lines at carriage returns. Each conversion uses one stateless converter per
 * direction and thread, built on first use. Each conversion appends a line feed so a trailing half
 * character is settled within the call, then chops that line feed off the result. Open, read,
 * write and converter failures are thrown as Failure.
 */
#include "AnsiFile.h"

#include "cardex/Cardex.h"
#include "cardex/CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace cardex::detail {
namespace {

constexpr const char* kCodePage = "windows-936";

// The converters keep a half character at the end of the input for the next
// call, or drop it. A line feed after the input ends every sequence, so the
// converter itself turns a dangling half into its replacement.
template <typename Converter> Converter& converter()
{
    // Stateless means no half character is carried from one call into the next, so calls on the
    // same thread cannot affect each other.
    thread_local Converter c(kCodePage, QStringConverter::Flag::Stateless);
    if (!c.isValid())
        throw Failure(QStringLiteral("Code page 936 is not available."));
    return c;
}

bool isLeadByte(char c)
{
    const auto b = static_cast<unsigned char>(c);
    // A byte from 0x81 to 0xFE starts a two-byte character in this code page; any other byte
    // stands alone.
    return b >= 0x81 && b <= 0xFE;
}

} // namespace

QString fromAnsi(QByteArrayView bytes)
{
    // The code page's single bytes below 0x80 are ASCII.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    // Reached only when some byte is 0x80 or above, so pure ASCII never pays for the copy or the
    // decoder.
    QByteArray terminated;
    terminated.reserve(bytes.size() + 1);
    terminated.append(bytes).append('\n');
    QString text = converter<QStringDecoder>().decode(terminated);
    text.chop(1);
    return text;
}

QByteArray toAnsi(QStringView text)
{
    QString terminated;
    terminated.reserve(text.size() + 1);
    terminated.append(text).append(QLatin1Char('\n'));
    QByteArray bytes = converter<QStringEncoder>().encode(terminated);
    bytes.chop(1);
    return bytes;
}

// Gives the longest prefix within maxBytes that does not split a two-byte character. For example,
// bytes 'A', 0xB0, 0xA1 with maxBytes 2: 'A' makes i 1, then the pair would reach 3, so the result
// is 1. A lead byte in the last position counts as a single byte.
qsizetype ansiPrefixLength(QByteArrayView bytes, qsizetype maxBytes)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype step = isLeadByte(bytes[i]) && i + 1 < bytes.size() ? 2 : 1;
        if (i + step > maxBytes)
            break;
        i += step;
    }
    return i;
}

bool isOrdinaryFile(const QString& fileName)
{
    // An empty name is turned away before QFileInfo sees it; hidden files count as absent, as for
    // any other missing file.
    if (fileName.isEmpty())
        return false;
    const QFileInfo info(fileName);
    return info.isFile() && !info.isHidden();
}

QByteArray readWholeFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(file.errorString());
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(file.errorString());
    return data;
}

void replaceFile(const QString& fileName, const QByteArray& content)
{
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves the old content in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw Failure(file.errorString());
}

bool ReaderLines::next(QByteArrayView& line)
{
    if (m_pos >= m_data.size())
        return false;
    // Only a carriage return ends a line, and a line feed right after it is skipped. "a\r\nb"
    // gives "a" and then "b"; a lone line feed stays inside the line. A final carriage return
    // yields no extra empty line.
    const qsizetype cr = m_data.indexOf('\r', m_pos);
    const qsizetype end = cr < 0 ? m_data.size() : cr;
    line = m_data.sliced(m_pos, end - m_pos);
    m_pos = end + 1;
    if (m_pos < m_data.size() && m_data[m_pos] == '\n')
        ++m_pos;
    return true;
}

} // namespace cardex::detail

namespace cardex {

QString fromAnsi(QByteArrayView bytes)
{
    return detail::fromAnsi(bytes);
}

QByteArray toAnsi(QStringView text)
{
    return detail::toAnsi(text);
}

} // namespace cardex
