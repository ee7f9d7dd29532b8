#pragma once

// The backdrop behind the subject replaced by a standard colour: the subject
// is told apart from the backdrop by its colour against the frame's border,
// seeded by the face, and refined region by region; the edge stays soft so
// that hair does not look cut out.

#include <QImage>
#include <QRect>
#include <QString>

namespace kelvora {

class FaceDetector;

// How a replacement came out; only Replaced carries a new photo.
enum class BackdropVerdict
{
    Replaced,
    Doubtful, // the photo is given back unchanged with the reason
    NoFace,
};

struct BackdropResult
{
    BackdropVerdict verdict = BackdropVerdict::NoFace;
    QImage photo;   // the replaced photo, or the unchanged one
    QImage alpha;   // the subject's share of each pixel (Grayscale8), when replaced
    QString reason; // why the separation is doubtful
};

// How far (in Lab units) a block of the backdrop beside or above the head
// may lie from the colour plane the border gives before the backdrop counts
// as uneven: a flag or a cupboard there would keep its colour.
inline constexpr double kBackdropUnevenMax = 10.0;

// How far the backdrop beside and above the face (the detector's box, in
// the photo's coordinates) strays from one plane of colour, in the units of
// kBackdropUnevenMax; 0 without a face.
double backdropUnevenness(const QImage& photo, const QRect& face);

// Replaces the backdrop of `photo` by `target`. `face` is the face in the
// photo's coordinates (the detector's box); without one nothing is done.
// A doubtful separation (the backdrop reaching into the face, an uneven
// backdrop, or too little backdrop to go by) gives Doubtful with the unchanged photo unless `force`
// is set, when the replacement is given back all the same.
BackdropResult replaceBackdrop(const QImage& photo, const QRect& face, QRgb target,
                               bool force = false);
// The same with the face the detector finds in the photo (the largest);
// NoFace when it finds none.
BackdropResult replaceBackdrop(const QImage& photo, const FaceDetector& detector, QRgb target,
                               bool force = false);

} // namespace kelvora
