#pragma once

#include <Qt>

namespace kelvora {

// The button codes handlers receive: 1 left, 2 right, 4 middle, 0 other.
inline int mouseButtonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

} // namespace kelvora
