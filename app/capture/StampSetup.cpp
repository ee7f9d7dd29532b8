#include "capture/StampSetup.h"

#include "base/Numbers.h"
#include "capture/PhotoConverter.h"

#include <cmath>

namespace kelvora {

qint32 stampTransparency(qint16 photoTextTrans)
{
    // The exact product with the double nearest 2.55, which lies just below
    // it: 10 gives 25.4999… and so 25, where the product rounded to a double
    // would be 25.5 and give 26. The fused product's remainder tells on
    // which side of the half the exact product lies.
    const double percent = photoTextTrans;
    const double product = percent * 2.55;
    const double remainder = std::fma(percent, 2.55, -product);
    const double below = std::floor(product);
    if (product - below == 0.5 && remainder != 0.0)
        return qint32(remainder < 0.0 ? below : below + 1.0);
    return qint32(roundHalfEven(product));
}

void setUpStamp(PhotoConverter& c, const AppSettings& s, const QString& text)
{
    c.setStampText(text);
    c.setStampFontName(s.PhotoTextFontName);
    c.setStampFontSize(QString::number(s.PhotoTextFontSize));
    c.setStampBold(s.PhotoTextFontBold);
    c.setStampItalic(s.PhotoTextFontItalic);
    c.setStampUnderline(s.PhotoTextFontUnderline);
    c.setStampStrikethrough(s.PhotoTextFontStrikethru);
    c.setStampColor(quint32(s.PhotoTextFontColor));
    c.setStampLeft(s.PhotoTextLeft);
    c.setStampTop(s.PhotoTextTop);
    c.setStampTransparency(stampTransparency(s.PhotoTextTrans));
}

} // namespace kelvora
