#pragma once

// Internal: the code pages the text of Access 97 and dBASE files is stored in.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <optional>

namespace kelvora::db::detail {

// The encoding name of a Windows code page ("windows-1252", "UTF-8" for
// 65001); empty when the page is unknown or holds no single- or double-byte
// text (the UTF-16 and UTF-32 pages).
QByteArray codePageEncoding(int codePage);

// The code page the text of a Jet 3 (Access 97) file is stored in, from its
// header: the page it declares, else the one a Chinese, Japanese or Korean
// sort order implies, else 936, the stations' own.
int jet3CodePage(int declaredCodePage, int sortOrder);

// Decodes text stored in one code page, each text on its own (a half
// character at the end of one never reaches the next). Code page 936 goes
// through the stations' own conversion.
class CodePageDecoder
{
public:
    // An encoding name; code page 936 when it names none known here.
    explicit CodePageDecoder(const QByteArray& encoding);
    QString operator()(QByteArrayView bytes);

private:
    std::optional<QStringDecoder> m_decoder; // none for code page 936
};

} // namespace kelvora::db::detail
