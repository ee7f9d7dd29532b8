#pragma once

// The pieces of the computer-vision module, behind its entry point.

#include "capture/VisionLibrary.h"

namespace kelvora::vision {

// replaceBackdrop with the face given.
BackdropResult cutOutBackdrop(const QImage& photo, const QRect& face, QRgb target, bool force);
// backdropUnevenness.
double measureUnevenness(const QImage& photo, const QRect& face);
// landmarkModel.
std::unique_ptr<VisionLibrary::EyeModel> landmarkEyes(const QString& path);

} // namespace kelvora::vision
