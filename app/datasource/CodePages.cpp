/*
 * Maps Windows code page numbers to encoding names Qt knows, and decodes bytes with a Qt decoder
 * or, for the 936 names and names Qt cannot decode, with cardex::fromAnsi. jet3CodePage keeps a
 * declared page only when codePageEncoding gives it a name.
 */
#include "datasource/CodePages.h"

#include <cardex/CodePage.h>

namespace kelvora::db::detail {

QByteArray codePageEncoding(int codePage)
{
    switch (codePage) {
    case 65001:
        return "UTF-8";
    case 1200:
    case 1201:
    case 12000:
    case 12001:
        return {};
    default:
        break;
    }
    if (codePage <= 0)
        return {};
    const QByteArray name = "windows-" + QByteArray::number(codePage);
    // A positive page becomes windows-<n>; if QStringDecoder rejects that name, the page counts as
    // unknown and the result is empty.
    return QStringDecoder(name.constData()).isValid() ? name : QByteArray();
}

int jet3CodePage(int declaredCodePage, int sortOrder)
{
    if (!codePageEncoding(declaredCodePage).isEmpty())
        return declaredCodePage;
    // A sort order is a locale id; its language names the script.
    switch (sortOrder & 0x3FF) {
    // Example: an undeclared page with sort order 0x0C04 masks to 0x04, and the exact value 0x0C04
    // then gives 950.
    case 0x04:
        // Taiwan, Hong Kong and Macao write traditional characters.
        switch (sortOrder) {
        case 0x0404:
        case 0x0C04:
        case 0x1404:
            return 950;
        default:
            return 936;
        }
    case 0x11:
        return 932;
    case 0x12:
        return 949;
    default:
        return 936;
    }
}

CodePageDecoder::CodePageDecoder(const QByteArray& encoding)
{
    const QByteArray name = encoding.toUpper();
    // These names skip Qt so that the bytes go through cardex::fromAnsi.
    if (name == "GBK" || name == "WINDOWS-936" || name == "CP936")
        return;
    // Stateless carries no partial character from one call to the next, so each call decodes on
    // its own.
    QStringDecoder decoder(encoding.constData(), QStringConverter::Flag::Stateless);
    if (decoder.isValid())
        m_decoder.emplace(std::move(decoder));
}

QString CodePageDecoder::operator()(QByteArrayView bytes)
{
    return m_decoder ? QString(m_decoder->decode(bytes)) : cardex::fromAnsi(bytes);
}

} // namespace kelvora::db::detail
