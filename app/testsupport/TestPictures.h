#pragma once

#include <QImage>
#include <QSize>

namespace kelvora::test {

// A picture whose pixels tell where they lie: a pixel that turns up in the
// wrong place, even by one, has the wrong colour.
inline QImage markedPicture(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, 40 * (x / 256) + 120 * (y / 256)));
    return picture;
}

} // namespace kelvora::test
