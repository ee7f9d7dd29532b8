/*
 * Keeps the photo text stamp settings in AppSettings in step with the tab's inputs, without
 * touching widgets itself. A font chosen in the dialog only becomes StampFontPending. ConfirmStamp
 * range-checks the typed numbers, then copies them, the colour and the pending font into the
 * PhotoText settings. previewAllowed refuses until every input matches what ConfirmStamp stored,
 * and only then should RenderStampPreview stamp the sample text onto a blank frame through
 * PhotoConverter.
 */
#include "settingswindow/StampSettings.h"

#include "base/InputChecks.h"
#include "base/Messages.h"
#include "base/Numbers.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "capture/ImageFiles.h"
#include "capture/PhotoConverter.h"
#include "capture/StampSetup.h"
#include "ui/OperatorDialogs.h"

#include <QFont>
#include <QImage>

namespace kelvora {
namespace {

// A frame larger than this is previewed at half size.
constexpr int kFullPreviewWidth = 327;
constexpr int kFullPreviewHeight = 247;

// Fixed names in the station's tmp folder: every preview overwrites the same blank bitmap and the
// same picture.
const QString kBlankName = QStringLiteral("BrowseTextTmp_old");
const QString kPreviewName = QStringLiteral("BrowseTextTmp_new");

// Trims, takes the leading number and rounds it with roundHalfEven before narrowing to qint16;
// only called after CheckNumberRange accepted the text.
qint16 wholeNumber(const QString& text)
{
    return static_cast<qint16>(roundHalfEven(leadingNumber(text.trimmed())));
}

// The confirmed font settings as one StampFont, so they can be compared with StampFontPending or
// copied over it.
StampFont fontSettings(const AppSettings& s)
{
    return {s.PhotoTextFontName,       s.PhotoTextFontBold,      s.PhotoTextFontItalic,
            s.PhotoTextFontStrikethru, s.PhotoTextFontUnderline, s.PhotoTextFontSize};
}

} // namespace

// Without a view the reference binds to m_noView, whose resetBox does nothing; m_noView is
// declared before m_view, so it exists when the reference is bound.
StampSettings::StampSettings(AppSettings& s, StampView* view)
    : m_s(s), m_view(view ? *view : m_noView)
{
}

void StampSettings::setStampOn(bool on)
{
    // Written at once, without the "完成" confirmation the other stamp inputs need.
    m_s.PhotoTextFlag = on ? QStringLiteral("T") : QStringLiteral("F");
}

std::optional<QColor> StampSettings::chooseFont(const QColor& colour)
{
    const StampFont& pending = m_s.StampFontPending;
    // The dialog opens on the pending font; a size of zero or less keeps QFont's default point
    // size.
    QFont initial(pending.name);
    if (pending.size > 0)
        initial.setPointSize(pending.size);
    initial.setBold(pending.bold);
    initial.setItalic(pending.italic);
    initial.setStrikeOut(pending.strikethru);
    initial.setUnderline(pending.underline);
    const std::optional<FontChoice> chosen = dialogs().font(initial, colour);
    if (!chosen)
        return std::nullopt;
    const QFont& f = chosen->font;
    StampFont next{f.family(), f.bold(), f.italic(), f.strikeOut(), f.underline(), pending.size};
    // A size given in pixels has no points: the pending size stays.
    if (f.pointSizeF() > 0)
        next.size = static_cast<qint16>(roundHalfEven(f.pointSizeF()));
    // Only the pending font changes; the PhotoTextFont settings wait for ConfirmStamp.
    m_s.StampFontPending = next;
    return chosen->colour;
}

bool StampSettings::ConfirmStamp(const StampInput& input)
{
    const struct
    {
        StampBox box;
        const QString& text;
        qint16 maximum;
        QString label;
    } checks[] = {
        {StampBox::Left, input.left, m_s.ProofreadFrameWidth, kvTr("左边距")},
        {StampBox::Top, input.top, m_s.ProofreadFrameHeight, kvTr("上边距")},
        {StampBox::Transparency, input.transparency, 100, kvTr("透明度")},
    };
    for (const auto& check : checks) {
        // Each box must hold a number from 0 up to its maximum: the frame width for left, the
        // frame height for top, 100 for transparency. The first box refused is reset through the
        // view and nothing is stored.
        if (!CheckNumberRange(check.text, check.maximum, 0, check.label)) {
            m_view.resetBox(check.box);
            return false;
        }
    }
    m_s.PhotoTextLeft = wholeNumber(input.left);
    m_s.PhotoTextTop = wholeNumber(input.top);
    m_s.PhotoTextTrans = wholeNumber(input.transparency);
    m_s.PhotoTextFontColor = settingFromColour(input.colour);
    // Copying the pending font here is what later makes fontSettings equal StampFontPending in
    // previewAllowed.
    const StampFont& f = m_s.StampFontPending;
    m_s.PhotoTextFontName = f.name;
    m_s.PhotoTextFontBold = f.bold;
    m_s.PhotoTextFontItalic = f.italic;
    m_s.PhotoTextFontStrikethru = f.strikethru;
    m_s.PhotoTextFontUnderline = f.underline;
    m_s.PhotoTextFontSize = f.size;
    showNotice(kStampDone);
    return true;
}

bool StampSettings::previewAllowed(const StampInput& input) const
{
    const auto same = [](const QString& box, qint16 setting) {
        // Compares numbers, not text: a left box of " 12" matches a stored 12, while "13" does
        // not.
        return leadingNumber(box.trimmed()) == double(setting);
    };
    // A changed colour or a font chosen but not confirmed also blocks the preview.
    const bool confirmed = same(input.left, m_s.PhotoTextLeft) &&
                           same(input.top, m_s.PhotoTextTop) &&
                           same(input.transparency, m_s.PhotoTextTrans) &&
                           settingFromColour(input.colour) == m_s.PhotoTextFontColor &&
                           m_s.StampFontPending == fontSettings(m_s);
    if (!confirmed)
        showNotice(kStampNotConfirmed);
    return confirmed;
}

StampPreview StampSettings::RenderStampPreview(const QColor& photoColour) const
{
    // The blank photo has the proofread frame's size, so the left and top offsets are measured in
    // the frame's own pixels.
    const QSize frame(m_s.ProofreadFrameWidth, m_s.ProofreadFrameHeight);
    QImage blank(frame, QImage::Format_RGB32);
    blank.fill(photoColour);
    writeBitmap(blank,
                StationFolder::tmp() + QLatin1Char('/') + kBlankName + QStringLiteral(".bmp"));

    PhotoConverter c;
    c.setSourceFolder(StationFolder::tmp());
    c.setTargetFolder(c.SourceFolder());
    c.setSourceName(kBlankName);
    c.setSourceFormat(QStringLiteral("bmp"));
    c.setTargetName(kPreviewName);
    c.setTargetFormat(QStringLiteral("jpg"));
    setUpStamp(c, m_s, kStampSampleText);

    StampPreview preview;
    // Either side beyond the preview area halves both: a 640×480 frame is shown at 320×240, a
    // 320×240 frame at its own size.
    preview.half = frame.width() > kFullPreviewWidth || frame.height() > kFullPreviewHeight;
    preview.size = preview.half ? QSize(frame.width() / 2, frame.height() / 2) : frame;
    // The stamp is drawn on the full frame before the photo is fitted to the preview size.
    c.DrawStamp();
    c.FitPhoto(preview.size.width(), preview.size.height(), QStringLiteral("HW"));
    preview.picture = c.targetPath();
    return preview;
}

void StampSettings::resetPendingFont()
{
    m_s.StampFontPending = fontSettings(m_s);
}

QString StampSettings::fontHint() const
{
    if (fontInstalled(m_s.PhotoTextFontName))
        return {};
    return kvTr("字体“%1”未安装，将以“%2”显示。").arg(m_s.PhotoTextFontName, kStationCjkFont);
}

} // namespace kelvora
