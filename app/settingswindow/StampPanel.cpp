/*
 * Builds the two stamp group boxes and serves as the StampView for a StampSettings object that
 * holds the stamp rules. The panel gathers the typed margins, transparency and text colour through
 * input() and passes them to StampSettings to confirm, to check before a preview and to render.
 * StampSettings can call back through resetBox to set a box to zero. initStamp must run before the
 * panel is used; it fills the inputs from AppSettings and then applies the check box, which
 * enables the groups' controls and switches between the logo and the rendered preview.
 */
#include "settingswindow/StampPanel.h"

#include "base/Failure.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "capture/ImageFiles.h"
#include "settings/AppSettings.h"
#include "ui/FormControls.h"
#include "ui/OperatorDialogs.h"
#include "ui/SpinPair.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

namespace kelvora {
namespace {

// The preview area in pixels: the logo is scaled to fit inside it, and the rendered photo is
// centred in it.
const QSize kPreviewArea(329, 249);
// The preview colours are not stored in settings; each initStamp resets them to these values.
const QColor kInitialBackground(88, 88, 88);
const QColor kInitialPhoto(255, 255, 255);

// The group's icon: a "T" on a coloured tile.
QPixmap stampIcon()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xb3, 0x5c, 0x00), 1));
    p.setBrush(QColor(0xf5, 0x9e, 0x2a));
    p.drawRoundedRect(QRectF(2.5, 2.5, 27, 27), 4, 4);
    // The crossbar spans x 9 to 22 and the stem x 14 to 17, so both are centred on x 16 of the
    // 32-pixel tile.
    p.fillRect(9, 8, 14, 4, Qt::white);
    p.fillRect(14, 8, 4, 17, Qt::white);
    return pm;
}

SpinPair* spinPair(const char* name, int initial, int maximum, QWidget* parent, QPoint where)
{
    auto* pair = new SpinPair(QLatin1String(name), 0, initial, maximum, parent);
    // Every spin pair gets the same 70×22 box at `where`.
    pair->setGeometry(where.x(), where.y(), 70, 22);
    return pair;
}

} // namespace

StampPanel::StampPanel(QWidget* parent) : QWidget(parent)
{
    // Both groups are built first, so every widget the view methods touch exists by the time
    // StampSettings receives the panel.
    buildStampGroup();
    buildPreviewGroup();
    // StampView is a private base, so this conversion is only possible inside the class; the
    // explicit local makes it here.
    StampView* view = this;
    m_settings = std::make_unique<StampSettings>(settings(), view);
}

StampPanel::~StampPanel() = default;

