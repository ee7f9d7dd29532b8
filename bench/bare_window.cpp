// The yardstick of the start-up benchmark: a bare Qt window of the console's
// size, shown and painted once, reporting its first paint as the station's
// start-up probe does, then closing. With --captions it holds the console's
// frames, option and buttons with their Chinese captions: what painting any
// such console costs in Qt alone (the font database, the fallback fonts).

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

#include <cstring>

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
    if (argc > 1 && std::strcmp(argv[1], "--captions") == 0) {
        auto* outer = new QGroupBox(QStringLiteral("主控台"), &window);
        outer->setGeometry(20, 35, 960, 85);
        auto* mode = new QGroupBox(QStringLiteral("采集方式"), outer);
        mode->setGeometry(10, 15, 250, 60);
        new QRadioButton(QStringLiteral("数据名单采集"), mode);
        auto* buttons = new QGroupBox(QStringLiteral("控制面板"), outer);
        buttons->setGeometry(270, 15, 680, 60);
        const QString captions[] = {QStringLiteral("视频源设置"), QStringLiteral("数据源设置"),
                                    QStringLiteral("照片管理"),   QStringLiteral("数据报表"),
                                    QStringLiteral("捕捉拍照"),   QStringLiteral("查看帮助"),
                                    QStringLiteral("关于本系统")};
        int x = 10;
        for (const QString& caption : captions) {
            (new QPushButton(caption, buttons))->setGeometry(x, 20, 90, 30);
            x += 95;
        }
    }
    window.show();
    return QApplication::exec();
}
