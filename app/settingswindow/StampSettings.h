#pragma once

#include "base/Texts.h"
#include "settings/AppSettings.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <optional>

namespace kelvora {

// The text stamp settings of the tab "照片管理" without its widgets: the
// check box's setting, the font dialog, "完成", "预览" and the preview
// drawing.

inline const UiText kStampDone{KV_T("插入文字设置操作完成。")};
inline const UiText kStampNotConfirmed{KV_T("如确认设置结束，请点击完成按钮后预览。")};
inline const UiText kStampSampleText{KV_T("预览插入文字内容")};
inline const QString kStampScaleHalf = QStringLiteral("50%");
inline const QString kStampScaleFull = QStringLiteral("100%");

// The stamp inputs as typed.
struct StampInput
{
    QString left;
    QString top;
    QString transparency;
    QColor colour;
};

// The number boxes of the stamp, in the order "完成" checks them.
enum class StampBox
{
    Left,
    Top,
    Transparency
};

// What the settings ask of the tab's widgets while they work; without a
// screen nothing.
class StampView
{
public:
    virtual ~StampView() = default;
    // A box the range check refused starts again from "0".
    virtual void resetBox(StampBox) {}
};

// A drawn preview: the picture file and the size it is shown at.
struct StampPreview
{
    QString picture;
    QSize size;
    bool half = false;
    QString scaleText() const { return half ? kStampScaleHalf : kStampScaleFull; }
};

class StampSettings
{
public:
    explicit StampSettings(AppSettings& s, StampView* view = nullptr);

    // The check box: PhotoTextFlag follows it at once.
    void setStampOn(bool on);
    // "字体": the font dialog, opened on StampFontPending and `colour`; OK
    // makes its font the pending one and returns its colour, Cancel returns
    // nothing.
    std::optional<QColor> chooseFont(const QColor& colour);
    // "完成"; false when a range check refused the inputs.
    bool ConfirmStamp(const StampInput& input);
    // "预览" may draw: nothing typed or chosen differs from the settings.
    // Otherwise the operator is asked to confirm first.
    bool previewAllowed(const StampInput& input) const;
    // Draws the sample text on a blank photo of the frame's size in
    // `photoColour`, as a capture would stamp it; shrunk to half when the
    // frame does not fit the preview area. Throws Failure.
    StampPreview RenderStampPreview(const QColor& photoColour) const;
    // StampFontPending back to the font settings.
    void resetPendingFont();
    // A line telling that the stamp font is not installed and what stands
    // in for it; empty when it is installed.
    QString fontHint() const;

private:
    AppSettings& m_s;
    StampView m_noView;
    StampView& m_view;
};

} // namespace kelvora
