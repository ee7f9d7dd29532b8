#pragma once

// A real portrait (the one the scikit-image package installs) placed where a
// test wants its face in a camera picture. Tests skip without it.

#include <QImage>
#include <QList>
#include <QMetaType>
#include <QPainter>
#include <QPainterPath>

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

// The portrait's own head leans about this much to its left (the line
// through its eyes, in degrees).
inline constexpr double kPortraitRoll = 3.0;

// The picture turned by `degrees` about `centre`, as a head tilted there
// shows; what comes into view is the scene's grey.
inline QImage turned(const QImage& upright, QPointF centre, double degrees)
{
    QImage picture(upright.size(), QImage::Format_RGB32);
    picture.fill(QColor(150, 150, 150));
    QPainter p(&picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(centre);
    p.rotate(degrees);
    p.translate(-centre);
    p.drawImage(0, 0, upright);
    return picture;
}

// An ID photo (295 × 413) of the portrait's head and shoulders, cut out
// along a known outline and laid on a synthetic backdrop.
enum class Backdrop
{
    Plain,
    Gradient, // lighter at the top, darker at the bottom
    Creased,  // plain with dark and light folds running down
    Skin,     // about the colour of the face
    Own,      // the portrait as taken, its flag and model beside the head (no outline)
};

struct BackdropScene
{
    QImage photo;
    QImage subject; // Grayscale8: 255 where the portrait lies
};

inline BackdropScene backdropScene(Backdrop kind, const QSize& size = QSize(295, 413))
{
    static const QImage portrait(kPortrait);
    BackdropScene scene;
    if (kind == Backdrop::Own) {
        scene.photo = portrait.copy(73, 0, 300, 420)
                          .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_RGB32);
        return scene;
    }
    scene.photo = QImage(size, QImage::Format_RGB32);
    scene.photo.fill(kind == Backdrop::Skin ? QColor(205, 160, 130) : QColor(196, 204, 214));
    QPainter p(&scene.photo);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == Backdrop::Gradient) {
        QLinearGradient g(0, 0, 0, size.height());
        g.setColorAt(0, QColor(225, 228, 235));
        g.setColorAt(1, QColor(150, 158, 170));
        p.fillRect(scene.photo.rect(), g);
    }
    if (kind == Backdrop::Creased) {
        for (int i = 0; i < 5; ++i) {
            p.setPen(QPen(QColor(150, 158, 168, 140), 3 + i));
            p.drawLine(QPointF(-20 + i * 70, 0), QPointF(60 + i * 60, size.height()));
            p.setPen(QPen(QColor(235, 238, 242, 120), 2));
            p.drawLine(QPointF(-15 + i * 70, 0), QPointF(65 + i * 60, size.height()));
        }
    }
    // The outline in the portrait's pixels: head with hair, collar, body.
    QPainterPath head, collar, body;
    head.addEllipse(QPointF(226, 100), 74, 88);
    collar.addEllipse(QPointF(210, 222), 100, 75);
    body.addPolygon(QPolygonF{
        {110, 230}, {310, 230}, {360, 300}, {365, 512}, {20, 512}, {30, 300}, {110, 230}});
    QTransform place;
    const double scale = size.height() / 285.0;
    place.translate(size.width() / 2.0,
                    size.height() * 0.11 + (kFaceInPortrait.center().y() - 12) * scale);
    place.scale(scale, scale);
    place.translate(-kFaceInPortrait.center().x(), -kFaceInPortrait.center().y());
    const QPainterPath outline = place.map(head.united(collar).united(body));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setClipPath(outline);
    p.setTransform(place);
    p.drawImage(0, 0, portrait);
    p.end();
    scene.subject = QImage(size, QImage::Format_Grayscale8);
    scene.subject.fill(0);
    QPainter m(&scene.subject);
    m.fillPath(outline, Qt::white);
    return scene;
}

} // namespace kelvora::test

Q_DECLARE_METATYPE(kelvora::test::Backdrop)
