#include <QtTest>

#include "snapwell/SnapCore.h"

#include <limits>
#include <map>
#include <set>

using namespace snapwell;

Q_DECLARE_METATYPE(snapwell::Rect)

namespace {

// Windows as plain rectangles; moves are applied and recorded.
class FakeWindows : public WindowSystem
{
public:
    std::map<WindowId, Rect> rects;
    std::set<WindowId> maximised;
    Rect work{0, 0, 1920, 1040};
    Point pointer;
    std::vector<std::vector<Move>> batches;

    bool isWindow(WindowId w) const override { return rects.count(w) != 0; }
    Rect windowRect(WindowId w) const override { return rects.at(w); }
    bool isMaximized(WindowId w) const override { return maximised.count(w) != 0; }
    Rect workArea() const override { return work; }
    Point cursor() const override { return pointer; }
    void moveWindows(const std::vector<Move>& batch) override
    {
        batches.push_back(batch);
        for (const Move& m : batch) {
            Rect& r = rects.at(m.window);
            r = {m.topLeft.x, m.topLeft.y, m.topLeft.x + r.right - r.left,
                 m.topLeft.y + r.bottom - r.top};
        }
    }
};

Rect at(int left, int top, int width, int height)
{
    return {left, top, left + width, top + height};
}

Rect shifted(Rect r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

constexpr WindowId P = 1, C = 2, D = 3, E = 4, X = 5;

} // namespace

class TestSnapCore : public QObject
{
    Q_OBJECT

    FakeWindows ws;

    // The user drags `w` with the mouse by (dx, dy) and lets go: the system
    // proposes the shifted rectangle, the core snaps it, the window goes there.
    Rect drag(SnapCore& core, WindowId w, int dx, int dy)
    {
        ws.pointer = {ws.rects[w].left + 30, ws.rects[w].top + 10};
        core.moveStart(w);
        ws.pointer = {ws.pointer.x + dx, ws.pointer.y + dy};
        Rect r = shifted(ws.rects[w], dx, dy);
        core.moving(w, r);
        ws.rects[w] = r;
        core.checkGlueing();
        return r;
    }

private slots:
    void init() { ws = FakeWindows(); }

    // Snapping reaches 9 pixels, not 10, on either side of an edge.
    void workAreaEdges_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        QTest::addColumn<Rect>("expected");
        // the window starts at (300, 300), 200 x 100
        QTest::addRow("9 from the left edge") << -291 << 0 << at(0, 300, 200, 100);
        QTest::addRow("10 from the left edge") << -290 << 0 << at(10, 300, 200, 100);
        QTest::addRow("9 beyond the left edge") << -309 << 0 << at(0, 300, 200, 100);
        QTest::addRow("9 from the top") << 0 << -291 << at(300, 0, 200, 100);
        QTest::addRow("9 from the right edge") << 1411 << 0 << at(1720, 300, 200, 100);
        QTest::addRow("10 from the bottom") << 0 << 630 << at(300, 930, 200, 100);
        QTest::addRow("9 from the bottom") << 0 << 631 << at(300, 940, 200, 100);
        QTest::addRow("into a corner") << -295 << -296 << at(0, 0, 200, 100);
    }
    void workAreaEdges()
    {
        QFETCH(int, dx);
        QFETCH(int, dy);
        QFETCH(Rect, expected);
        ws.rects[P] = at(300, 300, 200, 100);
        SnapCore core(ws);
        QVERIFY(core.addWindow(P, 0));
        QCOMPARE(drag(core, P, dx, dy), expected);
    }

    // Within reach the window jumps onto another window's edge; further on it
    // follows the mouse again, exactly.
    void snapsToOtherWindowsAndLetsGo()
    {
        ws.rects[P] = at(300, 300, 200, 100);
        ws.rects[X] = at(800, 280, 100, 300);
        SnapCore core(ws);
        core.addWindow(P, 0);
        core.addWindow(X, 0);
        ws.pointer = {310, 310};
        core.moveStart(P);
        ws.pointer = {606, 310};
        Rect r = shifted(ws.rects[P], 296, 0);
        core.moving(P, r);
        QCOMPARE(r, at(600, 300, 200, 100)); // right edge onto X's left edge
        ws.pointer = {626, 310};
        r = shifted(r, 20, 0);
        core.moving(P, r);
        QCOMPARE(r, at(616, 300, 200, 100)); // snap dropped: under the cursor
    }

