// Real windows on the offscreen platform. The test plays the window manager:
// with a mouse button held and the pointer on a window it moves the window
// along with the pointer, then lets go.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include "snapwell/Snapwell.h"

#include <QScreen>
#include <QtTest/qtestspontaneevent.h>

#include <memory>

// Plays a window manager that tells the program about a move only when it is
// over: the move itself goes unreported, then one report comes from the
// window system.
class LateReport : public QObject
{
public:
    explicit LateReport(QWidget* w) : m_w(w), m_from(w->pos()) { w->installEventFilter(this); }
    void report()
    {
        m_w->removeEventFilter(this);
        QMoveEvent e(m_w->pos(), m_from);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(m_w, &e); // sendEvent would clear the spontaneous flag
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::Move; }

private:
    QWidget* m_w;
    QPoint m_from;
};

class TestSnapwell : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> console;
    std::unique_ptr<QWidget> child;
    std::unique_ptr<cSnapwell> snap;

    static QWidget* window(const QString& name, QSize size)
    {
        auto* w = new QWidget;
        w->setObjectName(name);
        w->setWindowTitle(name);
        w->resize(size);
        return w;
    }

    // Places `w`'s frame at `topLeft` without a button held.
    static void place(QWidget* w, QPoint topLeft) { w->move(topLeft); }

    // The pointer, and the window it holds by its title bar.
    QWidget* held = nullptr;
    QPoint pointer;

    void grab(QWidget* w)
    {
        held = w;
        pointer = w->frameGeometry().topLeft() + QPoint(40, 5);
        QCursor::setPos(pointer);
        QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, QPoint(40, 5));
    }
    // As a window manager does: the window goes where the pointer takes it,
    // whatever the program did with it meanwhile.
    void moveBy(QPoint d)
    {
        pointer += d;
        QCursor::setPos(pointer);
        held->move(pointer - QPoint(40, 5));
    }
    void letGo()
    {
        QTest::mouseRelease(held->windowHandle(), Qt::LeftButton, {}, QPoint(40, 5));
        QTest::qWait(60); // the end of a move is noticed by polling the buttons
    }
    void drag(QWidget* w, const QList<QPoint>& steps)
    {
        grab(w);
        for (const QPoint& d : steps)
            moveBy(d);
        letGo();
    }

private slots:
    void init()
    {
        console.reset(window("console", {600, 130}));
        child.reset(window("child", {600, 300}));
        snap = std::make_unique<cSnapwell>();
        place(console.get(), {400, 600});
        console->show();
        QVERIFY(QTest::qWaitForWindowExposed(console.get()));
        // the child opens directly above the console, left edges equal
        const QRect c = console->frameGeometry();
        child->show();
        QVERIFY(QTest::qWaitForWindowExposed(child.get()));
        place(child.get(), {c.left(), c.top() - child->frameGeometry().height()});
        QVERIFY(snap->AddWindow(console.get(), nullptr));
        QVERIFY(snap->AddWindow(child.get(), console.get()));
    }
    void cleanup()
    {
        snap.reset();
        child.reset();
        console.reset();
    }

    void registration()
    {
        QVERIFY(!snap->AddWindow(child.get(), console.get()));
        QVERIFY(!snap->AddWindow(nullptr, nullptr));
        QVERIFY(snap->RemoveWindow(child.get()));
        QVERIFY(!snap->RemoveWindow(child.get()));
        QVERIFY(!snap->RemoveWindow(nullptr));
        QVERIFY(snap->AddWindow(child.get(), console.get()));
        QCOMPARE(snap->SnapWidth(), 10);
        snap->SnapWidth(4);
        QCOMPARE(snap->SnapWidth(), 4);
    }

    void gluedChildMovesWithTheConsole()
    {
        const QPoint childAt = child->pos();
        drag(console.get(), {{15, -7}, {20, 3}});
        QCOMPARE(child->pos(), childAt + QPoint(35, -4));
        QCOMPARE(child->frameGeometry().bottom() + 1, console->frameGeometry().top());
    }

    void snapsToTheWorkAreaWhileMoving()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        grab(console.get());
        moveBy({area.left() + 9 - console->frameGeometry().left(), 0});
        QCOMPARE(console->frameGeometry().left(), area.left());
        QCOMPARE(child->frameGeometry().left(), area.left());
        moveBy({1, 0}); // 10 away now: no snap
        QCOMPARE(console->frameGeometry().left(), area.left() + 10);
        QCOMPARE(child->frameGeometry().left(), area.left() + 10);
        letGo();
    }

    void draggingTheChildAwayEndsTheGluing()
    {
        drag(child.get(), {{0, -60}});
        const QPoint childAt = child->pos();
        drag(console.get(), {{25, 10}});
        QCOMPARE(child->pos(), childAt);
    }

    // Placed touching the console by the program, the child is glued at the
    // next check.
    void placedTouchingIsGlued()
    {
        drag(child.get(), {{0, -60}});
        place(child.get(), child->pos() + QPoint(0, 60));
        QTest::qWait(0);
        const QPoint childAt = child->pos();
        drag(console.get(), {{25, 10}});
        QCOMPARE(child->pos(), childAt + QPoint(25, 10));
    }

    // Told only afterwards, the whole move is one step: the console snaps and
    // the glued child jumps after it. Not before the window has been up a
    // little, so that a window manager placing a new window is no drag.
    void moveReportedWhenOver()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint childAt = child->pos();
        const QPoint d(area.left() + 6 - console->frameGeometry().left(), 20);
        for (const bool early : {true, false}) {
            if (!early)
                QTest::qWait(300);
            QCursor::setPos(console->frameGeometry().topLeft() + QPoint(40, 5) + d);
            LateReport wm(console.get());
            console->move(console->pos() + d);
            wm.report();
            if (early)
                console->move(console->pos() - d); // back, as the program put it
        }
        QCOMPARE(console->frameGeometry().left(), area.left());
        QCOMPARE(child->pos(), childAt + d - QPoint(6, 0));
    }

    // A held button elsewhere does not make a program move a drag.
    void programMovesDoNotSnap()
    {
        QCursor::setPos(5, 5);
        QTest::mousePress(console->windowHandle(), Qt::LeftButton, {}, QPoint(40, 5));
        QCursor::setPos(1500, 5);
        const QPoint childAt = child->pos();
        place(console.get(), {3, 200});
        QCOMPARE(console->pos(), QPoint(3, 200));
        QCOMPARE(child->pos(), childAt);
        held = console.get();
        letGo();
    }

    // Removing the console leaves the child registered without a parent; a
    // destroyed window is forgotten.
    void removingAndDestroyingTheParent()
    {
        QVERIFY(snap->RemoveWindow(console.get()));
        const QPoint childAt = child->pos();
        QVERIFY(snap->AddWindow(console.get(), nullptr));
        drag(console.get(), {{25, 10}});
        QCOMPARE(child->pos(), childAt);
        console.reset();
        drag(child.get(), {{-5, 10}});
        QVERIFY(!snap->AddWindow(child.get(), nullptr));
    }
};

QTEST_MAIN(TestSnapwell)
#include "tst_snapwell.moc"
