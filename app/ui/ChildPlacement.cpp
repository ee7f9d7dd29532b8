/*
 * Fixes a child window at 1000 x 600 and moves it beside the console, using childWindowPosition.
 */
#include "ui/ChildPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace kelvora {

void placeBesideConsole(QWidget* window, const QWidget* console)
{
    window->setFixedSize(1000, 600);
    if (!console)
        return;
    const QScreen* screen =
        console->screen() ? console->screen() : QGuiApplication::primaryScreen();
    // Without any screen, a height of 768 is assumed.
    const int screenHeight = screen ? screen->geometry().height() : 768;
    // The title bar and frame are added, so a window placed above the console does not overlap it.
    const int frameExtra = window->frameGeometry().height() - window->height();
    window->move(
        childWindowPosition(console->frameGeometry(), screenHeight, 600 + qMax(0, frameExtra)));
}

} // namespace kelvora
