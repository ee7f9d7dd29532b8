/*
 * Stamps, converts and resizes one picture per converter. picture() reads the source file as RGB32
 * on first use unless setPicture supplied one, and keeps it; DrawStamp paints into that kept
 * picture, so a later ConvertPhoto, EncodePhoto or FitPhoto writes the stamped result. Stamp
 * before writing: a stamp drawn afterwards reaches no file. encode sets the print resolution on a
 * copy and picks the JPEG, GIF or bitmap writer by target format, and writeTarget writes those
 * bytes to targetPath.
 */
#include "capture/PhotoConverter.h"

#include "base/Failure.h"
#include "base/FileWriting.h"
#include "capture/ImageFiles.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace kelvora {
namespace {

// Font sizes are points at this many pixels per inch.
constexpr int kDrawingDpi = 96;

QString joinPath(const QString& folder, const QString& name, const QString& format)
{
    // Backslashes become slashes and cleanPath collapses doubles, so folder "C:\\photos", name
    // "1001" and format "jpg" give "C:/photos/1001.jpg".
    return QDir::cleanPath(QDir::fromNativeSeparators(folder) + QLatin1Char('/') + name +
                           QLatin1Char('.') + format);
}

QColor fromRgbNumber(quint32 rgb)
{
    // Red is the low byte: 0x0000FF is pure red and 0xFF0000 pure blue.
    return QColor(int(rgb & 0xffu), int((rgb >> 8) & 0xffu), int((rgb >> 16) & 0xffu));
}

void checkDpi(qint32 dpi)
{
    if (dpi < 1 || dpi > 65535)
        throw Failure(QStringLiteral("Invalid print resolution: ") + QString::number(dpi),
                      ErrorNumber::InvalidProperty);
}

} // namespace

bool fontInstalled(const QString& family)
{
    // A blank family name counts as not installed without asking the font database.
    return !family.trimmed().isEmpty() && QFontDatabase::hasFamily(family);
}

QString PhotoConverter::sourcePath() const
{
    return joinPath(m_sourceFolder, m_sourceName, m_sourceFormat);
}

QString PhotoConverter::targetPath() const
{
    return joinPath(m_targetFolder, m_targetName, m_targetFormat);
}

QImage& PhotoConverter::picture()
{
    const QString source = sourcePath();
    // The file is read again whenever the source path changes, which drops anything drawn on the
    // earlier picture; once setPicture was called the file is never read.
    if (!m_pictureGiven && (m_picture.isNull() || m_pictureSource != source)) {
        m_picture = readPicture(source).convertToFormat(QImage::Format_RGB32);
        m_pictureSource = source;
    }
    return m_picture;
}

void PhotoConverter::setPicture(const QImage& picture)
{
    m_picture = picture.convertToFormat(QImage::Format_RGB32);
    m_pictureGiven = true;
}

void PhotoConverter::DrawStamp()
{
    QImage& target = picture();
    bool ok = false;
    // C locale, so "10.5" parses the same on any station. The size is checked even when there is
    // no text, so an invalid size throws with nothing to draw.
    const double points = QLocale::c().toDouble(m_fontSize.trimmed(), &ok);
    if (!ok || points <= 0.0 || points > 1000.0)
        throw Failure(QStringLiteral("Invalid font size: ") + m_fontSize,
                      ErrorNumber::InvalidProperty);
    if (m_stampText.isEmpty())
        return;

    QFont font;
    // Glyphs the stamp font lacks (Chinese text in a Latin font) come from
    // the station's CJK font rather than from whatever the system picks.
    font.setFamilies(fontInstalled(m_fontName) ? QStringList{m_fontName, kStationCjkFont}
                                               : QStringList{kStationCjkFont});
    font.setPointSizeF(points);
    font.setBold(m_bold);
    font.setItalic(m_italic);
    font.setUnderline(m_underline);
    font.setStrikeOut(m_strikethrough);
    font.setStyleStrategy(QFont::PreferAntialias);

    // The painter converts points by the picture's resolution: pin it so
    // the stamp does not grow with the print resolution.
    target.setDotsPerMeterX(dotsPerMetre(kDrawingDpi));
    target.setDotsPerMeterY(dotsPerMetre(kDrawingDpi));
    QPainter painter(&target);
    if (!painter.isActive())
        throw Failure(QStringLiteral("The photo cannot be drawn on"));
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Transparency 0 draws fully opaque, 255 invisibly, 128 at about half opacity (1 − 128/255 ≈
    // 0.498).
    painter.setOpacity(1.0 - std::clamp(m_transparency, 0, 255) / 255.0);
    painter.setFont(font);
    painter.setPen(fromRgbNumber(m_colour));
    const QFontMetricsF metrics(font, &target);
    // drawText places the baseline, so the ascent is added to put the text's top at StampTop.
    painter.drawText(QPointF(m_left, m_top + metrics.ascent()), m_stampText);
}

void PhotoConverter::ConvertPhoto()
{
    writeTarget(picture());
}

QByteArray PhotoConverter::EncodePhoto()
{
    return encode(picture());
}

void PhotoConverter::FitPhoto(qint32 width, qint32 height, const QString& mode)
{
    // Example for mode "W": a 640×480 source at width 320 becomes 320 × round(480 × 320 / 640) =
    // 320×240.
    const QImage& source = picture();
    QSize size;
    const QString m = mode.trimmed().toUpper();
    if (m == QLatin1String("HW") || m == QLatin1String("WH"))
        size = QSize(width, height);
    else if (m == QLatin1String("W") && width > 0)
        size = QSize(width, qMax(1, qRound(double(source.height()) * width / source.width())));
    else if (m == QLatin1String("H") && height > 0)
        size = QSize(qMax(1, qRound(double(source.width()) * height / source.height())), height);
    else
        throw Failure(QStringLiteral("Invalid fit mode: ") + mode, ErrorNumber::InvalidCall);
    // Bounds apply to the computed size, though the message shows the width and height passed in.
    if (size.width() < 1 || size.height() < 1 || size.width() > 32767 || size.height() > 32767)
        throw Failure(QStringLiteral("Invalid picture size: %1 × %2").arg(width).arg(height),
                      ErrorNumber::InvalidCall);
    writeTarget(source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// Taken by value, so the resolution is set on a copy and the kept picture keeps 96 dpi; the format
// is matched trimmed and case-insensitively.
QByteArray PhotoConverter::encode(QImage out) const
{
    checkDpi(m_dpiX);
    checkDpi(m_dpiY);
    out.setDotsPerMeterX(dotsPerMetre(m_dpiX));
    out.setDotsPerMeterY(dotsPerMetre(m_dpiY));
    const QString format = m_targetFormat.trimmed().toLower();
    if (format == QLatin1String("jpg") || format == QLatin1String("jpeg"))
        return jpegBytes(out);
    if (format == QLatin1String("gif"))
        return gifBytes(out);
    if (format == QLatin1String("bmp"))
        return bitmapBytes(out);
    throw Failure(QStringLiteral("Unsupported picture format: ") + m_targetFormat,
                  ErrorNumber::InvalidCall);
}

void PhotoConverter::writeTarget(const QImage& picture) const
{
    writeFile(encode(picture), targetPath());
}

} // namespace kelvora
