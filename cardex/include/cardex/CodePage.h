#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "cardex/cardex_export.h"

// The code page profile files are stored in (936). Shared with the program so
// that every conversion of station files goes through one place.
namespace cardex {

// A byte sequence with no character becomes U+FFFD.
CARDEX_EXPORT QString fromAnsi(QByteArrayView bytes);
// A character the code page lacks becomes '?'.
CARDEX_EXPORT QByteArray toAnsi(QStringView text);

} // namespace cardex
