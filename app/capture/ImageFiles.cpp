/*
 * Writes and reads picture files: bitmaps are encoded by hand as 24-bit bottom-up rows, JPEG goes
 * through Qt's writer, and GIF goes through toPalette and then the encoder of a library loaded by
 * featureLibrary. toPalette keeps a picture's own colours when there are at most 256; otherwise it
 * builds a median-cut palette from a 5-bit-per-channel histogram and maps the pixels with
 * Floyd-Steinberg dithering. Reading looks at a bitmap's header first: uncompressed 24- and 32-bit
 * files are decoded directly, plain bitmaps whose rows are cut short are rejected, and everything
 * else goes to QImageReader. Every error is thrown as a Failure.
 */
#include "capture/ImageFiles.h"

#include "base/Failure.h"
#include "base/FeatureModule.h"
#include "base/FileWriting.h"
#include "capture/GifLibrary.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kelvora {
namespace {

Failure nothingToWrite()
{
    return Failure(QStringLiteral("No picture to write"));
}

// ---- palette reduction ----

constexpr int kBits = 5; // histogram precision per channel
// 32 bins per channel, so the histogram holds 32 * 32 * 32 = 32768 cells.
constexpr int kSide = 1 << kBits;

int binOf(int r, int g, int b)
{
    // Keeps the top 5 bits of each channel and packs them red, green, blue; for (200, 100, 50)
    // that is 25, 12 and 6, so 25 * 1024 + 12 * 32 + 6 = 25990.
    return ((r >> (8 - kBits)) << (2 * kBits)) | ((g >> (8 - kBits)) << kBits) | (b >> (8 - kBits));
}

// Pixel count, per-channel sums and the sum of squared components of a bin or box. Because they
// add and subtract, a box's total can be derived from others without rescanning the pixels.
struct Moments
{
    double n = 0, r = 0, g = 0, b = 0, sq = 0;

    void add(const Moments& m)
    {
        n += m.n;
        r += m.r;
        g += m.g;
        b += m.b;
        sq += m.sq;
    }
    void subtract(const Moments& m)
    {
        n -= m.n;
        r -= m.r;
        g -= m.g;
        b -= m.b;
        sq -= m.sq;
    }
    // Sum of squared distances of the colours from their mean.
    double error() const { return n > 0 ? sq - (r * r + g * g + b * b) / n : 0.0; }
};

// A block of histogram cells in bin coordinates (0 to 31 per channel), inclusive at both ends. The
// default covers the whole histogram, and total caches the moments of its cells.
struct Box
{
    std::array<int, 3> lo{0, 0, 0};
    std::array<int, 3> hi{kSide - 1, kSide - 1, kSide - 1}; // inclusive
    Moments total;
};

class MedianCut
{
public:
    // One pass over the pixels, which must be 32-bit QRgb values (toPalette converts first). Each
    // pixel adds its full 8-bit values to its bin, so a palette entry is the true mean of its
    // pixels, not a bin centre.
    explicit MedianCut(const QImage& rgb) : m_bins(kSide * kSide * kSide)
    {
        for (int y = 0; y < rgb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width(); ++x) {
                const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
                Moments& m = m_bins[std::size_t(binOf(r, g, b))];
                m.n += 1;
                m.r += r;
                m.g += g;
                m.b += b;
                m.sq += double(r * r + g * g + b * b);
            }
        }
    }

    // Starts with one box holding every bin and splits until there are `colours` boxes or nothing
    // more can be split. The result can therefore hold fewer entries than asked; each entry is the
    // rounded mean of a box's pixels.
    QList<QRgb> palette(int colours)
    {
        std::vector<Box> boxes(1);
        boxes[0].total = sumOf(boxes[0]);
        while (int(boxes.size()) < colours) {
            // Split the box whose colours stray furthest from its mean.
            int worst = -1;
            double worstError = 0.0;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                const double e = boxes[i].total.error();
                // Since e must exceed 0, a box whose pixels all share one colour is never chosen.
                if (e > worstError && splittable(boxes[i])) {
                    worstError = e;
                    worst = int(i);
                }
            }
            // Every remaining box is uniform or a single cell, so more colours would add nothing.
            if (worst < 0)
                break;
            Box upper;
            // Fails when no cut leaves pixels on both sides.
            if (!split(boxes[std::size_t(worst)], upper))
                break;
            boxes.push_back(upper);
        }
        QList<QRgb> result;
        for (const Box& box : boxes) {
            const Moments& m = box.total;
            if (m.n > 0)
                result.append(qRgb(qRound(m.r / m.n), qRound(m.g / m.n), qRound(m.b / m.n)));
        }
        return result;
    }

