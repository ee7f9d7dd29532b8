#pragma once

// A real portrait (the one the scikit-image package installs) placed where a
// test wants its face in a camera picture. Tests skip without it.

#include <QImage>
#include <QList>
#include <QPainter>

namespace kelvora::test {

inline const QString kPortrait =
    QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png");
// Where the face lies in the portrait as the detector boxes it.
inline const QRectF kFaceInPortrait(174, 66, 99, 99);
inline const QSize kCamera(640, 480);

struct Placed
{
    QPointF centre; // the face box's centre in the picture
    double box;     // its side
};

// The picture the camera shows: grey, with the portrait drawn so that its
// face box lands at each place asked for.
inline QImage scene(const QList<Placed>& faces, double light = 1.0)
{
    static const QImage portrait(kPortrait);
    QImage picture(kCamera, QImage::Format_RGB32);
    picture.fill(QColor(150, 150, 150));
    QPainter p(&picture);
    for (const Placed& f : faces) {
        const double s = f.box / kFaceInPortrait.width();
        const QPointF origin = f.centre - kFaceInPortrait.center() * s;
        // Side by side, each portrait keeps to its own strip.
        p.setClipRect(QRectF(f.centre.x() - 0.8 * f.box, 0, 1.6 * f.box, picture.height()));
        p.drawImage(QRectF(origin, QSizeF(portrait.size()) * s), portrait);
    }
    if (light < 1.0)
        p.fillRect(picture.rect(), QColor(0, 0, 0, qRound((1.0 - light) * 255)));
    return picture;
}

} // namespace kelvora::test
