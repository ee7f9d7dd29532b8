// Shows the alignment frame (gap 4, hole 102 x 126) shaped over a coloured
// window: on the left as a window of its own, on the right as a child of the
// coloured window. Look at it under a real X server, e.g.
//   Xvfb :95 & DISPLAY=:95 shapekit_framedemo 10 & sleep 3; import -window root shot.png
// The optional argument is how many seconds to stay up.
#include "shapekit/PictureBox.h"
#include "shapekit/Shapekit.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

namespace {
constexpr int kGap = 4;
const QColor kFrame(255, 0, 0);
constexpr qint32 kFrameCode = 0x0000FF;

// A striped background, so that what shows through the hole is plain to see.
class Background : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(40, 90, 200));
        p.setPen(QPen(QColor(250, 220, 40), 3));
        for (int x = -height(); x < width(); x += 16)
            p.drawLine(x, 0, x + height(), height());
    }
};

shapekit::PictureBox* frame(QWidget* parent, Qt::WindowFlags flags)
{
    auto* box = new shapekit::PictureBox(parent, flags);
    box->resize(102 + 2 * kGap, 126 + 2 * kGap);
    box->fill(kFrame);
    Shapekit().ShapeMe(kGap, kFrameCode, true, box);
    return box;
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5;

    Background background(nullptr, Qt::FramelessWindowHint);
    background.setGeometry(0, 0, 420, 260);
    auto* child = frame(&background, {});
    child->move(260, 60);
    background.show();

    auto* window = frame(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->move(60, 60);
    window->show();

    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    const int rc = app.exec();
    delete window;
    return rc;
}