private:
    const Moments& bin(int r, int g, int b) const
    {
        // Takes coordinates already reduced to 0..31, unlike binOf, which takes 8-bit values; the
        // packing is the same.
        return m_bins[std::size_t((r << (2 * kBits)) | (g << kBits) | b)];
    }

    // Brute-force sum over all cells of the box; it is used only for the first box, since split
    // derives every later total.
    Moments sumOf(const Box& box) const
    {
        Moments m;
        for (int r = box.lo[0]; r <= box.hi[0]; ++r)
            for (int g = box.lo[1]; g <= box.hi[1]; ++g)
                for (int b = box.lo[2]; b <= box.hi[2]; ++b)
                    m.add(bin(r, g, b));
        return m;
    }

    static bool splittable(const Box& box)
    {
        // True when at least one axis spans more than one cell.
        return box.hi[0] > box.lo[0] || box.hi[1] > box.lo[1] || box.hi[2] > box.lo[2];
    }

    // Cuts the box where the two halves' errors add up to the least, along
    // whichever axis gives the best cut. The upper half goes to `upper`.
    bool split(Box& box, Box& upper) const
    {
        // A negative error means no cut has been found yet.
        double bestError = -1.0;
        int bestAxis = -1, bestCut = 0;
        Moments bestLower;
        for (int axis = 0; axis < 3; ++axis) {
            if (box.hi[axis] == box.lo[axis])
                continue;
            const auto slices = slicesAlong(box, axis);
            Moments lower;
            // `cut` is the last layer of the lower half; with lo 3 and hi 6 the cuts tried are 3,
            // 4 and 5, so neither half is ever empty of layers.
            for (int cut = box.lo[axis]; cut < box.hi[axis]; ++cut) {
                lower.add(slices[std::size_t(cut - box.lo[axis])]);
                // A cut whose lower half has no pixels yet cannot yield a colour.
                if (lower.n == 0)
                    continue;
                Moments rest = box.total;
                rest.subtract(lower);
                // Once the rest is empty, every later cut leaves it empty too.
                if (rest.n <= 0)
                    break;
                const double e = lower.error() + rest.error();
                if (bestError < 0 || e < bestError) {
                    bestError = e;
                    bestAxis = axis;
                    bestCut = cut;
                    bestLower = lower;
                }
            }
        }
        if (bestAxis < 0)
            return false;
        // The upper half keeps the other two axes' bounds. Its total is the box total minus the
        // lower half's, and the box itself shrinks to the lower half.
        upper = box;
        upper.lo[std::size_t(bestAxis)] = bestCut + 1;
        upper.total = box.total;
        upper.total.subtract(bestLower);
        box.hi[std::size_t(bestAxis)] = bestCut;
        box.total = bestLower;
        return true;
    }

    std::vector<Moments> slicesAlong(const Box& box, int axis) const
    {
        // One entry per layer across `axis`, index 0 being layer lo, each holding the sum of that
        // layer's cells.
        std::vector<Moments> slices(std::size_t(box.hi[axis] - box.lo[axis] + 1));
        for (int r = box.lo[0]; r <= box.hi[0]; ++r)
            for (int g = box.lo[1]; g <= box.hi[1]; ++g)
                for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                    const int at = axis == 0 ? r : axis == 1 ? g : b;
                    slices[std::size_t(at - box.lo[axis])].add(bin(r, g, b));
                }
        return slices;
    }

    std::vector<Moments> m_bins;
};

