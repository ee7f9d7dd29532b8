/*
 * Shows the face-guidance and photo-quality options in one fixed-size dialog and reads them back
 * as FaceOptions and QualityOptions. The constructor fills every control from the two option sets
 * it is given. options() and quality() rebuild the sets from the controls, so the caller reads
 * them after exec() and stores them as it needs; the dialog itself writes nothing. Two
 * minimum/maximum pairs of percent boxes are tied together by pairUp.
 */
#include "settingswindow/FaceGuideDialog.h"

#include "base/Texts.h"
#include "ui/FormControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace kelvora {

namespace {

// The range is set before the value, so a stored value outside the range is shown clamped: a
// steady time of 50 appears as 100 ms.
QSpinBox* spin(QWidget* parent, const char* name, int x, int y, int least, int most, int value,
               const QString& suffix)
{
    auto* box = named(new QSpinBox(parent), name, QRect(x, y, 80, 24));
    box->setRange(least, most);
    box->setValue(value);
    box->setSuffix(suffix);
    return box;
}

// A range of two boxes whose lower end never passes the upper.
void pairUp(QSpinBox* low, QSpinBox* high)
{
    // Raising the low end above the high end carries the high end along: low 80 with high 70 makes
    // high 80. The high box's own change then finds low not above it, so the two signals stop
    // after one round.
    QObject::connect(low, &QSpinBox::valueChanged, high, [high](int v) {
        if (high->value() < v)
            high->setValue(v);
    });
    // In the same way, lowering the high end below the low end pulls the low end down with it.
    QObject::connect(high, &QSpinBox::valueChanged, low, [low](int v) {
        if (low->value() > v)
            low->setValue(v);
    });
}

} // namespace

