/*
 * Converts between QString and GBK bytes with Qt's codecs; failed decoding yields nullopt rather
 * than replacement characters.
 */
#include "Cp936.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace kelvora {

QByteArray toCp936(const QString& text)
{
    QStringEncoder enc("GBK");
    return enc.encode(text);
}

std::optional<QString> fromCp936(const QByteArray& bytes)
{
    QStringDecoder dec("GBK");
    QString s = dec.decode(bytes);
    if (dec.hasError())
        return std::nullopt;
    return s;
}

} // namespace kelvora
