#pragma once

#include <QImage>
#include <QString>

namespace kelvora {

// Picture files as the capture writes them. Every writer replaces the target
// only once the new file is complete (written under a temporary name in the
// same folder, then renamed) and throws Failure on any error, leaving no
// partial file behind. The print resolution is the picture's dots per metre.

// A 24-bit Windows bitmap; the resolution goes into its pixels-per-metre fields.
void writeBitmap(const QImage& picture, const QString& path);
// A JPEG (JFIF) file; the resolution goes into its density in dots per inch.
void writeJpeg(const QImage& picture, const QString& path, int quality = 92);
// A GIF file with a 256-colour palette of the picture's own colours,
// dithered; GIF keeps no resolution.
void writeGif(const QImage& picture, const QString& path);

// The bytes of those files, for a picture kept in memory.
QByteArray bitmapBytes(const QImage& picture);
QByteArray jpegBytes(const QImage& picture, int quality = 92);
QByteArray gifBytes(const QImage& picture);

// Reads a picture file of any supported kind; throws Failure when the file is
// missing or not a readable picture.
QImage readPicture(const QString& path);

// Dots per inch to the dots per metre a QImage keeps, and back.
int dotsPerMetre(int dpi);
int dotsPerInch(int dotsPerMetre);

// Reduces a picture to at most 256 colours: its own colours when there are
// that few, otherwise a median-cut palette with error diffusion.
QImage toPalette(const QImage& picture);

} // namespace kelvora
