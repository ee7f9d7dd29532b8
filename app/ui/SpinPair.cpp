/*
 * Pairs a line edit with a narrow spin box and keeps them in step. Spinning writes the number into
 * the box, and typing sets the spin to the rounded, clamped leading number. text() and setText()
 * work on the box, so text() returns what was typed rather than the clamped value.
 */
#include "ui/SpinPair.h"

#include "base/Numbers.h"

#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

namespace kelvora {
namespace {

constexpr int kSpinWidth = 18;

} // namespace

SpinPair::SpinPair(const QString& name, int minimum, int initial, int maximum, QWidget* parent)
    : QWidget(parent), m_box(new QLineEdit(this)), m_spin(new QSpinBox(this))
{
    setObjectName(name);
    m_box->setObjectName(name + QStringLiteral("Box"));
    m_spin->setObjectName(name + QStringLiteral("Spin"));
    m_spin->setRange(minimum, maximum);
    m_spin->setValue(initial);
    m_box->setText(QString::number(initial));
    connect(m_spin, &QSpinBox::valueChanged, this,
            [this](int v) { m_box->setText(QString::number(v)); });
    connect(m_box, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Clamped first: a typed 1e300 has no integer.
        double v = roundHalfEven(leadingNumber(t.trimmed()));
        // A NaN becomes 0 before clamping: with range 1..10, it ends as 1, and a typed 42 ends as
        // 10.
        v = std::clamp(qIsNaN(v) ? 0.0 : v, double(m_spin->minimum()), double(m_spin->maximum()));
        // Blocking valueChanged keeps the spin from rewriting the box while the operator types, so
        // the 42 is not replaced by 10.
        const QSignalBlocker block(m_spin);
        m_spin->setValue(static_cast<int>(v));
    });
    resize(64, 22);
}

QString SpinPair::text() const
{
    return m_box->text();
}

void SpinPair::setText(const QString& text)
{
    m_box->setText(text);
}

void SpinPair::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At the initial 64 by 22, the box is 46 wide and the spin sits at x 46, 18 wide.
    m_box->setGeometry(0, 0, width() - kSpinWidth, height());
    m_spin->setGeometry(width() - kSpinWidth, 0, kSpinWidth, height());
}

} // namespace kelvora