// Linear search by squared distance in RGB; ties go to the lower index, and an empty palette gives
// 0.
int nearest(const QList<QRgb>& palette, int r, int g, int b)
{
    int best = 0;
    int bestDistance = INT_MAX;
    for (int i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g,
                  db = qBlue(palette[i]) - b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Floyd-Steinberg error diffusion, alternating direction line by line.
QImage dither(const QImage& rgb, const QList<QRgb>& palette)
{
    const int w = rgb.width(), h = rgb.height();
    QImage out(w, h, QImage::Format_Indexed8);
    out.setColorTable(palette);
    out.setDotsPerMeterX(rgb.dotsPerMeterX());
    out.setDotsPerMeterY(rgb.dotsPerMeterY());
    // Nearest entries by 6-bit colour, found on first use.
    std::vector<qint16> cache(std::size_t(1) << 18, -1);
    // Errors in 1/16 steps for this line and the next, with a margin each side.
    std::vector<std::array<int, 3>> current(std::size_t(w + 2)), next(std::size_t(w + 2));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* target = out.scanLine(y);
        // Even lines run left to right and odd lines right to left.
        const bool forward = y % 2 == 0;
        const int step = forward ? 1 : -1;
        // The following line's errors start from zero each time.
        std::fill(next.begin(), next.end(), std::array<int, 3>{0, 0, 0});
        for (int i = 0; i < w; ++i) {
            const int x = forward ? i : w - 1 - i;
            // Arrays are offset by one, so spreading past either edge lands in margin cell 0 or w
            // + 1, which is never read.
            const std::size_t at = std::size_t(x + 1);
            // Errors are kept in sixteenths; dividing truncates toward zero before clamping.
            const int r = std::clamp(qRed(line[x]) + current[at][0] / 16, 0, 255);
            const int g = std::clamp(qGreen(line[x]) + current[at][1] / 16, 0, 255);
            const int b = std::clamp(qBlue(line[x]) + current[at][2] / 16, 0, 255);
            // Pixels that differ only in the two lowest bits share an entry, so they get the entry
            // nearest to the first such colour seen.
            qint16& cached = cache[std::size_t(((r >> 2) << 12) | ((g >> 2) << 6) | (b >> 2))];
            if (cached < 0)
                cached = qint16(nearest(palette, r, g, b));
            target[x] = uchar(cached);
            const QRgb chosen = palette[cached];
            const std::array<int, 3> error{r - qRed(chosen), g - qGreen(chosen), b - qBlue(chosen)};
            // Ahead and behind follow the scan direction. The weights are 7/16 ahead on this line,
            // then 3/16 behind, 5/16 below and 1/16 below-ahead; a red error of 16 adds 112
            // sixteenths, that is 7, to the pixel ahead.
            const std::size_t ahead = std::size_t(x + 1 + step), behind = std::size_t(x + 1 - step);
            for (std::size_t c = 0; c < 3; ++c) {
                current[ahead][c] += error[c] * 7;
                next[behind][c] += error[c] * 3;
                next[at][c] += error[c] * 5;
                next[ahead][c] += error[c] * 1;
            }
        }
        // This line's spread to the following line becomes the errors read there.
        std::swap(current, next);
    }
    return out;
}

// ---- bitmaps ----
// The station reads and writes many uncompressed 24- and 32-bit bitmaps
// (grabbed frames, cut-out photos); these are handled here in one pass over
// the file's bytes, the rest by Qt.

struct BitmapLayout
{
    // Byte offset of the pixel data from the start of the file.
    qint64 offset = 0;
    int width = 0;
    int height = 0; // positive: rows stored bottom-up
    int bits = 0;
    quint32 compression = 0;
    int xPerMetre = 0;
    int yPerMetre = 0;
    // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 * 4 = 32
    // bytes.
    qint64 stride() const { return (qint64(width) * bits + 31) / 32 * 4; }
    // Bytes the file must hold for all rows; the height's sign only gives the row order.
    qint64 needed() const { return offset + stride() * qAbs(qint64(height)); }
};

std::optional<BitmapLayout> bitmapLayout(const QByteArray& bytes)
{
    // 54 bytes are the 14-byte file header plus a 40-byte info header, and every field read below
    // lies within them.
    if (bytes.size() < 54 || !bytes.startsWith("BM"))
        return std::nullopt;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    // The info header's size field; a size below 40 is an older header with a different layout.
    if (qFromLittleEndian<quint32>(p + 14) < 40)
        return std::nullopt; // an old core header: left to Qt
    BitmapLayout b;
    b.offset = qFromLittleEndian<quint32>(p + 10);
    b.width = qFromLittleEndian<qint32>(p + 18);
    b.height = qFromLittleEndian<qint32>(p + 22);
    b.bits = qFromLittleEndian<quint16>(p + 28);
    b.compression = qFromLittleEndian<quint32>(p + 30);
    b.xPerMetre = qFromLittleEndian<qint32>(p + 38);
    b.yPerMetre = qFromLittleEndian<qint32>(p + 42);
    return b;
}

QImage decodePlainBitmap(const QByteArray& bytes, const BitmapLayout& b)
{
    // A negative height means the rows are stored top-down. QImage is null when the size cannot be
    // allocated.
    QImage picture(b.width, qAbs(b.height), QImage::Format_RGB32);
    if (picture.isNull())
        return picture;
    // 3 or 4 bytes per pixel; each pixel is stored blue, green, red, and any fourth byte is
    // ignored.
    const int bytesPerPixel = b.bits / 8;
    for (int row = 0; row < picture.height(); ++row) {
        const auto* source =
            reinterpret_cast<const uchar*>(bytes.constData()) + b.offset + b.stride() * row;
        auto* target = reinterpret_cast<QRgb*>(
            picture.scanLine(b.height > 0 ? picture.height() - 1 - row : row));
        for (int x = 0; x < b.width; ++x, source += bytesPerPixel)
            target[x] = qRgb(source[2], source[1], source[0]);
    }
    // A zero or negative resolution leaves QImage's own default.
    if (b.xPerMetre > 0)
        picture.setDotsPerMeterX(b.xPerMetre);
    if (b.yPerMetre > 0)
        picture.setDotsPerMeterY(b.yPerMetre);
    return picture;
}

QByteArray encodeBitmap(const QImage& rgb)
{
    const int w = rgb.width(), h = rgb.height();
    // 24-bit rows padded to 4 bytes, e.g. 10 pixels take 30 bytes padded to 32.
    const qint64 stride = (qint64(w) * 3 + 3) / 4 * 4;
    const qint64 size = 54 + stride * h;
    // QByteArray sizes are int, so a larger file cannot be built.
    if (size > INT_MAX)
        throw Failure(QStringLiteral("Picture too large for a bitmap"));
    QByteArray bytes(size, '\0');
    auto* p = reinterpret_cast<uchar*>(bytes.data());
    p[0] = 'B';
    p[1] = 'M';
    // Offsets: 2 file size, 10 pixel-data offset, 14 info-header size, 18 width, 22 height
    // (positive, so bottom-up), 26 planes, 28 bits per pixel, 34 image size. Compression at 30
    // stays 0 from the zero fill, as do the row padding bytes.
    qToLittleEndian<quint32>(quint32(size), p + 2);
    qToLittleEndian<quint32>(54, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(w, p + 18);
    qToLittleEndian<qint32>(h, p + 22); // bottom-up
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(24, p + 28);
    qToLittleEndian<quint32>(quint32(stride * h), p + 34);
    qToLittleEndian<qint32>(rgb.dotsPerMeterX(), p + 38);
    qToLittleEndian<qint32>(rgb.dotsPerMeterY(), p + 42);
    for (int y = 0; y < h; ++y) {
        // Expects 32-bit QRgb lines; file row y holds picture line h - 1 - y.
        const auto* source = reinterpret_cast<const QRgb*>(rgb.constScanLine(h - 1 - y));
        uchar* target = p + 54 + stride * y;
        for (int x = 0; x < w; ++x, target += 3) {
            target[0] = uchar(qBlue(source[x]));
            target[1] = uchar(qGreen(source[x]));
            target[2] = uchar(qRed(source[x]));
        }
    }
    return bytes;
}

Failure invalidPicture(const QString& path, const QString& why)
{
    return Failure(QStringLiteral("Invalid picture: ") + path + QStringLiteral(": ") + why,
                   ErrorNumber::InvalidPicture);
}

QImage pictureFromBytes(const QByteArray& bytes, const QString& name)
{
    if (const auto layout = bitmapLayout(bytes)) {
        // Qt reads a bitmap whose rows are cut off without complaint and
        // fills the gap; an uncompressed one must hold all its rows.
        const bool plain = layout->compression == 0 || layout->compression == 3;
        if (plain && layout->needed() > bytes.size())
            throw invalidPicture(name, QStringLiteral("the file is cut short"));
        // Only uncompressed 24- or 32-bit files with positive width, nonzero height and pixel data
        // past the headers are decoded here; palettes, bit fields and compressed files go to Qt.
        if (layout->compression == 0 && (layout->bits == 24 || layout->bits == 32) &&
            layout->width > 0 && layout->height != 0 && layout->offset >= 54) {
            QImage picture = decodePlainBitmap(bytes, *layout);
            if (picture.isNull())
                throw invalidPicture(name, QStringLiteral("too large"));
            return picture;
        }
    }
    QBuffer buffer;
    buffer.setData(bytes);
    // The reader tells the format from the bytes themselves.
    QImageReader reader(&buffer);
    QImage picture = reader.read();
    if (picture.isNull())
        throw invalidPicture(name, reader.errorString());
    return picture;
}

} // namespace

int dotsPerMetre(int dpi)
{
    // 0.0254 metres per inch; 300 dpi gives qRound(11811.02) = 11811.
    return qRound(dpi / 0.0254);
}

int dotsPerInch(int dotsPerMetre)
{
    // 11811 dots per metre gives qRound(299.999) = 300.
    return qRound(dotsPerMetre * 0.0254);
}

QImage toPalette(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::unordered_map<QRgb, int> exact;
    // Gathers distinct colours with alpha forced opaque, numbered in first-seen order: the index
    // is the size before insertion, and emplace ignores repeats. Scanning stops at 257 colours,
    // which is enough to know that the exact route is closed.
    for (int y = 0; y < rgb.height() && exact.size() <= 256; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width() && exact.size() <= 256; ++x)
            exact.emplace(line[x] | 0xff000000u, int(exact.size()));
    }
    if (exact.size() <= 256) {
        QList<QRgb> table(qsizetype(exact.size()));
        for (const auto& [colour, index] : exact)
            table[index] = colour;
        QImage out(rgb.size(), QImage::Format_Indexed8);
        out.setColorTable(table);
        out.setDotsPerMeterX(rgb.dotsPerMeterX());
        out.setDotsPerMeterY(rgb.dotsPerMeterY());
        for (int y = 0; y < rgb.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            uchar* target = out.scanLine(y);
            for (int x = 0; x < rgb.width(); ++x)
                target[x] = uchar(exact.at(line[x] | 0xff000000u));
        }
        return out;
    }
    // More than 256 colours: a median-cut palette of at most 256 entries, then dithering.
    return dither(rgb, MedianCut(rgb).palette(256));
}

