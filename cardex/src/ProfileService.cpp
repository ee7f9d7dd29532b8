#include "ProfileService.h"

#include "AnsiFile.h"

#include "cardex/Cardex.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace cardex::detail {
namespace {

// The value buffer holds 255 characters including its terminating NUL.
constexpr qsizetype kMaxValueBytes = 254;
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}
bool isBlank(QChar c)
{
    return c.unicode() < 0x80 && isBlank(static_cast<char>(c.unicode()));
}

// Blank bytes never occur inside a double-byte character, so trimming the
// bytes is safe; neither do "[", "=" and the quotation marks.
template <typename View> View trimmed(View s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

bool sameName(QStringView a, QStringView b)
{
    return trimmed(a).compare(trimmed(b), Qt::CaseInsensitive) == 0;
}

struct Line
{
    qsizetype begin = 0;
    qsizetype contentEnd = 0; // where the line end starts
    qsizetype end = 0;        // after the line end
};

// Walks the lines of a file; a line ends at CR LF, CR or LF.
class LineWalker
{
public:
    explicit LineWalker(QByteArrayView data) : m_data(data) {}

    bool next(Line& line)
    {
        if (m_pos >= m_data.size())
            return false;
        line.begin = m_pos;
        while (m_pos < m_data.size() && m_data[m_pos] != '\r' && m_data[m_pos] != '\n')
            ++m_pos;
        line.contentEnd = m_pos;
        if (m_pos < m_data.size()) {
            const bool crlf =
                m_data[m_pos] == '\r' && m_pos + 1 < m_data.size() && m_data[m_pos + 1] == '\n';
            m_pos += crlf ? 2 : 1;
        }
        line.end = m_pos;
        return true;
    }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

// The name of a section header line, or nothing for any other line.
std::optional<QString> headerName(QByteArrayView content)
{
    const QByteArrayView text = trimmed(content);
    if (!text.startsWith('['))
        return std::nullopt;
    const QString rest = fromAnsi(text.sliced(1));
    const qsizetype close = rest.indexOf(QLatin1Char(']'));
    return trimmed(QStringView(rest).first(close < 0 ? rest.size() : close)).toString();
}

// Where a section and one of its keys stand in a file.
struct Place
{
    std::optional<Line> header;
    std::optional<Line> key;
    qsizetype keyValueBegin = 0; // after the key line's "="
    Line lastFilled;             // the section's last line that is not blank
    qsizetype sectionEnd = 0;    // where the next section's header begins
};

// A key line of a section: its name as stored, trimmed, and where its value
// begins (after the "=").
struct KeyLine
{
    QString name;
    Line line;
    qsizetype valueBegin = 0;
};

// Every key line of the first section named section, in file order, read in
// one walk; none when there is no such section.
std::vector<KeyLine> sectionKeys(QByteArrayView data, QStringView section)
{
    std::vector<KeyLine> keys;
    LineWalker walker(data);
    Line line;
    bool inSection = false;
    while (walker.next(line)) {
        const QByteArrayView content = data.sliced(line.begin, line.contentEnd - line.begin);
        const std::optional<QString> header = headerName(content);
        if (!inSection) {
            inSection = header && sameName(*header, section);
            continue;
        }
        if (header)
            break;
        const qsizetype eq = content.indexOf('=');
        if (eq >= 0)
            keys.push_back({trimmed(QStringView(fromAnsi(content.first(eq)))).toString(), line,
                            line.begin + eq + 1});
    }
    return keys;
}

// The first section named section and, when key is given, its first key of
// that name.
Place locate(QByteArrayView data, QStringView section, std::optional<QStringView> key)
{
    Place place;
    place.sectionEnd = data.size();
    LineWalker walker(data);
    Line line;
    while (walker.next(line)) {
        const QByteArrayView content = data.sliced(line.begin, line.contentEnd - line.begin);
        const std::optional<QString> header = headerName(content);
        if (!place.header) {
            if (header && sameName(*header, section)) {
                place.header = line;
                place.lastFilled = line;
            }
            continue;
        }
        if (header) {
            place.sectionEnd = line.begin;
            break;
        }
        if (!trimmed(content).isEmpty())
            place.lastFilled = line;
        const qsizetype eq = content.indexOf('=');
        if (key && !place.key && eq >= 0 && sameName(fromAnsi(content.first(eq)), *key)) {
            place.key = line;
            place.keyValueBegin = line.begin + eq + 1;
            break; // nothing else is needed once the key is found
        }
    }
    return place;
}

std::optional<QByteArray> load(const QString& fileName)
{
    if (!isOrdinaryFile(fileName))
        return std::nullopt;
    try {
        return readWholeFile(fileName);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

bool save(const QString& fileName, const QByteArray& content)
{
    try {
        replaceFile(fileName, content);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

// A file that does not end with a line end gets one before anything follows.
void appendLine(QByteArray& data, const QByteArray& line)
{
    if (!data.isEmpty() && !data.endsWith('\r') && !data.endsWith('\n'))
        data.append(kLineEnd);
    data.append(line);
}

QByteArray keyLine(const QString& key, const QString& value)
{
    return toAnsi(key) + '=' + toAnsi(value) + kLineEnd;
}

} // namespace

namespace {

// The value a key line holds: trimmed, without one pair of enclosing
// quotation marks, cut to the value buffer and at a NUL.
QString storedValue(QByteArrayView data, const Line& keyLine, qsizetype valueBegin)
{
    QByteArrayView value = trimmed(data.sliced(valueBegin, keyLine.contentEnd - valueBegin));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    value = value.first(ansiPrefixLength(value, kMaxValueBytes));
    const qsizetype nul = value.indexOf('\0');
    if (nul >= 0)
        value = value.first(nul);
    return fromAnsi(value);
}

QString valueOf(QByteArrayView data, QStringView section, QStringView key)
{
    const Place place = locate(data, section, key);
    return place.key ? storedValue(data, *place.key, place.keyValueBegin) : QString();
}

} // namespace

QString profileString(const QString& fileName, const QString& section, const QString& key)
{
    const auto data = load(fileName);
    return data ? valueOf(*data, section, key) : QString();
}

QStringList profileStrings(const QString& fileName, const QString& section, const QStringList& keys)
{
    QStringList values(keys.size());
    const auto data = load(fileName);
    if (!data)
        return values;
    // The section is walked once, whatever the number of keys.
    const std::vector<KeyLine> stored = sectionKeys(*data, section);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QStringView key = trimmed(QStringView(keys[i]));
        const auto found = std::find_if(stored.begin(), stored.end(), [&](const KeyLine& k) {
            return QStringView(k.name).compare(key, Qt::CaseInsensitive) == 0;
        });
        if (found != stored.end())
            values[i] = storedValue(*data, found->line, found->valueBegin);
    }
    return values;
}

bool writeProfileString(const QString& fileName, const QString& section, const QString& key,
                        const QString& value)
{
    auto data = load(fileName);
    if (!data)
        return false;
    const Place place = locate(*data, section, QStringView(key));
    if (!place.header) {
        appendLine(*data,
                   toAnsi(QString(QLatin1Char('[') + section + QLatin1Char(']'))) + kLineEnd);
        data->append(keyLine(key, value));
    } else if (place.key) {
        data->replace(place.keyValueBegin, place.key->contentEnd - place.keyValueBegin,
                      toAnsi(value));
    } else if (place.lastFilled.end == place.lastFilled.contentEnd) {
        appendLine(*data, keyLine(key, value)); // the file's last line, without line end
    } else {
        data->insert(place.lastFilled.end, keyLine(key, value));
    }
    return save(fileName, *data);
}

bool deleteProfileKey(const QString& fileName, const QString& section, const QString& key)
{
    auto data = load(fileName);
    if (!data)
        return false;
    const Place place = locate(*data, section, QStringView(key));
    if (!place.key)
        return true;
    data->remove(place.key->begin, place.key->end - place.key->begin);
    return save(fileName, *data);
}

bool deleteProfileSection(const QString& fileName, const QString& section)
{
    auto data = load(fileName);
    if (!data)
        return false;
    const Place place = locate(*data, section, std::nullopt);
    if (!place.header)
        return true;
    data->remove(place.header->begin, place.sectionEnd - place.header->begin);
    return save(fileName, *data);
}

} // namespace cardex::detail
