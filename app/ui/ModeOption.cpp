/*
 * A radio button that reports choices through its chosen signal instead of toggling itself. The
 * mouse handlers and the choosing keys never reach QRadioButton, so only its owner changes the
 * checked state.
 */
#include "ui/ModeOption.h"

#include "ui/MouseButtons.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace kelvora {

namespace {

bool choosingKey(int key)
{
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

ModeOption::ModeOption(ChosenOn when, QWidget* parent) : QRadioButton(parent), m_when(when) {}

ModeOption::ModeOption(const QString& text, ChosenOn when, QWidget* parent)
    : QRadioButton(text, parent), m_when(when)
{
}

void ModeOption::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    setFocus(Qt::MouseFocusReason);
    // Focus is taken by hand, because the base handler that would take it is bypassed.
    if (m_when == ChosenOn::Press)
        emit chosen(mouseButtonCode(e->button()));
}

void ModeOption::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    // In Release mode the signal goes out only when the button comes up inside the option, so
    // dragging off cancels the choice.
    if (m_when == ChosenOn::Release && rect().contains(e->position().toPoint()))
        emit chosen(mouseButtonCode(e->button()));
}

void ModeOption::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
}

void ModeOption::keyPressEvent(QKeyEvent* e)
{
    if (choosingKey(e->key())) {
        e->accept();
        // Auto-repeat is ignored, so holding Space chooses only once.
        if (!e->isAutoRepeat())
            emit chosen(1);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_Right:
        // The option changes by choosing, never by moving.
        focusNextPrevChild(e->key() == Qt::Key_Down || e->key() == Qt::Key_Right);
        e->accept();
        return;
    default:
        QRadioButton::keyPressEvent(e);
    }
}

void ModeOption::keyReleaseEvent(QKeyEvent* e)
{
    if (choosingKey(e->key())) {
        // Swallowed like the press, so the base class never sees either half of a choosing key.
        e->accept();
        return;
    }
    QRadioButton::keyReleaseEvent(e);
}

} // namespace kelvora
