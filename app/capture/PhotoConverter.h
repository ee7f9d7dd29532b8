#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

namespace kelvora {

// The station's CJK font: Chinese stamp text is drawn with it, and it
// stands in for a stamp font that is not installed.
inline const QString kStationCjkFont = QStringLiteral("WenQuanYi Micro Hei");
// True when the font family is installed on this station.
bool fontInstalled(const QString& family);

// Stamps, converts and resizes one photo; use a fresh converter per job.
// Files are given as folder (no trailing separator; doubled backslashes are
// accepted), name and format (an extension without the dot). Every failure
// throws Failure and leaves any existing target file as it was.
//
// DrawStamp draws on a working copy of the source picture; ConvertPhoto and
// FitPhoto write that copy (or the source itself when nothing was drawn) to
// the target.
class PhotoConverter
{
public:
    QString SourceFolder() const { return m_sourceFolder; }
    void setSourceFolder(const QString& v) { m_sourceFolder = v; }
    QString TargetName() const { return m_targetName; }
    void setTargetName(const QString& v) { m_targetName = v; }
    // "jpg", "gif" or "bmp".
    QString TargetFormat() const { return m_targetFormat; }
    void setTargetFormat(const QString& v) { m_targetFormat = v; }
    QString TargetFolder() const { return m_targetFolder; }
    void setTargetFolder(const QString& v) { m_targetFolder = v; }
    QString SourceName() const { return m_sourceName; }
    void setSourceName(const QString& v) { m_sourceName = v; }
    QString SourceFormat() const { return m_sourceFormat; }
    void setSourceFormat(const QString& v) { m_sourceFormat = v; }
    QString StampText() const { return m_stampText; }
    void setStampText(const QString& v) { m_stampText = v; }
    QString StampFontName() const { return m_fontName; }
    void setStampFontName(const QString& v) { m_fontName = v; }
    // Points as decimal text ("12", "10.5"); a point is 1/72 inch at 96 pixels per inch.
    QString StampFontSize() const { return m_fontSize; }
    void setStampFontSize(const QString& v) { m_fontSize = v; }
    bool StampBold() const { return m_bold; }
    void setStampBold(bool v) { m_bold = v; }
    bool StampItalic() const { return m_italic; }
    void setStampItalic(bool v) { m_italic = v; }
    bool StampUnderline() const { return m_underline; }
    void setStampUnderline(bool v) { m_underline = v; }
    bool StampStrikethrough() const { return m_strikethrough; }
    void setStampStrikethrough(bool v) { m_strikethrough = v; }
    // 32-bit RGB as the settings keep it: red + 256 × green + 65536 × blue.
    quint32 StampColor() const { return m_colour; }
    void setStampColor(quint32 v) { m_colour = v; }
    // Pixels from the photo's left and top edge to the text's top-left corner.
    qint32 StampLeft() const { return m_left; }
    void setStampLeft(qint32 v) { m_left = v; }
    qint32 StampTop() const { return m_top; }
    void setStampTop(qint32 v) { m_top = v; }
    // 0 (opaque) to 255 (invisible); values outside are clamped.
    qint32 StampTransparency() const { return m_transparency; }
    void setStampTransparency(qint32 v) { m_transparency = v; }
    // Print resolution in dots per inch, 1 to 65535 (96 unless set).
    qint32 DpiX() const { return m_dpiX; }
    void setDpiX(qint32 v) { m_dpiX = v; }
    qint32 DpiY() const { return m_dpiY; }
    void setDpiY(qint32 v) { m_dpiY = v; }

    // Works on this picture instead of the source file's.
    void setPicture(const QImage& picture);

    // Writes the picture to the target in the target format, recording
    // DpiX × DpiY: the JFIF density of a JPEG, the pixels per metre of a
    // bitmap; a GIF keeps none (it prints at 96 dpi).
    void ConvertPhoto();
    // The bytes ConvertPhoto would write, without writing them.
    QByteArray EncodePhoto();
    // Draws StampText into the picture with the stamp font, colour and
    // transparency, its top-left corner at StampLeft, StampTop. A stamp font
    // that is not installed is replaced by kStationCjkFont.
    void DrawStamp();
    // Scales the picture and writes it to the target. Mode "HW" scales to
    // exactly width × height; "W" and "H" scale to that width or height and
    // keep the proportions.
    void FitPhoto(qint32 width, qint32 height, const QString& mode);

    QString sourcePath() const;
    QString targetPath() const;

private:
    QImage& picture();
    QByteArray encode(QImage picture) const;
    void writeTarget(const QImage& picture) const;

    QString m_sourceFolder;
    QString m_targetName;
    QString m_targetFormat;
    QString m_targetFolder;
    QString m_sourceName;
    QString m_sourceFormat;
    QString m_stampText;
    QString m_fontName;
    QString m_fontSize = QStringLiteral("12");
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strikethrough = false;
    quint32 m_colour = 0;
    qint32 m_left = 0;
    qint32 m_top = 0;
    qint32 m_transparency = 0;
    qint32 m_dpiX = 96;
    qint32 m_dpiY = 96;

    QImage m_picture;
    QString m_pictureSource; // the path m_picture was read from
    bool m_pictureGiven = false;
};

} // namespace kelvora
