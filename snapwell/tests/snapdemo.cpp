// Two windows under a real X server, for trying the snapping by hand or with
// xdotool: a console strip and a child window glued below it. A press inside
// the console drags it with the program's own move loop (needed without a
// window manager); with one, its title bar works as well. Prints where both
// windows are twice a second. The argument is how many seconds to stay up.
#include "snapwell/Snapwell.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include <shapekit/Shapekit.h>

namespace {
class Console : public QWidget
{
protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        Shapekit().DragForm(this, e->button() == Qt::LeftButton ? 1 : 2);
    }
};

void print(const char* name, const QWidget& w)
{
    const QRect f = w.frameGeometry();
    std::printf("%s %d %d %d %d\n", name, f.left(), f.top(), f.width(), f.height());
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 30;

    Console console;
    console.setWindowTitle(QStringLiteral("console"));
    console.setFixedSize(600, 130);
    console.move(200, 100);
    console.show();

    QWidget child(&console, Qt::Window);
    child.setWindowTitle(QStringLiteral("child"));
    child.setFixedSize(600, 300);
    child.show();
    // Directly below the console once its frame is known.
    QTimer::singleShot(300, &child, [&] {
        child.move(console.frameGeometry().left(), console.frameGeometry().bottom() + 1);
    });

    cSnapwell snap;
    snap.AddWindow(&console, nullptr);
    snap.AddWindow(&child, &console);

    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        print("console", console);
        print("child", child);
        std::fflush(stdout);
    });
    report.start(500);
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
