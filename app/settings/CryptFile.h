#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kelvora {

// The repeating-key XOR cipher of the configuration and of profiles: the key
// stream is a zero byte followed by the key's code page 936 bytes, repeated
// with period n + 1. Enciphering and deciphering are the same call.

// The key's stream, or nullopt when a key character is not a single byte.
std::optional<QByteArray> cipherKeyStream(const QString& keyText);
// Applies the stream to data in place.
void applyCipher(QByteArray& data, const QByteArray& keyStream);

// Reads SourcePath, applies the cipher and writes TargetPath. False for an
// empty or unreadable source, a double-byte key character (nothing is
// written) or a target that cannot be written (an earlier target stays whole).
bool CryptFile(const QString& sourcePath, const QString& targetPath, const QString& keyText);

// The key that enciphers the system configuration. It comes from the build
// (KELVORA_CONFIG_KEY) and may be overridden by the environment variable of
// the same name; it is never shown or logged.
QString configurationKey();

} // namespace kelvora
