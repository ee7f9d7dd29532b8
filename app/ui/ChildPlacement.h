#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace kelvora {

// Where a child window goes: against the console's left edge, directly above
// it when the console sits in the lower half of the screen, otherwise below.
inline QPoint childWindowPosition(const QRect& consoleFrame, int screenHeight, int windowHeight)
{
    const int middle = qRound((screenHeight - consoleFrame.height()) / 2.0);
    const int top = consoleFrame.top() > middle ? consoleFrame.top() - windowHeight
                                                : consoleFrame.top() + consoleFrame.height();
    return {consoleFrame.left(), top};
}

// Where a box goes: centred over the window that asked (its frame), or over
// the screen when there is none, and kept on the screen.
inline QPoint boxPosition(QSize box, const QRect& window, const QRect& screen)
{
    const QRect over = window.isValid() ? window : screen;
    const int x = over.left() + (over.width() - box.width()) / 2;
    const int y = over.top() + (over.height() - box.height()) / 2;
    return {qMax(screen.left(), qMin(x, screen.left() + screen.width() - box.width())),
            qMax(screen.top(), qMin(y, screen.top() + screen.height() - box.height()))};
}

} // namespace kelvora

class QWidget;

namespace kelvora {

// Fixes a child window at 1000 x 600 pixels and places it against the console.
void placeBesideConsole(QWidget* window, const QWidget* console);

} // namespace kelvora