void StampPanel::buildStampGroup()
{
    auto* group = new QGroupBox(kvTr("插入文字设置"), this);
    group->setObjectName(QStringLiteral("stampGroup"));
    group->setGeometry(0, 2, 474, 200);
    m_stampGroup = group;

    const QPixmap icon = stampIcon();
    m_iconColour = new QLabel(group);
    m_iconColour->setObjectName(QStringLiteral("stampIconColour"));
    m_iconColour->setPixmap(icon);
    m_iconGrey = new QLabel(group);
    m_iconGrey->setObjectName(QStringLiteral("stampIconGrey"));
    m_iconGrey->setPixmap(greyed(icon));
    // Both icons share one spot; applyStampCheck shows exactly one of them.
    for (QLabel* l : {m_iconColour, m_iconGrey})
        l->setGeometry(16, 26, 32, 32);
    m_iconGrey->hide();

    m_check = new QCheckBox(kvTr("插入文字"), group);
    m_check->setObjectName(QStringLiteral("stampCheck"));
    m_check->setGeometry(56, 30, 96, 24);
    m_fontButton = pushButton(kvTr("字体"), group, "stampFontButton", {170, 29, 76, 26});
    caption(kvTr("文字颜色："), group, {270, 31, 80, 22});
    m_textColourButton = pushButton(QString(), group, "stampColourButton", {352, 31, 48, 22});

    caption(kvTr("左边距(单位：像素)"), group, {16, 72, 130, 22});
    m_left = spinPair("stampLeft", 0, 640, group, {150, 72});
    caption(kvTr("上边距(单位：像素)"), group, {240, 72, 130, 22});
    m_top = spinPair("stampTop", 0, 640, group, {374, 72});
    caption(kvTr("文字透明度："), group, {16, 104, 130, 22});
    // Transparency starts at 100, which is also its maximum.
    m_transparency = spinPair("stampTrans", 100, 100, group, {150, 104});

    m_fontHint = new QLabel(group);
    m_fontHint->setObjectName(QStringLiteral("stampFontHint"));
    m_fontHint->setWordWrap(true);
    m_fontHint->setGeometry(16, 132, 442, 30);
    m_fontHint->setStyleSheet(QStringLiteral("color: #b35c00;"));

    m_previewButton = pushButton(kvTr("预览"), group, "stampPreviewButton", {290, 166, 76, 26});
    m_confirm = pushButton(kvTr("完成"), group, "stampConfirm", {382, 166, 76, 26});

    connect(m_check, &QCheckBox::toggled, this, [this](bool on) { applyStampCheck(on); });
    connect(m_fontButton, &QPushButton::clicked, this, [this] { chooseFont(); });
    connect(m_textColourButton, &QPushButton::clicked, this,
            [this] { pickColour(m_textColour, m_textColourButton, nullptr); });
    connect(m_previewButton, &QPushButton::clicked, this, [this] { pressPreview(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // The font hint is refreshed only when ConfirmStamp accepts the current inputs.
        runGuarded([&] {
            if (m_settings->ConfirmStamp(input()))
                showFontHint();
        });
    });
}

void StampPanel::buildPreviewGroup()
{
    auto* group = new QGroupBox(kvTr("插入文字预览栏"), this);
    group->setObjectName(QStringLiteral("stampPreviewGroup"));
    group->setGeometry(0, 208, 474, 298);
    m_previewGroup = group;

    m_area = new QWidget(group);
    m_area->setObjectName(QStringLiteral("stampPreviewArea"));
    m_area->setGeometry(QRect(QPoint(16, 26), kPreviewArea));
    m_logo = new QLabel(m_area);
    m_logo->setObjectName(QStringLiteral("stampLogo"));
    m_logo->setAlignment(Qt::AlignCenter);
    // The logo fills the whole area and is shown while the stamp is off.
    m_logo->setGeometry(QRect(QPoint(0, 0), kPreviewArea));
    m_logo->hide();
    m_photo = new QLabel(m_area);
    m_photo->setObjectName(QStringLiteral("stampPhoto"));
    m_photo->hide();

    caption(kvTr("背景颜色："), group, {358, 26, 100, 22});
    m_backColourButton = pushButton(QString(), group, "stampBackColourButton", {358, 50, 48, 22});
    caption(kvTr("照片颜色："), group, {358, 86, 100, 22});
    m_photoColourButton =
        pushButton(QString(), group, "stampPhotoColourButton", {358, 110, 48, 22});
    caption(kvTr("预览比例："), group, {358, 146, 100, 22});
    m_scale = new QLineEdit(group);
    m_scale->setObjectName(QStringLiteral("stampScaleBox"));
    m_scale->setReadOnly(true);
    m_scale->setGeometry(358, 170, 60, 22);
    // The spare corner is left out of applyStampCheck, so the tab's buttons placed in it stay
    // enabled.
    m_spareCorner = new QWidget(group);
    m_spareCorner->setObjectName(QStringLiteral("stampSpareCorner"));
    m_spareCorner->setGeometry(358, 198, 110, 94);

    connect(m_backColourButton, &QPushButton::clicked, this, [this] {
        // A new background colour only repaints the area, while a new photo colour re-renders the
        // preview. The text colour picker passes nullptr, so its preview waits for the next press.
        pickColour(m_backColour, m_backColourButton, &StampPanel::backColourChosen);
    });
    connect(m_photoColourButton, &QPushButton::clicked, this, [this] {
        pickColour(m_photoColour, m_photoColourButton, &StampPanel::photoColourChosen);
    });
}

void StampPanel::initStamp()
{
    const AppSettings& s = settings();
    m_left->setText(QString::number(s.PhotoTextLeft));
    m_top->setText(QString::number(s.PhotoTextTop));
    m_transparency->setText(QString::number(s.PhotoTextTrans));
    m_backColour = kInitialBackground;
    paintBackground(m_area, m_backColour);
    showPickerColour(m_backColourButton, m_backColour);
    m_photoColour = kInitialPhoto;
    showPickerColour(m_photoColourButton, m_photoColour);
    m_textColour = colourFromSetting(s.PhotoTextFontColor);
    showPickerColour(m_textColourButton, m_textColour);
    // The logo is read from the station's tmp folder and scaled to fit 329×249, keeping its aspect
    // ratio.
    m_logo->setPixmap(QPixmap(StationFolder::tmp() + QStringLiteral("/PicTextLogoTmp.jpg"))
                          .scaled(kPreviewArea, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    showFontHint();
    {
        // The check's signals are blocked so setChecked cannot run applyStampCheck. Any flag other
        // than "T" or "F" leaves the check as it was.
        const QSignalBlocker quiet(m_check);
        if (s.PhotoTextFlag == QLatin1String("T"))
            m_check->setChecked(true);
        else if (s.PhotoTextFlag == QLatin1String("F"))
            m_check->setChecked(false);
    }
    // This runs once explicitly, so the groups match the check even when its state did not change.
    applyStampCheck(m_check->isChecked());
}

void StampPanel::showFrameLimits()
{
    const AppSettings& s = settings();
    // The typed margins stay as typed: "完成" checks them against the frame.
    const QSignalBlocker quietLeft(m_left->spin());
    const QSignalBlocker quietTop(m_top->spin());
    m_left->spin()->setMaximum(s.ProofreadFrameWidth);
    m_top->spin()->setMaximum(s.ProofreadFrameHeight);
}

void StampPanel::ShowStampSettings()
{
    const AppSettings& s = settings();
    m_left->setText(QString::number(s.PhotoTextLeft));
    m_top->setText(QString::number(s.PhotoTextTop));
    m_transparency->setText(QString::number(s.PhotoTextTrans));
    m_textColour = colourFromSetting(s.PhotoTextFontColor);
    showPickerColour(m_textColourButton, m_textColour);
    // The pending font is reset before the hint is rebuilt from StampSettings.
    m_settings->resetPendingFont();
    showFontHint();
}

void StampPanel::applyStampCheck(bool on)
{
    for (QWidget* group : {m_stampGroup, m_previewGroup}) {
        // Only direct children are switched. Widgets inside m_area follow the area's enabled
        // state. The check itself stays enabled so the stamp can be turned on again.
        for (QWidget* w : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w != m_check && w != m_iconColour && w != m_iconGrey && w != m_spareCorner)
                w->setEnabled(on);
        }
    }
    m_iconColour->setVisible(on);
    m_iconGrey->setVisible(!on);
    // StampSettings learns the new state before pressPreview runs.
    m_settings->setStampOn(on);
    // Any earlier preview is dropped. The logo shows only while the stamp is off.
    m_photo->hide();
    m_photo->clear();
    m_logo->setVisible(!on);
    if (on)
        pressPreview();
    else
        m_scale->clear();
}

void StampPanel::chooseFont()
{
    runGuarded([&] {
        // A colour comes back only when a font is chosen; otherwise the text colour is unchanged.
        if (const std::optional<QColor> colour = m_settings->chooseFont(m_textColour)) {
            m_textColour = *colour;
            showPickerColour(m_textColourButton, m_textColour);
        }
    });
}

void StampPanel::pressPreview()
{
    // When previewAllowed refuses the inputs, nothing is drawn.
    if (m_settings->previewAllowed(input()))
        RenderStampPreview();
}

void StampPanel::RenderStampPreview()
{
    // The old picture and scale are cleared before rendering, so a failed render leaves the area
    // empty.
    m_photo->hide();
    m_photo->clear();
    m_scale->clear();
    runGuarded([&] {
        const StampPreview preview = m_settings->RenderStampPreview(m_photoColour);
        const QPixmap picture = QPixmap::fromImage(readPicture(preview.picture));
        // The picture is centred with integer division. A 200×150 preview lands at x (329−200)/2 =
        // 64 and y (249−150)/2 = 49.
        m_photo->setGeometry((kPreviewArea.width() - preview.size.width()) / 2,
                             (kPreviewArea.height() - preview.size.height()) / 2,
                             preview.size.width(), preview.size.height());
        m_photo->setPixmap(picture);
        m_scale->setText(preview.scaleText());
        m_photo->show();
    });
}

// `colour` is one of the panel's colour members, taken by reference so the chosen value is stored
// in place. A null `chosen` means nothing follows the change.
void StampPanel::pickColour(QColor& colour, QPushButton* picker, void (StampPanel::*chosen)())
{
    runGuarded([&] {
        const std::optional<QColor> c = dialogs().colour(colour);
        // A cancelled dialog yields no colour, which leaves the member, the picker and the preview
        // unchanged.
        if (!c)
            return;
        colour = *c;
        showPickerColour(picker, colour);
        if (chosen)
            (this->*chosen)();
    });
}

void StampPanel::photoColourChosen()
{
    RenderStampPreview();
}

void StampPanel::backColourChosen()
{
    paintBackground(m_area, m_backColour);
}

void StampPanel::showFontHint()
{
    m_fontHint->setText(m_settings->fontHint());
}

StampInput StampPanel::input() const
{
    // The three boxes are passed as raw text, so StampSettings does the checking of what was
    // typed.
    return {m_left->text(), m_top->text(), m_transparency->text(), m_textColour};
}

void StampPanel::resetBox(StampBox box)
{
    // StampBox is used as an index, so its values must run left, top, transparency, in this order.
    SpinPair* const boxes[] = {m_left, m_top, m_transparency};
    boxes[int(box)]->setText(QStringLiteral("0"));
}

QWidget* StampPanel::lastControl() const
{
    // The confirm button is the last control of the panel's focus order.
    return m_confirm;
}

} // namespace kelvora
