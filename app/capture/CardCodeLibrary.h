#pragma once

// The code reader behind readCardCode, in a module of its own
// (kelvora_cardcodes, built from capture/codes) that is loaded the first
// time a code is looked for.

#include <QImage>
#include <QString>

namespace kelvora {

class CardCodeLibrary
{
public:
    virtual ~CardCodeLibrary() = default;
    // The text of the first barcode or QR code on a grey picture
    // (Format_Grayscale8), as it stands; empty when there is none.
    virtual QString read(const QImage& grey) = 0;
};

// The module's entry point.
inline constexpr char kCardCodeEntry[] = "kelvoraCardCodeLibrary";

// The module, loaded on first use from any thread. Throws Failure when it
// cannot be loaded.
CardCodeLibrary& cardCodeLibrary();

} // namespace kelvora