FaceGuideDialog::FaceGuideDialog(const FaceOptions& shown, const QualityOptions& quality,
                                 QWidget* parent)
    : QDialog(parent), m_key(shown.FaceKey)
{
    setWindowTitle(kvTr("人脸引导设置"));
    setFixedSize(420, 520);
    m_guide = named(new QCheckBox(kvTr("显示人脸框和位置提示（F10 将对校框移到人脸）"), this),
                    "faceGuide", QRect(16, 14, 390, 22));
    m_guide->setChecked(shown.FaceGuide);

    caption(kvTr("储存前检查照片："), this, 16, 48, 120);
    m_check = named(new QComboBox(this), "faceCheck", QRect(140, 46, 260, 24));
    m_check->addItems({kvTr("不检查"), kvTr("不合格时询问是否储存"), kvTr("不合格时不储存")});
    // FaceCheck is the index into the three choices above. It is clamped to 0..2 so that an
    // out-of-range stored value still selects one of them.
    m_check->setCurrentIndex(std::clamp<int>(shown.FaceCheck, 0, 2));

    m_handsFree = named(new QCheckBox(kvTr("人脸位置合适并保持不动时自动拍照"), this),
                        "faceHandsFree", QRect(16, 84, 300, 22));
    m_handsFree->setChecked(shown.FaceHandsFree);
    caption(kvTr("保持不动的时间："), this, 36, 114, 120);
    m_steady =
        spin(this, "faceSteadyTime", 160, 112, 100, 10000, shown.FaceSteadyTime, kvTr(" 毫秒"));
    // The box steps by 100 ms and is widened to fit the longer suffix.
    m_steady->setSingleStep(100);
    m_steady->resize(110, 24);

    caption(kvTr("头部高度占对校框高度："), this, 16, 156, 160);
    m_headMin =
        spin(this, "faceHeightMin", 180, 154, 10, 100, shown.FaceHeightMin, QStringLiteral(" %"));
    caption(kvTr("至"), this, 266, 156, 20);
    m_headMax =
        spin(this, "faceHeightMax", 290, 154, 10, 100, shown.FaceHeightMax, QStringLiteral(" %"));
    caption(kvTr("眼睛距对校框底边："), this, 16, 190, 160);
    m_eyesMin =
        spin(this, "faceEyesMin", 180, 188, 10, 100, shown.FaceEyesMin, QStringLiteral(" %"));
    caption(kvTr("至"), this, 266, 190, 20);
    m_eyesMax =
        spin(this, "faceEyesMax", 290, 188, 10, 100, shown.FaceEyesMax, QStringLiteral(" %"));
    // The pairs are connected after the boxes are filled, so the pairing acts on the operator's
    // changes and not on the values as given.
    pairUp(m_headMin, m_headMax);
    pairUp(m_eyesMin, m_eyesMax);
    auto* note = caption(kvTr("证件照常用要求：头部（头顶至下巴）占照片高度的 50% 至 "
                              "70%，眼睛位于距底边 45% 至 60% 处。"),
                         this, QRect(16, 222, 390, 44));
    note->setWordWrap(true);

    // The frame chosen around the press, and the checks' limits.
    m_bestFrame =
        named(new QCheckBox(kvTr("自动选取最佳画面"), this), "bestFrame", QRect(16, 274, 300, 22));
    m_bestFrame->setChecked(quality.BestFrame);
    caption(kvTr("眼睛开合度低于此值视为闭眼："), this, 16, 308, 220);
    m_eyesClosed =
        spin(this, "faceEyesClosed", 290, 306, 5, 50, quality.FaceEyesClosed, QStringLiteral(" %"));
    caption(kvTr("头部倾斜不超过："), this, 16, 342, 220);
    m_rollMax = spin(this, "faceRollMax", 290, 340, 1, 45, quality.FaceRollMax, kvTr(" 度"));
    caption(kvTr("两眼间距不少于："), this, 16, 376, 220);
    m_eyeDistanceMin = spin(this, "faceEyeDistanceMin", 290, 374, 10, 1000,
                            quality.FaceEyeDistanceMin, kvTr(" 像素"));
    caption(kvTr("面部左右亮度差不超过："), this, 16, 410, 220);
    m_lightDiffMax =
        spin(this, "faceLightDiffMax", 290, 408, 5, 255, quality.FaceLightDiffMax, QString());
    caption(kvTr("背景颜色变化不超过："), this, 16, 444, 220);
    m_backdropMax =
        spin(this, "faceBackdropMax", 290, 442, 1, 100, quality.FaceBackdropMax, QString());

    auto* buttons = new QDialogButtonBox(this);
    buttons->setGeometry(16, 478, 390, 32);
    buttons->addButton(kvTr("确定"), QDialogButtonBox::AcceptRole)
        ->setObjectName(QStringLiteral("faceOk"));
    buttons->addButton(kvTr("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

FaceOptions FaceGuideDialog::options() const
{
    FaceOptions o;
    o.FaceGuide = m_guide->isChecked();
    // The index is always 0 to 2 here, because the list holds three items and one has been
    // selected since construction.
    o.FaceCheck = static_cast<qint16>(m_check->currentIndex());
    o.FaceHandsFree = m_handsFree->isChecked();
    // Stored without a cast, unlike the other numeric fields; the box allows values up to 10000.
    o.FaceSteadyTime = m_steady->value();
    o.FaceKey = m_key;
    o.FaceHeightMin = static_cast<qint16>(m_headMin->value());
    o.FaceHeightMax = static_cast<qint16>(m_headMax->value());
    o.FaceEyesMin = static_cast<qint16>(m_eyesMin->value());
    o.FaceEyesMax = static_cast<qint16>(m_eyesMax->value());
    return o;
}

QualityOptions FaceGuideDialog::quality() const
{
    QualityOptions q;
    q.BestFrame = m_bestFrame->isChecked();
    // Every box's range fits in qint16 (the largest maximum is 1000), so these casts keep the
    // value.
    q.FaceEyesClosed = static_cast<qint16>(m_eyesClosed->value());
    q.FaceRollMax = static_cast<qint16>(m_rollMax->value());
    q.FaceEyeDistanceMin = static_cast<qint16>(m_eyeDistanceMin->value());
    q.FaceLightDiffMax = static_cast<qint16>(m_lightDiffMax->value());
    q.FaceBackdropMax = static_cast<qint16>(m_backdropMax->value());
    return q;
}

} // namespace kelvora
