/*
 * Thin entry points that hand backdrop replacement and the unevenness measure to the vision
 * library.
 */
#include "capture/Backdrop.h"

#include "capture/FaceGuide.h"
#include "capture/VisionLibrary.h"

namespace kelvora {

BackdropResult replaceBackdrop(const QImage& photo, const QRect& face, QRgb target, bool force)
{
    return visionLibrary().replaceBackdrop(photo, face, target, force);
}

double backdropUnevenness(const QImage& photo, const QRect& face)
{
    return visionLibrary().backdropUnevenness(photo, face);
}

BackdropResult replaceBackdrop(const QImage& photo, const FaceDetector& detector, QRgb target,
                               bool force)
{
    const QList<QRect> faces = detector.faces(photo);
    // The detector's first face is used; when it finds none, an empty rectangle is passed on in
    // place of a face.
    return replaceBackdrop(photo, faces.isEmpty() ? QRect() : faces.first(), target, force);
}

} // namespace kelvora