    // The console with the capture window on top of it: left edges equal, the
    // child's bottom on the parent's top.
    void gluedChildFollowsItsParent()
    {
        ws.rects[P] = at(460, 700, 1000, 130);
        ws.rects[C] = at(460, 100, 1000, 600);
        SnapCore core(ws);
        core.addWindow(P, 0);
        core.addWindow(C, P);
        QVERIFY(core.isGlued(C));
        QCOMPARE(drag(core, P, 37, -21), at(497, 679, 1000, 130));
        QCOMPARE(ws.rects[C], at(497, 79, 1000, 600));
        QCOMPARE(ws.batches.size(), size_t(1));
        QVERIFY(core.isGlued(C));
    }

    void draggingTheChildAwayEndsTheGluing()
    {
        ws.rects[P] = at(460, 700, 1000, 130);
        ws.rects[C] = at(460, 100, 1000, 600);
        SnapCore core(ws);
        core.addWindow(P, 0);
        core.addWindow(C, P);
        QCOMPARE(drag(core, C, 0, -50), at(460, 50, 1000, 600));
        QVERIFY(!core.isGlued(C));
        drag(core, P, 37, -21);
        QCOMPARE(ws.rects[C], at(460, 50, 1000, 600));
        QVERIFY(ws.batches.empty());
    }

    // A child dragged back to within reach of its parent snaps onto it and is
    // glued again when the move ends.
    void childSnapsBackOntoItsParent()
    {
        ws.rects[P] = at(460, 700, 1000, 130);
        ws.rects[C] = at(460, 50, 1000, 600);
        SnapCore core(ws);
        core.addWindow(P, 0);
        core.addWindow(C, P);
        QVERIFY(!core.isGlued(C));
        QCOMPARE(drag(core, C, 4, 45), at(460, 100, 1000, 600));
        QVERIFY(core.isGlued(C));
    }

    // A glued window snaps on the way too, and takes its parent along.
    void gluedWindowSnapsForItsParent()
    {
        ws.rects[C] = at(100, 300, 300, 200);
        ws.rects[P] = at(400, 300, 400, 200);
        SnapCore core(ws);
        core.addWindow(P, 0);
        core.addWindow(C, P);
        QVERIFY(core.isGlued(C));
        QCOMPARE(drag(core, P, -95, 0), at(300, 300, 400, 200));
        QCOMPARE(ws.rects[C], at(0, 300, 300, 200));
    }

    // Gluing spreads through touching siblings, however they were registered;
    // a touching window of no parent is not glued.
    void gluingSpreadsThroughSiblings()
    {
        ws.rects[P] = at(500, 500, 200, 100);
        ws.rects[C] = at(500, 400, 200, 100); // on P
        ws.rects[D] = at(500, 300, 200, 100); // on C
        ws.rects[E] = at(500, 200, 200, 100); // on D
        ws.rects[X] = at(700, 200, 100, 100); // beside E, no parent
        SnapCore core(ws);
        core.addWindow(P, 0);
        core.addWindow(E, P);
        core.addWindow(D, P);
        core.addWindow(C, P);
        core.addWindow(X, 0);
        QVERIFY(core.isGlued(C) && core.isGlued(D) && core.isGlued(E));
        QVERIFY(!core.isGlued(X));
        drag(core, P, 50, 60);
        QCOMPARE(ws.rects[E], at(550, 260, 200, 100));
        QCOMPARE(ws.rects[X], at(700, 200, 100, 100));
    }

    void touching_data()
    {
        QTest::addColumn<Rect>("a");
        QTest::addColumn<Rect>("b");
        QTest::addColumn<bool>("touch");
        const Rect a = at(100, 100, 100, 100);
        QTest::addRow("side by side") << a << at(200, 120, 50, 50) << true;
        QTest::addRow("corners meet") << a << at(200, 200, 50, 50) << true;
        QTest::addRow("one pixel apart") << a << at(201, 120, 50, 50) << false;
        QTest::addRow("overlap sharing a line") << a << at(150, 100, 100, 50) << true;
        QTest::addRow("overlap sharing no line") << a << at(150, 150, 100, 100) << false;
        QTest::addRow("in line but far") << a << at(100, 400, 100, 100) << false;
    }
    void touching()
    {
        QFETCH(Rect, a);
        QFETCH(Rect, b);
        QFETCH(bool, touch);
        QCOMPARE(SnapCore::touches(a, b), touch);
        QCOMPARE(SnapCore::touches(b, a), touch);
    }

