#pragma once

#include <QImage>
#include <QRegion>
#include <QtGlobal>

#include <stdexcept>
#include <vector>

#include "shapekit/shapekit_export.h"

namespace shapekit {

// A failure with the number and description the library reports for it
// (6 = overflow, 11 = division by zero, 13 = type mismatch).
class SHAPEKIT_EXPORT NumberedError : public std::runtime_error
{
public:
    NumberedError(int number, const char* description);
    int number() const { return m_number; }

private:
    int m_number;
};

inline constexpr int kOverflow = 6;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;

// One horizontal strip of key-coloured pixels, already shifted up and left by
// the scan's space.
struct Run
{
    double row;
    double first;
    double last;
};

// Colour of a pixel as 0x00BBGGRR; -1 outside the picture.
SHAPEKIT_EXPORT qint32 pixelColour(const QImage& picture, int x, int y);

// Collects the runs of pixels carrying `color`, rows from 2*space to the outer
// extent and columns from 2*space to the inner extent, both bounds included.
// The run flag carries over from one row to the next. The arithmetic is 16-bit
// and an overflow throws NumberedError(kOverflow).
SHAPEKIT_EXPORT std::vector<Run> scanKeyColourRuns(const QImage& picture, double innerExtent,
                                                   double outerExtent, qint16 space, qint32 color);

// The rectangle (0, 0, inner extent, outer extent) with every run cut out.
SHAPEKIT_EXPORT QRegion regionWithoutRuns(const std::vector<Run>& runs, double innerExtent,
                                          double outerExtent);

} // namespace shapekit
