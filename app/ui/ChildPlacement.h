#pragma once

#include <QPoint>
#include <QRect>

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

} // namespace kelvora

class QWidget;

namespace kelvora {

// Fixes a child window at 1000 x 600 pixels and places it against the console.
void placeBesideConsole(QWidget* window, const QWidget* console);

} // namespace kelvora
