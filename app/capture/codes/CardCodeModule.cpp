/*
 * Exposes a ZXing reader of card codes through one exported C function, which hands out a single
 * shared reader that turns an 8-bit grey image into the decoded text.
 */
#include "capture/CardCodeLibrary.h"

// The reader's texts as UTF-8.
#define ZX_USE_UTF8 1
#include <ReadBarcode.h>

namespace kelvora {
namespace {

class ZXingCodes final : public CardCodeLibrary
{
public:
    QString read(const QImage& grey) override
    {
        const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(),
                                    ZXing::ImageFormat::Lum, int(grey.bytesPerLine()));
        const ZXing::Result result = ZXing::ReadBarcode(view);
        // An image with no valid code gives an empty string.
        return result.isValid() ? QString::fromStdString(result.text()) : QString();
    }
};

} // namespace
} // namespace kelvora

// The same function-local static reader comes back on every call; the caller does not own it.
extern "C" Q_DECL_EXPORT kelvora::CardCodeLibrary* kelvoraCardCodeLibrary()
{
    static kelvora::ZXingCodes codes;
    return &codes;
}
