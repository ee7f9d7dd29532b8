#pragma once

#include "shapekit/KeyColourShape.h"

#include <cmath>
#include <limits>

namespace shapekit {

// Nearest integer of type T, halves to even; anything out of range overflows.
template <typename T> T roundHalfEven(double v)
{
    if (!std::isfinite(v))
        throw NumberedError(kOverflow, "Overflow");
    const double r = std::nearbyint(v); // default rounding mode: to nearest, ties to even
    if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max())
        throw NumberedError(kOverflow, "Overflow");
    return static_cast<T>(r);
}

} // namespace shapekit
