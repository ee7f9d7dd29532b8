#pragma once

#include "base/Texts.h"
#include "settings/AppSettings.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <optional>

namespace kelvora {

class VideoCaptureControl;

// The video and alignment-frame settings of the tab "视频源设置" without its
// widgets: the size checks against the camera, the two "完成" and the
// standard sizes.

inline const UiText kVideoWidthLowered{KV_T("系统检测到视频设置中的宽度大于视频格式中的分辨率设置，"
                                            "系统将以分辨率设置宽度为视频的宽度。")};
inline const UiText kVideoHeightLowered{
    KV_T("系统检测到视频设置中的高度大于视频格式中的分辨率设置，"
         "系统将以分辨率设置高度为视频的高度。")};
inline const UiText kVideoSizeDone{KV_T("已成功对视频尺寸进行设置。")};
inline const UiText kFrameNarrowerThanStamp{
    KV_T("捕捉对校框宽度小于插入文字左边距，插入文字无法显示。")};
inline const UiText kFrameLowerThanStamp{
    KV_T("捕捉对校框高度小于插入文字上边距，插入文字无法显示。")};
inline const UiText kFrameDone{KV_T("已成功对视频对校框进行设置。")};
inline const UiText kStandardSizeChosen{
    KV_T("捕捉对校框宽度、高度已更改，请点击“照片管理”后为其设置正确的照片打印分辨率。")};
inline const UiText kPreviewHalf{KV_T("预览比例50%")};
inline const UiText kPreviewFull{KV_T("预览比例100%")};

// An entry of "常用标准制式：": its text, the frame size it puts in the boxes
// and the print resolution its text names (advice only).
struct StandardSize
{
    UiText text;
    QString width;
    QString height;
    int dpi = 0;
};
const std::array<StandardSize, 6>& standardSizes();
// The print size at the entry's resolution, in whole millimetres.
QSize printSizeMm(const StandardSize& size);
// "打印尺寸：25 × 35 毫米（300DPI）"
QString printSizeText(const StandardSize& size);

// Where a preview sits in its area, below the area's title strip, and
// whether it is shown at half size.
struct PreviewPlace
{
    QRect rect;
    bool half = false;
    QString scaleText() const { return half ? kPreviewHalf : kPreviewFull; }
};
// The video picture of CapWidth × CapHeight.
PreviewPlace videoPreviewPlace(const AppSettings& s, QSize area, int stripHeight);
// The frame with its border: (2 gap + width) × (2 gap + height).
PreviewPlace framePreviewPlace(const AppSettings& s, QSize area, int stripHeight);

// What the settings ask of the tab's widgets while they work; without a
// screen nothing.
class VideoTabView
{
public:
    virtual ~VideoTabView() = default;
    // The video size boxes show the settings' values.
    virtual void showVideoSize() {}
    // The frame size boxes show a standard size.
    virtual void showFrameSize(const QString&, const QString&) {}
    virtual void ShowVideoPreview() {}
    virtual void ShowFramePreview() {}
};

// The frame inputs as typed.
struct FrameInput
{
    QString width;
    QString height;
    QString gap;
    QColor colour;
};

class VideoSettings
{
public:
    // `camera` is the tab's live picture; its grabs measure the device.
    VideoSettings(AppSettings& s, VideoCaptureControl& camera, VideoTabView* view = nullptr);

    // Lowers CapWidth and CapHeight to the size of the pictures the camera
    // really delivers (4 pixels of slack), with a message for each. False,
    // after the no-device message, when the camera gives no picture.
    bool CheckVideoSize();
    // The same measurement against given sizes, silent and changing no
    // setting; the result is also left in VideoTestResult.
    VideoTest TestVideoForProg(qint16 width, qint16 height);

    // The video size "完成"; false when a range check refused it.
    bool confirmVideoSize(const QString& width, const QString& height);
    // The frame "完成"; false when a check refused it.
    bool confirmFrame(const FrameInput& input);
    // A standard size chosen from the list (an index outside it shows only
    // the reminder); the settings change only with the frame "完成".
    void chooseStandardSize(int index);

private:
    // The size of the picture the camera writes to tmp/`fileName`; none
    // when it writes none or the file cannot be read.
    std::optional<QSize> deviceFrameSize(const QString& fileName);

    AppSettings& m_s;
    VideoCaptureControl& m_camera;
    VideoTabView m_noView;
    VideoTabView& m_view;
};

} // namespace kelvora
