/*
 * Builds and runs the video settings tab: a live camera preview with the video size boxes on the
 * left, and an alignment-frame preview with its size, gap, colour and standard sizes on the right.
 * The widgets are built first, then a VideoSettings is made over the shared settings and the
 * camera control, with the tab itself as its view, so the checks in VideoSettings call back into
 * showVideoSize, showFrameSize and the two preview methods. InitVideoTab fills the widgets from
 * the settings and measures the camera, and must run before the previews mean anything; hiding the
 * tab releases the camera.
 */
#include "settingswindow/VideoTab.h"

#include "base/Failure.h"
#include "base/Texts.h"
#include "capture/VideoCaptureControl.h"
#include "settings/AppSettings.h"
#include "settingswindow/FaceGuideDialog.h"
#include "ui/FormControls.h"
#include "ui/OperatorDialogs.h"
#include "ui/SpinPair.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <shapekit/PictureBox.h>
#include <shapekit/Shapekit.h>

namespace kelvora {
namespace {

const QColor kPreviewBackground(88, 88, 88);
const QSize kPreviewArea(433, 313);
constexpr int kStripHeight = 20;

// A preview area with its dark title strip; returns the strip's scale label.
QLabel* previewArea(QWidget* area, const QString& title, const char* scaleName)
{
    // Every area is 433 × 313; the strip takes its top 20 pixels, which the preview placement
    // leaves free.
    area->resize(kPreviewArea);
    paintBackground(area, kPreviewBackground);
    auto* strip = new QLabel(QStringLiteral("  ") + title, area);
    strip->setGeometry(0, 0, kPreviewArea.width(), kStripHeight);
    strip->setStyleSheet(QStringLiteral("background: #202020; color: white;"));
    auto* scale = new QLabel(strip);
    scale->setObjectName(QLatin1String(scaleName));
    // The scale label sits right-aligned inside the strip, from x = 433 − 128 = 305, 120 wide,
    // leaving 8 pixels at the right edge.
    scale->setGeometry(kPreviewArea.width() - 128, 0, 120, kStripHeight);
    scale->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scale->setStyleSheet(QStringLiteral("color: white;"));
    return scale;
}

} // namespace

VideoTab::VideoTab(QWidget* parent) : QWidget(parent)
{
    // The groups come first because VideoSettings needs m_video, which buildVideoGroup creates.
    buildVideoGroup();
    buildFrameGroup();
    // The conversion to the private base is allowed here, inside the class; VideoSettings keeps
    // the reference for the tab's lifetime.
    VideoTabView* view = this;
    m_settings = std::make_unique<VideoSettings>(settings(), *m_video, view);
}

VideoTab::~VideoTab() = default;

void VideoTab::buildVideoGroup()
{
    auto* group = new QGroupBox(kvTr("视频设置栏"), this);
    group->setObjectName(QStringLiteral("videoGroup"));
    group->setGeometry(0, 2, 465, 500);
    m_videoArea = new QWidget(group);
    m_videoArea->setObjectName(QStringLiteral("videoPreviewArea"));
    m_videoArea->move(16, 24);
    m_videoScale = previewArea(m_videoArea, kvTr("视频预览"), "videoScaleLabel");
    m_video = new VideoCaptureControl(m_videoArea);
    m_video->setObjectName(QStringLiteral("videoControl"));
    // The preview starts with the tab's first set-up.
    m_video->hide();

    m_sourceButton = pushButton(kvTr("设置视频源"), group, "videoSourceButton", {16, 352, 110, 26});
    m_formatButton =
        pushButton(kvTr("设置视频格式"), group, "videoFormatButton", {134, 352, 110, 26});
    caption(kvTr("宽度(单位：像素)"), group, 16, 396);
    m_videoWidth = new SpinPair(QStringLiteral("videoWidth"), 10, 640, 640, group);
    m_videoWidth->setGeometry(134, 396, 70, 22);
    caption(kvTr("高度(单位：像素)"), group, 16, 428);
    m_videoHeight = new SpinPair(QStringLiteral("videoHeight"), 10, 480, 480, group);
    m_videoHeight->setGeometry(134, 428, 70, 22);
    m_videoConfirm = pushButton(kvTr("完成"), group, "videoSizeConfirm", {373, 464, 76, 26});
    auto* faces = pushButton(kvTr("人脸引导设置"), group, "faceGuideButton", {252, 352, 110, 26});
    connect(faces, &QPushButton::clicked, this, [this] {
        FaceGuideDialog dialog(settings().Face, settings().Quality, this);
        // The face and quality options are written back only when the dialog is accepted; a cancel
        // keeps the stored ones.
        if (dialog.exec() == QDialog::Accepted) {
            settings().Face = dialog.options();
            settings().Quality = dialog.quality();
        }
    });
    // The capture window's card codes and progress line, in force at once.
    m_scanFind =
        named(new QCheckBox(kvTr("扫描证件编号查找记录"), group), "scanFind", {16, 466, 170, 22});
    m_showProgress =
        named(new QCheckBox(kvTr("显示采集进度"), group), "showProgress", {190, 466, 120, 22});
    // Each toggle writes its setting at once, with no "完成"; fillFromSettings' setChecked also
    // writes through these, storing the value it read.
    connect(m_scanFind, &QCheckBox::toggled, this, [](bool on) { settings().Scan.ScanFind = on; });
    connect(m_showProgress, &QCheckBox::toggled, this,
            [](bool on) { settings().Scan.ShowProgress = on; });

    // The device's own dialogs; their results are not examined here.
    connect(m_sourceButton, &QPushButton::clicked, this,
            [this] { runGuarded([&] { m_video->showSourceDialog(); }); });
    connect(m_formatButton, &QPushButton::clicked, this,
            [this] { runGuarded([&] { m_video->showFormatDialog(); }); });
    // The boxes' texts go to VideoSettings unconverted; it does the range checks and the rounding.
    connect(m_videoConfirm, &QPushButton::clicked, this, [this] {
        runGuarded(
            [&] { m_settings->confirmVideoSize(m_videoWidth->text(), m_videoHeight->text()); });
    });
}

void VideoTab::buildFrameGroup()
{
    auto* group = new QGroupBox(kvTr("捕捉对校框设置栏"), this);
    group->setObjectName(QStringLiteral("frameGroup"));
    group->setGeometry(477, 2, 465, 500);
    m_frameArea = new QWidget(group);
    m_frameArea->setObjectName(QStringLiteral("framePreviewArea"));
    m_frameArea->move(16, 24);
    m_frameScale = previewArea(m_frameArea, kvTr("捕捉对校框预览"), "frameScaleLabel");
    m_frame = new shapekit::PictureBox(m_frameArea);
    m_frame->setObjectName(QStringLiteral("framePreview"));

    caption(kvTr("宽度(单位：像素)"), group, 16, 352);
    m_frameWidth = new SpinPair(QStringLiteral("frameWidth"), 10, 295, 630, group);
    m_frameWidth->setGeometry(134, 352, 70, 22);
    caption(kvTr("高度(单位：像素)"), group, 16, 384);
    m_frameHeight = new SpinPair(QStringLiteral("frameHeight"), 10, 413, 470, group);
    m_frameHeight->setGeometry(134, 384, 70, 22);
    caption(kvTr("框距(单位：像素)"), group, 16, 416);
    m_frameGap = new SpinPair(QStringLiteral("frameGap"), 2, 3, 10, group);
    m_frameGap->setGeometry(134, 416, 70, 22);

    caption(kvTr("常用标准制式："), group, 226, 352, 100);
    m_standardSizes = new QComboBox(group);
    m_standardSizes->setObjectName(QStringLiteral("standardSizeList"));
    m_standardSizes->setGeometry(226, 376, 223, 24);
    m_printSize = new QLabel(group);
    m_printSize->setObjectName(QStringLiteral("printSizeLabel"));
    m_printSize->setGeometry(226, 404, 223, 22);
    caption(kvTr("对校框颜色："), group, 226, 436, 84);
    m_colourButton = pushButton(QString(), group, "frameColourButton", {314, 436, 48, 22});
    m_frameConfirm = pushButton(kvTr("完成"), group, "frameConfirm", {373, 464, 76, 26});

    // Chosen by the operator: the boxes get the size even when it is chosen again.
    connect(m_standardSizes, &QComboBox::activated, this,
            [this](int i) { runGuarded([&] { m_settings->chooseStandardSize(i); }); });
    // Unlike activated, currentIndexChanged also fires when the index is set in code, so the print
    // size label follows InitVideoTab's reset to -1 and is emptied.
    connect(m_standardSizes, &QComboBox::currentIndexChanged, this,
            [this](int i) { showPrintSize(i); });
    connect(m_colourButton, &QPushButton::clicked, this, [this] { chooseColour(); });
    connect(m_frameConfirm, &QPushButton::clicked, this, [this] {
        runGuarded([&] {
            // The colour passed is the picker's current colour, so a colour chosen but not
            // confirmed is not stored.
            m_settings->confirmFrame(
                {m_frameWidth->text(), m_frameHeight->text(), m_frameGap->text(), m_colour});
        });
    });
}

QWidget* VideoTab::firstControl() const
{
    return m_sourceButton;
}

QWidget* VideoTab::lastControl() const
{
    return m_frameConfirm;
}

void VideoTab::InitVideoTab()
{
    // The area is sized and painted again here as well as at build time, and the control stops
    // sizing itself so ShowVideoPreview decides its geometry.
    m_videoArea->resize(kPreviewArea);
    paintBackground(m_videoArea, kPreviewBackground);
    m_video->setAutoSize(false);
    m_video->setBackgroundColor(kPreviewBackground);
    m_video->show();
    paintBackground(m_frameArea, kPreviewBackground);
    // Filling the boxes from the stored settings comes before the camera check, which may then
    // lower the video size and show the lowered values.
    fillFromSettings();
    // Clearing first keeps a repeated set-up from listing the sizes twice.
    m_standardSizes->clear();
    for (const StandardSize& size : standardSizes())
        m_standardSizes->addItem(size.text);
    for (int i = 0; i < m_standardSizes->count(); ++i)
        m_standardSizes->setItemData(i, printSizeText(standardSizes()[size_t(i)]), Qt::ToolTipRole);
    // No entry starts selected, so choosing any one, even the first, fires activated and fills the
    // boxes.
    m_standardSizes->setCurrentIndex(-1);
    // The previews are placed after the check, so they use the possibly lowered video size.
    m_settings->CheckVideoSize();
    ShowFramePreview();
    ShowVideoPreview();
}

void VideoTab::fillFromSettings()
{
    const AppSettings& s = settings();
    showVideoSize();
    m_frameWidth->setText(QString::number(s.ProofreadFrameWidth));
    m_frameHeight->setText(QString::number(s.ProofreadFrameHeight));
    m_frameGap->setText(QString::number(s.ProofreadFrameGap));
    m_colour = colourFromSetting(s.ProofreadFrameColor);
    showColour();
    m_scanFind->setChecked(s.Scan.ScanFind);
    m_showProgress->setChecked(s.Scan.ShowProgress);
}

void VideoTab::showVideoSize()
{
    const AppSettings& s = settings();
    m_videoWidth->setText(QString::number(s.CapWidth));
    m_videoHeight->setText(QString::number(s.CapHeight));
}

void VideoTab::showFrameSize(const QString& width, const QString& height)
{
    m_frameWidth->setText(width);
    m_frameHeight->setText(height);
}

void VideoTab::ShowVideoPreview()
{
    const PreviewPlace place = videoPreviewPlace(settings(), m_videoArea->size(), kStripHeight);
    // A half-size place shows the picture at scale 0.5 in a rectangle half as large.
    m_video->setPictureScale(place.half ? 0.5 : 1.0);
    m_video->setGeometry(place.rect);
    m_videoScale->setText(place.scaleText());
}

void VideoTab::ShowFramePreview()
{
    const AppSettings& s = settings();
    const PreviewPlace place = framePreviewPlace(s, m_frameArea->size(), kStripHeight);
    m_frame->setGeometry(place.rect);
    // The whole box is first filled with the stored frame colour; the colour comes from the
    // setting, not from the picker.
    m_frame->fill(colourFromSetting(s.ProofreadFrameColor));
    // The border keeps its width at half size: only the hole shrinks.
    Shapekit().ShapeMe(s.ProofreadFrameGap, s.ProofreadFrameColor, true, m_frame);
    m_frameScale->setText(place.scaleText());
}

VideoTest VideoTab::TestVideoForProg(qint16 width, qint16 height)
{
    return m_settings->TestVideoForProg(width, height);
}

void VideoTab::chooseColour()
{
    const std::optional<QColor> chosen = dialogs().colour(m_colour);
    // A cancelled dialog leaves the colour as it was.
    if (!chosen)
        return;
    // Only the picker changes; the setting follows with the frame "完成".
    m_colour = *chosen;
    showColour();
}

void VideoTab::showColour()
{
    showPickerColour(m_colourButton, m_colour);
}

void VideoTab::showPrintSize(int index)
{
    // Any index outside the standard sizes, such as -1, empties the label.
    m_printSize->setText(index >= 0 && index < int(standardSizes().size())
                             ? printSizeText(standardSizes()[size_t(index)])
                             : QString());
}

void VideoTab::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Another tab, or the window closing: the capture window may want the camera.
    m_video->release();
}

} // namespace kelvora
