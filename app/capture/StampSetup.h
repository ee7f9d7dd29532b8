#pragma once

#include "settings/AppSettings.h"

#include <QString>
#include <QtGlobal>

namespace kelvora {

class PhotoConverter;

// The stamp transparency the converter takes (0 to 255) from the setting
// PhotoTextTrans (0 to 100).
qint32 stampTransparency(qint16 photoTextTrans);

// Gives the converter the stamp of the settings with that text: font,
// colour, transparency and position. The capture and the stamp preview both
// set their stamp up here, so the preview shows what a capture will draw.
void setUpStamp(PhotoConverter& converter, const AppSettings& s, const QString& text);

} // namespace kelvora
