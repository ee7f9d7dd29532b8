/*
 * Builds a light grey copy of a pixmap by remapping each pixel's grey level into 110..255 while
 * keeping its alpha.
 */
#include "ui/Greyed.h"

#include <QImage>

namespace kelvora {

QPixmap greyed(const QPixmap& source)
{
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Mid grey 128 becomes 110 + 128*145/255 = 182 in integer arithmetic.
            const int g = 110 + qGray(line[x]) * 145 / 255;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace kelvora
