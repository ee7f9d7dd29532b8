#include "ui/InputHold.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace kelvora {

InputHold::InputHold(QWidget* open) : m_open(open), m_modalBefore(QApplication::activeModalWidget())
{
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

InputHold::~InputHold()
{
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
}

bool InputHold::takesInput(QObject* watched) const
{
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget)
        return false;
    if (m_open && (widget == m_open || m_open->isAncestorOf(widget)))
        return true;
    // A question the running action asks the operator.
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && modal != m_modalBefore && widget->window() == modal;
}

bool InputHold::eventFilter(QObject* watched, QEvent* event)
{
    if (takesInput(watched))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    case QEvent::Close:
        event->ignore();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace kelvora
