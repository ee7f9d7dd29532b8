/*
 * Checks and stores the video size and alignment-frame settings, measuring the camera by grabbing
 * one frame from it. VideoSettings writes the shared AppSettings and, after each change, asks its
 * VideoTabView to refresh the boxes or previews; given no view, it calls a member view whose
 * methods do nothing. The free functions give the standard sizes, their print sizes in millimetres
 * and where a preview sits in its area, halving any picture wider than 422 or taller than 285.
 */
#include "settingswindow/VideoSettings.h"

#include "base/Failure.h"
#include "base/InputChecks.h"
#include "base/Messages.h"
#include "base/Numbers.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "capture/ImageFiles.h"
#include "capture/VideoCaptureControl.h"
#include "capture/fChildCatch.h"

#include <cmath>

namespace kelvora {
namespace {

// A device picture up to this much smaller than the setting still counts as
// fitting.
constexpr int kSizeSlack = 4;
// Previews larger than this are shown at half size.
constexpr int kFullPreviewWidth = 422;
constexpr int kFullPreviewHeight = 285;

// A range-checked box as a whole number, halves to even.
qint16 wholeNumber(const QString& text)
{
    return static_cast<qint16>(roundHalfEven(leadingNumber(text.trimmed())));
}

PreviewPlace placePreview(QSize full, QSize area, int stripHeight)
{
    PreviewPlace place;
    // Either dimension over its limit halves both, with integer division: 640 × 480 becomes 320 ×
    // 240.
    place.half = full.width() > kFullPreviewWidth || full.height() > kFullPreviewHeight;
    const QSize size = place.half ? QSize(full.width() / 2, full.height() / 2) : full;
    // Centred across the area and, vertically, in the part below the strip: 320 × 240 in a 433 ×
    // 313 area with a 20-pixel strip sits at x = (433 − 320) / 2 = 56, y = (313 − 240 + 20) / 2 =
    // 46.
    place.rect =
        QRect((area.width() - size.width()) / 2, (area.height() - size.height() + stripHeight) / 2,
              size.width(), size.height());
    return place;
}

} // namespace

const std::array<StandardSize, 6>& standardSizes()
{
    // Built once on first call; the array's order is the order of the indices that
    // chooseStandardSize and the list use.
    static const std::array<StandardSize, 6> sizes{{
        {UiText(KV_T("小一寸照片  {300DPI}")), QStringLiteral("260"), QStringLiteral("390"), 300},
        {UiText(KV_T("标准一寸照片{300DPI}")), QStringLiteral("295"), QStringLiteral("413"), 300},
        {UiText(KV_T("大一寸照片  {300DPI}")), QStringLiteral("307"), QStringLiteral("416"), 300},
        {UiText(KV_T("小二寸照片  {200DPI}")), QStringLiteral("260"), QStringLiteral("378"), 200},
        {UiText(KV_T("标准二寸照片{200DPI}")), QStringLiteral("276"), QStringLiteral("417"), 200},
        {UiText(KV_T("大二寸照片  {200DPI}")), QStringLiteral("283"), QStringLiteral("425"), 200},
    }};
    return sizes;
}

QSize printSizeMm(const StandardSize& size)
{
    const auto mm = [&](const QString& pixels) {
        // Pixels to millimetres at the entry's dpi, rounded: 295 px at 300 dpi is 295 × 25.4 / 300
        // ≈ 24.98, so 25 mm, and 413 px gives 35 mm.
        return static_cast<int>(std::lround(pixels.toDouble() * 25.4 / size.dpi));
    };
    return {mm(size.width), mm(size.height)};
}

QString printSizeText(const StandardSize& size)
{
    const QSize mm = printSizeMm(size);
    return kvTr("打印尺寸：%1 × %2 毫米（%3DPI）").arg(mm.width()).arg(mm.height()).arg(size.dpi);
}

PreviewPlace videoPreviewPlace(const AppSettings& s, QSize area, int stripHeight)
{
    return placePreview(QSize(s.CapWidth, s.CapHeight), area, stripHeight);
}

PreviewPlace framePreviewPlace(const AppSettings& s, QSize area, int stripHeight)
{
    // The gap lies on both sides: gap 3 with a 295 × 413 frame gives 301 × 419, whose height is
    // over 285, so it is shown at half size, 150 × 209.
    const int border = 2 * s.ProofreadFrameGap;
    return placePreview(QSize(border + s.ProofreadFrameWidth, border + s.ProofreadFrameHeight),
                        area, stripHeight);
}

VideoSettings::VideoSettings(AppSettings& s, VideoCaptureControl& camera, VideoTabView* view)
    : m_s(s), m_camera(camera), m_view(view ? *view : m_noView)
{
}

std::optional<QSize> VideoSettings::deviceFrameSize(const QString& fileName)
{
    QImage frame;
    try {
        // A Failure from the grab means no usable camera.
        frame = m_camera.grabFrame();
    } catch (const Failure&) {
        // No camera: the device test fails.
        return std::nullopt;
    }
    if (frame.isNull())
        return std::nullopt;
    // The test picture is kept in the working folder; a folder that takes no
    // file does not make the camera missing.
    try {
        // A failed write is ignored; the size of the grabbed frame is still returned.
        writeBitmap(frame, StationFolder::file(QStringLiteral("tmp/") + fileName));
    } catch (const Failure&) {
    }
    return frame.size();
}

bool VideoSettings::CheckVideoSize()
{
    const std::optional<QSize> device = deviceFrameSize(QStringLiteral("TestVideo.bmp"));
    if (!device) {
        showError(kNoVideoDevice);
        return false;
    }
    // Only a setting more than 4 pixels above the device is lowered: 640 against a 636-wide device
    // stays, against 600 it becomes 600.
    if (m_s.CapWidth > device->width() + kSizeSlack) {
        m_s.CapWidth = static_cast<qint16>(device->width());
        m_view.showVideoSize();
        showNotice(kVideoWidthLowered);
    }
    if (m_s.CapHeight > device->height() + kSizeSlack) {
        m_s.CapHeight = static_cast<qint16>(device->height());
        m_view.showVideoSize();
        showNotice(kVideoHeightLowered);
    }
    return true;
}

VideoTest VideoSettings::TestVideoForProg(qint16 width, qint16 height)
{
    const std::optional<QSize> device = deviceFrameSize(QStringLiteral("TestVideoForProg.bmp"));
    VideoTest result = VideoTest::Fits;
    // Height is checked before width, so when both are too large only HeightTooLarge is reported.
    if (!device)
        result = VideoTest::NoDevice;
    else if (height > device->height() + kSizeSlack)
        result = VideoTest::HeightTooLarge;
    else if (width > device->width() + kSizeSlack)
        result = VideoTest::WidthTooLarge;
    m_s.VideoTestResult = result;
    return result;
}

bool VideoSettings::confirmVideoSize(const QString& width, const QString& height)
{
    if (!CheckNumberRange(width, 640, 10, kvTr("视频宽度")) ||
        !CheckNumberRange(height, 480, 10, kvTr("视频高度")))
        return false;
    // Reached only after both range checks passed, so a refusal leaves CapWidth and CapHeight
    // unchanged.
    m_s.CapWidth = wholeNumber(width);
    m_s.CapHeight = wholeNumber(height);
    m_view.showVideoSize();
    // A missing camera is reported and the typed size kept.
    CheckVideoSize();
    m_view.ShowVideoPreview();
    showNotice(kVideoSizeDone);
    return true;
}

bool VideoSettings::confirmFrame(const FrameInput& input)
{
    if (!CheckNumberRange(input.width, 630, 10, kvTr("捕捉对校框宽度")) ||
        !CheckNumberRange(input.height, 470, 10, kvTr("捕捉对校框高度")) ||
        !CheckNumberRange(input.gap, 10, 2, kvTr("捕捉对校框框距")))
        return false;
    const qint16 width = wholeNumber(input.width);
    const qint16 height = wholeNumber(input.height);
    // The stamp must start inside the photo.
    if (m_s.PhotoTextFlag == QLatin1String("T")) {
        if (width < m_s.PhotoTextLeft) {
            showError(kFrameNarrowerThanStamp);
            return false;
        }
        if (height < m_s.PhotoTextTop) {
            showError(kFrameLowerThanStamp);
            return false;
        }
    }
    // All four settings are written only after every check passed, so any refusal leaves the
    // stored frame as it was.
    m_s.ProofreadFrameGap = wholeNumber(input.gap);
    m_s.ProofreadFrameWidth = width;
    m_s.ProofreadFrameHeight = height;
    m_s.ProofreadFrameColor = settingFromColour(input.colour);
    m_view.ShowFramePreview();
    showNotice(kFrameDone);
    return true;
}

void VideoSettings::chooseStandardSize(int index)
{
    // Only the frame boxes change; the reminder is shown for any index, including -1.
    if (index >= 0 && index < int(standardSizes().size())) {
        const StandardSize& size = standardSizes()[size_t(index)];
        m_view.showFrameSize(size.width, size.height);
    }
    showNotice(kStandardSizeChosen);
}

} // namespace kelvora
