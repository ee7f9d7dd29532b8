/*
 * Holds user input across the whole program through an application-wide event filter that lives as
 * long as the object. takesInput lets through the one open widget with its children, and any modal
 * window that appeared after the hold began. Every other target loses input events and refuses to
 * close, while painting goes on.
 */
#include "ui/InputHold.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace kelvora {

InputHold::InputHold(QWidget* open) : m_open(open), m_modalBefore(QApplication::activeModalWidget())
{
    // Filtering on qApp sees each object's events before they arrive; the destructor removes the
    // filter and restores the busy cursor set here.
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
    // A question the running action asks the operator.
    QWidget* modal = QApplication::activeModalWidget();
    // A modal that was already up when the hold began was not opened by the running action, so it
    // stays held.
    if (modal == m_modalBefore)
        modal = nullptr;
    if (auto* window = qobject_cast<QWindow*>(watched)) {
        // The window passes input on to its widgets, which are held or not
        // one by one.
        return (modal && modal->windowHandle() == window) ||
               (m_open && m_open->window()->windowHandle() == window);
    }
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (!widget)
        return false;
    if (m_open && (widget == m_open || m_open->isAncestorOf(widget)))
        return true;
    return modal && widget->window() == modal;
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
        // ignore() marks the close as refused, and returning true keeps the window from handling
        // it.
        event->ignore();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace kelvora
