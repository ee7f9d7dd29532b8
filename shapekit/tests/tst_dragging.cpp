// Mouse events go through the window system layer so that the application
// knows which buttons are held, as with a real mouse.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include "shapekit/PictureBox.h"
#include "shapekit/Shapekit.h"

#include <functional>

class TestDragging : public QObject
{
    Q_OBJECT

    // A window with a video-area-like container and a frame inside it.
    struct Scene
    {
        QWidget window;
        QWidget* area;
        shapekit::PictureBox* frame;

        Scene()
        {
            window.setGeometry(100, 100, 400, 300);
            area = new QWidget(&window);
            area->setGeometry(50, 50, 200, 150);
            frame = new shapekit::PictureBox(area);
            frame->setGeometry(10, 10, 40, 30);
            window.show();
        }
        QWindow* handle() { return window.windowHandle(); }
    };

    // Presses the left button at a window point and runs `drag`, which blocks
    // while the pointer moves along `path` and is released at its end. Without
    // `drag` the press itself is expected to start the loop.
    static void pressAndDrag(QWindow* w, QPoint press, const QList<QPoint>& path,
                             const std::function<void()>& drag)
    {
        // The pointer moves on the screen: the points are the window's at the
        // press, and the window may move under the pointer meanwhile.
        QList<QPoint> screenPath;
        for (const QPoint& p : path)
            screenPath.append(w->mapToGlobal(p));
        const QPoint end = w->mapToGlobal(path.isEmpty() ? press : path.last());
        QCursor::setPos(w->mapToGlobal(press));
        const auto moveAndRelease = [=] {
            for (const QPoint& p : screenPath)
                QTest::mouseMove(w, w->mapFromGlobal(p));
            QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFromGlobal(end));
        };
        if (drag) {
            QTest::mousePress(w, Qt::LeftButton, {}, press);
            QTimer::singleShot(0, w, moveAndRelease);
            drag();
            // It returned only after the release.
            QCOMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
        } else {
            QTimer::singleShot(0, w, moveAndRelease);
            QTest::mousePress(w, Qt::LeftButton, {}, press);
            QTRY_COMPARE(QGuiApplication::mouseButtons(), Qt::NoButton);
        }
    }

private slots:
    // The frame follows the mouse inside its container and the call returns
    // only after the button is released.
    void dragMeMovesAChildInsideItsParent_data()
    {
        QTest::addColumn<QList<QPoint>>("path");
        QTest::addColumn<QPoint>("expected");
        // pressed at window (70, 70) = area (20, 20), on the frame
        QTest::addRow("follows the mouse") << QList<QPoint>{{80, 75}, {100, 95}} << QPoint(40, 35);
        QTest::addRow("pointer held inside the area on the right")
            << QList<QPoint>{{390, 80}} << QPoint(10 + 199 - 20, 20);
        QTest::addRow("and at the top left") << QList<QPoint>{{5, 5}} << QPoint(10 - 20, 10 - 20);
    }
    void dragMeMovesAChildInsideItsParent()
    {
        QFETCH(QList<QPoint>, path);
        QFETCH(QPoint, expected);
        Scene s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        pressAndDrag(s.handle(), {70, 70}, path, [&] { Shapekit().DragMe(s.frame); });
        QCOMPARE(s.frame->pos(), expected);
    }

    void escapePutsItBack()
    {
        Scene s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QWindow* w = s.handle();
        QCursor::setPos(w->mapToGlobal(QPoint(70, 70)));
        QTest::mousePress(w, Qt::LeftButton, {}, {70, 70});
        QTimer::singleShot(0, w, [w] {
            QTest::mouseMove(w, {120, 90});
            QTest::keyClick(w, Qt::Key_Escape);
        });
        Shapekit().DragMe(s.frame);
        QCOMPARE(QGuiApplication::mouseButtons(), Qt::LeftButton);
        QTest::mouseRelease(w, Qt::LeftButton, {}, {120, 90});
        QCOMPARE(s.frame->pos(), QPoint(10, 10));
    }

    void withoutAHeldButtonNothingHappens()
    {
        Scene s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        Shapekit().DragMe(s.frame);
        Shapekit().DragMe(nullptr);
        QCOMPARE(s.frame->pos(), QPoint(10, 10));
    }

    // Without a window manager to do it, a window is moved by our own loop.
    void dragFormMovesTheWindowForTheLeftButtonOnly()
    {
        Scene s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        const QPoint before = s.window.pos();
        QTest::mousePress(s.handle(), Qt::LeftButton, {}, {30, 30});
        Shapekit().DragForm(s.area, 2); // would block until the release if it dragged
        QTest::mouseRelease(s.handle(), Qt::LeftButton, {}, {30, 30});
        QCOMPARE(s.window.pos(), before);
        pressAndDrag(s.handle(), {30, 30}, {{60, 40}}, [&] { Shapekit().DragForm(s.area, 1); });
        QTRY_COMPARE(s.window.pos(), before + QPoint(30, 10));
    }

    // A fixed-size frame becomes resizable from its border.
    void setResizeGivesASizingBorder()
    {
        Scene s;
        s.frame->setFixedSize(40, 30);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        Shapekit().SetResize(s.frame, nullptr);
        Shapekit().SetResize(s.frame, nullptr); // twice: still one border
        QVERIFY(s.frame->maximumWidth() > 40);
        // The frame's right edge is at window x 50 + 10 + 40 - 1 = 99.
        pressAndDrag(s.handle(), {98, 80}, {{118, 80}}, {});
        QCOMPARE(s.frame->geometry(), QRect(10, 10, 60, 30));
        // Inside the border the frame is not resized.
        pressAndDrag(s.handle(), {80, 80}, {{60, 80}}, {});
        QCOMPARE(s.frame->geometry(), QRect(10, 10, 60, 30));
    }
};

QTEST_MAIN(TestDragging)
#include "tst_dragging.moc"
