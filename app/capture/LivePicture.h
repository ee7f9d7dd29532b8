#pragma once

#include <QRect>
#include <QSize>

namespace kelvora {

// Where the live picture control draws a camera picture inside itself:
// unscaled and centred, cut to the control where it is larger. The capture
// cuts from the same place, so the stored photo is what the operator saw.
inline QRect livePicturePlace(QSize control, QSize picture)
{
    return {
        QPoint((control.width() - picture.width()) / 2, (control.height() - picture.height()) / 2),
        picture};
}

} // namespace kelvora
