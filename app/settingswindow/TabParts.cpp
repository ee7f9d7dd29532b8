/*
 * Draws the database icon the settings tabs share and builds the pairs of overlapping labels that
 * show a picture in colour or in grey.
 */
#include "settingswindow/TabParts.h"

#include "ui/FormControls.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace kelvora {

QPixmap databaseIcon()
{
    // A transparent 32 × 32 canvas; the drum is a filled side path, a lighter filled top ellipse,
    // then two unfilled lower arcs drawn after the brush is cleared so they show only as bands.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 1.5));
    p.setBrush(QColor(0x4a, 0x90, 0xd9));
    QPainterPath body;
    body.moveTo(5, 8);
    body.lineTo(5, 25);
    body.arcTo(QRectF(5, 21, 22, 8), 180, 180);
    body.lineTo(27, 8);
    p.drawPath(body);
    p.setBrush(QColor(0x9c, 0xc8, 0xf2));
    p.drawEllipse(QRectF(5, 4, 22, 8));
    p.setBrush(Qt::NoBrush);
    // QPainter::drawArc takes angles in sixteenths of a degree (QPainterPath::arcTo above takes
    // plain degrees), so 180 * 16 starts at the left edge and sweeps the lower half.
    p.drawArc(QRectF(5, 11, 22, 8), 180 * 16, 180 * 16);
    p.drawArc(QRectF(5, 16, 22, 8), 180 * 16, 180 * 16);
    return pm;
}

void setPair(QLabel* pair[2], const QPixmap& colour, QWidget* parent, const QRect& where,
             const char* name)
{
    pair[0] = new QLabel(parent);
    pair[1] = new QLabel(parent);
    pair[0]->setPixmap(colour);
    pair[1]->setPixmap(greyed(colour));
    for (int i = 0; i < 2; ++i) {
        pair[i]->setGeometry(where);
        pair[i]->setObjectName(QLatin1String(name) +
                               (i == 0 ? QLatin1String("Colour") : QLatin1String("Grey")));
    }
    // Both labels share one rectangle, so showing one and hiding the other swaps them in place;
    // only the colour one is visible at first.
    pair[1]->hide();
}

} // namespace kelvora
