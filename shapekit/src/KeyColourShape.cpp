/*
 * Finds runs of a key colour in a picture and cuts them out of a rectangle to give a widget shape.
 * scanKeyColourRuns() walks rows up to the outer extent and columns up to the inner one, recording
 * each horizontal run of matching pixels shifted by space. regionWithoutRuns() subtracts each run
 * as a one-pixel-high strip from an inner x outer rectangle. Counting is done in 16-bit
 * arithmetic, and leaving that range throws NumberedError with kOverflow.
 */
#include "shapekit/KeyColourShape.h"

#include "Rounding.h"

#include <limits>

namespace shapekit {

NumberedError::NumberedError(int number, const char* description)
    : std::runtime_error(description), m_number(number)
{
}

namespace {

qint16 checked16(int v)
{
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        throw NumberedError(kOverflow, "Overflow");
    return static_cast<qint16>(v);
}

} // namespace

qint32 pixelColour(const QImage& picture, int x, int y)
{
    if (!picture.valid(x, y))
        return -1;
    const QRgb p = picture.pixel(x, y);
    // Packs the colour as 0x00BBGGRR with red in the low byte; -1 for a point outside the picture
    // never equals such a packed colour.
    return qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16);
}

std::vector<Run> scanKeyColourRuns(const QImage& picture, double innerExtent, double outerExtent,
                                   qint16 space, qint32 color)
{
    const qint16 outerBound = roundHalfEven<qint16>(outerExtent);
    const qint16 innerBound = roundHalfEven<qint16>(innerExtent);
    // Scanning starts at 2 * space in both directions and every hit is stored space lower, so each
    // hole lands space up and left of its key pixel.
    const qint16 start = checked16(2 * space);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);

    std::vector<Run> runs;
    bool open = false;
    qint16 first = 0;
    qint16 last = 0;
    // A counter that reaches the top of its range overflows on its last step,
    // as an Integer loop counter does.
    for (qint16 y = start; y <= outerBound; y = checked16(y + 1)) {
        for (qint16 x = start; x <= innerBound; x = checked16(x + 1)) {
            if (pixelColour(rgb, x, y) == color) {
                last = checked16(x - space);
                if (!open) {
                    first = last;
                    open = true;
                }
            } else if (open) {
                // In a fully keyed 110 x 134 picture with space 4, x reaches 110, one past the
                // picture, where pixelColour() gives -1 and closes the row's run at last = 109 - 4
                // = 105.
                runs.push_back({double(checked16(y - space)), double(first), double(last)});
                open = false;
            }
        }
    }
    return runs;
}

QRegion regionWithoutRuns(const std::vector<Run>& runs, double innerExtent, double outerExtent)
{
    // The outline spans innerExtent columns by outerExtent rows, and each run removes cells first
    // to last of its row, inclusive.
    QRegion region(0, 0, roundHalfEven<qint32>(innerExtent), roundHalfEven<qint32>(outerExtent));
    for (const Run& run : runs) {
        const int row = roundHalfEven<qint32>(run.row);
        const int first = roundHalfEven<qint32>(run.first);
        const int last = roundHalfEven<qint32>(run.last);
        region -= QRegion(first, row, last - first + 1, 1);
    }
    return region;
}

} // namespace shapekit
