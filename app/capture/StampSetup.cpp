#include "capture/StampSetup.h"

#include "base/Numbers.h"
#include "capture/PhotoConverter.h"

namespace kelvora {

qint32 stampTransparency(qint16 photoTextTrans)
{
    return qint32(roundHalfEven(double(photoTextTrans) * 2.55));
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