    // A maximised window snaps as the work area, not where it lies.
    void maximisedWindowCountsAsTheWorkArea_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<int>("left");
        QTest::addRow("maximised") << true << 605;
        QTest::addRow("normal") << false << 600;
    }
    void maximisedWindowCountsAsTheWorkArea()
    {
        QFETCH(bool, maximised);
        QFETCH(int, left);
        ws.work = at(0, 0, 1900, 1000);
        ws.rects[X] = at(600, 600, 200, 200);
        if (maximised)
            ws.maximised.insert(X);
        ws.rects[P] = at(300, 650, 100, 50);
        SnapCore core(ws);
        core.addWindow(X, 0);
        core.addWindow(P, 0);
        const Rect first = drag(core, P, 305, 0);
        QCOMPARE(first.left, left);
        QCOMPARE(drag(core, P, 1797 - first.left, 0).right, 1900); // 3 short of the right edge
    }

    void removingAParentKeepsItsChildren()
    {
        ws.rects[P] = at(460, 700, 1000, 130);
        ws.rects[C] = at(460, 100, 1000, 600);
        ws.rects[D] = at(0, 0, 10, 10);
        SnapCore core(ws);
        core.addWindow(C, P); // a parent need not be registered first
        core.addWindow(P, 0);
        core.addWindow(D, 0);
        QVERIFY(core.isGlued(C));
        QVERIFY(core.removeWindow(P));
        QVERIFY(!core.removeWindow(P));
        QCOMPARE(core.count(), size_t(2));
        QVERIFY(core.contains(C) && core.contains(D));
        QCOMPARE(core.parentOf(C), WindowId(0));
        QVERIFY(!core.isGlued(C));
    }

    void registration()
    {
        ws.rects[P] = at(0, 0, 10, 10);
        ws.rects[C] = at(0, 10, 10, 10);
        SnapCore core(ws);
        QVERIFY(core.addWindow(P, 0));
        QVERIFY(!core.addWindow(P, 0)); // twice
        QVERIFY(!core.addWindow(0, 0));
        QVERIFY(!core.addWindow(D, 0)); // not a window
        QVERIFY(!core.addWindow(C, D)); // parent not a window
        QVERIFY(core.addWindow(C, P));
        QVERIFY(!core.removeWindow(X));
        QCOMPARE(core.count(), size_t(2));
        QCOMPARE(core.snapWidth(), 10);
    }

    // The dragged edge snaps; the most recently registered window wins over
    // earlier ones and over the work area.
    void sizing_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<Rect>("proposed");
        QTest::addColumn<bool>("withX");
        QTest::addColumn<Rect>("expected");
        QTest::addRow("right edge to the work area")
            << int(EdgeRight) << Rect{100, 100, 1915, 300} << false << Rect{100, 100, 1920, 300};
        QTest::addRow("a later window wins")
            << int(EdgeRight) << Rect{100, 100, 1915, 300} << true << Rect{100, 100, 1912, 300};
        QTest::addRow("left edge")
            << int(EdgeLeft) << Rect{7, 100, 400, 300} << false << Rect{0, 100, 400, 300};
        QTest::addRow("other edges stay")
            << int(EdgeLeft) << Rect{7, 5, 400, 1035} << false << Rect{0, 5, 400, 1035};
        QTest::addRow("bottom-right corner") << int(EdgeBottomRight) << Rect{100, 100, 1911, 1031}
                                             << false << Rect{100, 100, 1920, 1040};
        QTest::addRow("top, 10 away")
            << int(EdgeTop) << Rect{100, 10, 400, 300} << false << Rect{100, 10, 400, 300};
    }
    void sizing()
    {
        QFETCH(int, edge);
        QFETCH(Rect, proposed);
        QFETCH(bool, withX);
        QFETCH(Rect, expected);
        ws.rects[P] = at(100, 100, 300, 200);
        ws.rects[X] = at(1912, 0, 8, 1040);
        SnapCore core(ws);
        core.addWindow(P, 0);
        if (withX)
            core.addWindow(X, 0);
        ws.pointer = {399, 200};
        core.moveStart(P);
        Rect r = proposed;
        core.sizing(P, edge, r);
        QCOMPARE(r, expected);
    }

    // An overflow ends the step with nothing changed.
    void overflowEndsTheStep()
    {
        ws.rects[P] = at(100, 100, 100, 100);
        ws.rects[C] = at(100, 200, 100, 100);
        SnapCore core(ws);
        core.addWindow(P, 0);
        core.addWindow(C, P);
        ws.pointer = {50, 150}; // grabbed left of the window: a positive offset
        core.moveStart(P);
        ws.pointer = {std::numeric_limits<std::int32_t>::max() - 20, 150};
        Rect r = shifted(ws.rects[P], 1000, 0);
        QVERIFY_THROWS_EXCEPTION(Overflow, core.moving(P, r));
        QCOMPARE(r, shifted(ws.rects[P], 1000, 0));
        QVERIFY(ws.batches.empty());
        ws.pointer = {std::numeric_limits<std::int32_t>::min() + 5, 0};
        QVERIFY_THROWS_EXCEPTION(Overflow, core.moveStart(P));
    }
};

QTEST_MAIN(TestSnapCore)
#include "tst_snapcore.moc"
