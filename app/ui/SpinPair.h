#pragma once

#include <QWidget>

class QLineEdit;
class QSpinBox;

namespace kelvora {

// A numeric input of the settings window: a text box with a spin button
// beside it, kept in step both ways. The button's value shows in the box as
// a whole number; typing puts the text's leading number (0 when it has none)
// into the button, within its limits, and leaves the typed text alone so
// that the checks see what the operator typed.
class SpinPair : public QWidget
{
    Q_OBJECT
public:
    // The box is named `name` + "Box", the button `name` + "Spin".
    SpinPair(const QString& name, int minimum, int initial, int maximum, QWidget* parent = nullptr);

    QLineEdit* box() const { return m_box; }
    QSpinBox* spin() const { return m_spin; }
    QString text() const;
    void setText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* m_box;
    QSpinBox* m_spin;
};

} // namespace kelvora
