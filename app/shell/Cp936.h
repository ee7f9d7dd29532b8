#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kelvora {

// Text in the files of Windows stations: code page 936.
QByteArray toCp936(const QString& text);
// nullopt when the bytes are not valid code page 936.
std::optional<QString> fromCp936(const QByteArray& bytes);

} // namespace kelvora