QByteArray bitmapBytes(const QImage& picture)
{
    if (picture.isNull())
        throw nothingToWrite();
    // encodeBitmap reads QRgb lines, so the picture is converted first; alpha is dropped.
    return encodeBitmap(picture.convertToFormat(QImage::Format_RGB32));
}

QByteArray jpegBytes(const QImage& picture, int quality)
{
    if (picture.isNull())
        throw nothingToWrite();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32)))
        throw Failure(QStringLiteral("Picture could not be written: ") + writer.errorString());
    return buffer.data();
}

QByteArray gifBytes(const QImage& picture)
{
    if (picture.isNull())
        throw nothingToWrite();
    QString error;
    // The encoder reports failure through `error`, and a non-empty error outweighs any bytes
    // returned.
    QByteArray bytes =
        featureLibrary<GifLibrary>("kelvora_gif", kGifEntry).encode(toPalette(picture), error);
    if (!error.isEmpty())
        throw Failure(error);
    return bytes;
}

void writeBitmap(const QImage& picture, const QString& path)
{
    writeFile(bitmapBytes(picture), path);
}

void writeJpeg(const QImage& picture, const QString& path, int quality)
{
    writeFile(jpegBytes(picture, quality), path);
}

void writeGif(const QImage& picture, const QString& path)
{
    writeFile(gifBytes(picture), path);
}

QImage readPicture(const QString& path)
{
    QFile file(path);
    // A missing path, a folder or a file that cannot be opened are all reported as not found.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("File not found: ") + path, ErrorNumber::FileNotFound);
    return pictureFromBytes(file.readAll(), path);
}

} // namespace kelvora
