/*
 * Turns a text key into a repeating XOR byte stream and applies it to whole files. The same call
 * both enciphers and deciphers. CryptFile reads the source completely, transforms it in memory and
 * writes the target only through a save file.
 */
#include "settings/CryptFile.h"

#include <cardex/CodePage.h>

#include <QFile>
#include <QSaveFile>

#ifndef KELVORA_CONFIG_KEY_DEFAULT
#error "KELVORA_CONFIG_KEY_DEFAULT comes from the build"
#endif

namespace kelvora {

QString configurationKey()
{
    const QString env = qEnvironmentVariable("KELVORA_CONFIG_KEY");
    return env.isEmpty() ? QStringLiteral(KELVORA_CONFIG_KEY_DEFAULT) : env;
}

std::optional<QByteArray> cipherKeyStream(const QString& keyText)
{
    // The leading zero byte leaves every (n+1)th data byte unchanged, so an empty key gives a
    // stream of one zero byte and a plain copy.
    QByteArray stream(1, '\0');
    for (QChar c : keyText) {
        const QByteArray b = cardex::toAnsi(QStringView(&c, 1));
        // Refuses a character that takes two bytes or does not convert back to itself.
        if (b.size() != 1 || cardex::fromAnsi(b) != c)
            return std::nullopt;
        stream += b;
    }
    return stream;
}

void applyCipher(QByteArray& data, const QByteArray& keyStream)
{
    const qsizetype period = keyStream.size();
    char* d = data.data();
    for (qsizetype i = 0, k = 0; i < data.size(); ++i) {
        d[i] = static_cast<char>(d[i] ^ keyStream[k]);
        if (++k == period)
            k = 0;
    }
}

bool CryptFile(const QString& sourcePath, const QString& targetPath, const QString& keyText)
{
    const std::optional<QByteArray> stream = cipherKeyStream(keyText);
    if (!stream)
        return false;
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = source.readAll();
    // Closing the source before the save file opens lets source and target be the same path, as
    // in-place enciphering needs.
    source.close();
    if (data.isEmpty())
        return false;
    applyCipher(data, *stream);
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly) || target.write(data) != data.size())
        return false;
    return target.commit();
}

} // namespace kelvora
