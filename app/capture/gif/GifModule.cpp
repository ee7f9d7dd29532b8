/*
 * Encodes an already indexed QImage as a single-frame GIF in memory through giflib, and hands out
 * one shared encoder through an exported C entry point. The colour table is padded to a power of
 * two, giflib writes through a callback into a QBuffer, and smart-pointer deleters free the colour
 * map and close the file on each early return.
 */
#include "capture/GifLibrary.h"

#include <QBuffer>

#include <memory>
#include <vector>

#include <gif_lib.h>

namespace kelvora {
namespace {

// giflib calls this for each block it writes; UserData is the QBuffer handed to EGifOpen, and the
// count of bytes written goes back to giflib.
int writeToDevice(GifFileType* gif, const GifByteType* data, int length)
{
    auto* device = static_cast<QIODevice*>(gif->UserData);
    return int(device->write(reinterpret_cast<const char*>(data), length));
}

struct MapFree
{
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

struct GifClose
{
    void operator()(GifFileType* gif) const
    {
        // Only reached on early returns, where an error is already set, so the close's own error
        // is dropped.
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

QString gifError(int code)
{
    return QStringLiteral("GIF could not be written: ") + QString::fromUtf8(GifErrorString(code));
}

class GifEncoder final : public GifLibrary
{
public:
    QByteArray encode(const QImage& indexed, QString& error) override
    {
        QList<QRgb> table = indexed.colorTable();
        // A GIF colour table has a power-of-two size, at least two entries.
        int bits = 1;
        // For example, 5 colours give bits 3 and are padded with black to 8; an empty or one-entry
        // table gives bits 1, padded to 2.
        while ((1 << bits) < table.size())
            ++bits;
        while (table.size() < (1 << bits))
            table.append(qRgb(0, 0, 0));
        std::vector<GifColorType> colours;
        for (const QRgb c : table)
            colours.push_back(
                {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))});
        std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(1 << bits, colours.data()));
        if (!map) {
            error = QStringLiteral("GIF could not be written");
            return {};
        }

        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        int code = 0;
        std::unique_ptr<GifFileType, GifClose> gif(EGifOpen(&buffer, &writeToDevice, &code));
        if (!gif) {
            error = gifError(code);
            return {};
        }
        const int w = indexed.width(), h = indexed.height();
        if (EGifPutScreenDesc(gif.get(), w, h, bits, 0, map.get()) == GIF_ERROR ||
            EGifPutImageDesc(gif.get(), 0, 0, w, h, false, nullptr) == GIF_ERROR) {
            error = gifError(gif->Error);
            return {};
        }
        for (int y = 0; y < h; ++y) {
            // giflib takes a writable line but only reads it.
            auto* line = const_cast<GifPixelType*>(indexed.constScanLine(y));
            if (EGifPutLine(gif.get(), line, w) == GIF_ERROR) {
                error = gifError(gif->Error);
                return {};
            }
        }
        // release() first so the deleter does not close the file a second time; closing writes the
        // end of the GIF before the buffer is read.
        if (EGifCloseFile(gif.release(), &code) == GIF_ERROR) {
            error = gifError(code);
            return {};
        }
        return buffer.data();
    }
};

} // namespace
} // namespace kelvora

extern "C" Q_DECL_EXPORT kelvora::GifLibrary* kelvoraGifLibrary()
{
    // Built on the first call and shared by every caller.
    static kelvora::GifEncoder encoder;
    return &encoder;
}
