#pragma once

#include <BitMatrix.h>
#include <MultiFormatWriter.h>

#include <QImage>
#include <QPainter>
#include <QString>

namespace kelvora::test {

// A camera's picture of a card held up to it: the code, written by the same
// library that reads it, black on the white card in a grey room. Linear
// codes are drawn a fifth as tall as wide.
inline QImage cardPicture(const QString& code,
                          ZXing::BarcodeFormat format = ZXing::BarcodeFormat::QRCode,
                          QSize size = QSize(640, 480))
{
    const ZXing::BitMatrix bits =
        ZXing::MultiFormatWriter(format).setMargin(0).encode(code.toStdString(), 0, 0);
    const int module = 4;
    const int w = bits.width() * module;
    const int h = bits.height() > 1 ? bits.height() * module : w / 5;
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(120, 120, 120));
    QPainter p(&picture);
    const QRect card((size.width() - w) / 2 - 24, (size.height() - h) / 2 - 24, w + 48, h + 48);
    p.fillRect(card, Qt::white);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < bits.width(); ++x)
            if (bits.get(x, bits.height() > 1 ? y / module : 0))
                p.fillRect(card.left() + 24 + x * module, card.top() + 24 + y, module, 1,
                           Qt::black);
    return picture;
}

} // namespace kelvora::test
