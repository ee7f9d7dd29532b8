// The yardstick of the start-up benchmark: a bare Qt window of the console's
// size, shown and painted once, reporting its first paint as the station's
// start-up probe does, then closing.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

class BareWindow : public QWidget
{
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !m_shown) {
            m_shown = true;
            std::printf("window shown, %lld ms of processor time\n",
                        static_cast<long long>(std::clock() * 1000 / CLOCKS_PER_SEC));
            std::fflush(stdout);
            QTimer::singleShot(0, this, &QWidget::close);
        }
        return QWidget::event(e);
    }

private:
    bool m_shown = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.setFixedSize(1000, 130);
    window.show();
    return QApplication::exec();
}
