/*
 * Tests the key and mouse hooks and their helpers against a real widget. Each test records
 * shortcut calls through a lambda that appends the action and direction to calls. A QLineEdit
 * subclass counts which key and mouse events get past the filters. init resets the settings and
 * gives the five shortcut settings the keys F5 to F9 before each test.
 */
#include <QtTest>

#include "AppSettings.h"
#include "Hooks.h"

#include <QLineEdit>

using namespace kelvora;

namespace {

// Counts the events that get through to a widget.
class Counting : public QLineEdit
{
public:
    // Counters the tests read to tell consumed events from delivered ones.
    int keys = 0, rightPresses = 0, rightReleases = 0, leftPresses = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        ++keys;
        QLineEdit::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        (e->button() == Qt::RightButton ? rightPresses : leftPresses)++;
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::RightButton)
            ++rightReleases;
    }
};

struct Call
{
    int action;
    int direction;
    // Defaulted equality lets QCOMPARE compare lists of recorded calls.
    bool operator==(const Call&) const = default;
};

} // namespace

// Needed so QList<QPoint> can serve as a QTest data column.
Q_DECLARE_METATYPE(QList<QPoint>)

class TestHooks : public QObject
{
    Q_OBJECT

    QList<Call> calls;
    QuickAction recorder()
    {
        return [this](int a, int d) { calls.append({a, d}); };
    }

private slots:
    void init()
    {
        resetSettings();
        calls.clear();
        // Codes follow virtualKeyOf's F-key rule, 0x70 plus the index from F1: CUp is F5, CLeft
        // F6, CRight F7, CDown F8 and CExec F9.
        AppSettings& s = settings();
        s.CExec = 0x78; // F9
        s.CUp = 0x74;
        s.CLeft = 0x75;
        s.CRight = 0x76;
        s.CDown = 0x77;
    }

    void gesture_data()
    {
        QTest::addColumn<QList<QPoint>>("stroke"); // offsets from the press point
        QTest::addColumn<int>("direction");
        // With no accepted move the tracker is expected to report 0.
        QTest::addRow("no movement") << QList<QPoint>{} << 0;
        QTest::addRow("right") << QList<QPoint>{{20, 0}} << 0;
        QTest::addRow("up") << QList<QPoint>{{0, -20}} << 1;
        QTest::addRow("left") << QList<QPoint>{{-20, 3}} << 2;
        QTest::addRow("down") << QList<QPoint>{{2, 20}} << 3;
        // Offsets use screen coordinates, where a negative y is upwards; (10, -10) is a tie
        // between right and up.
        QTest::addRow("tie right/up goes right") << QList<QPoint>{{10, -10}} << 0;
        QTest::addRow("tie left/down goes left") << QList<QPoint>{{-10, 10}} << 2;
        QTest::addRow("tie left/up goes up") << QList<QPoint>{{-10, -10}} << 1;
        QTest::addRow("4 pixels is no stroke") << QList<QPoint>{{0, 4}} << 0;
        // (3, 4) is exactly 5 pixels away, a squared distance of 25, which moveTo still ignores.
        QTest::addRow("exactly 5 pixels is no stroke") << QList<QPoint>{{3, 4}} << 0;
        QTest::addRow("right then down") << QList<QPoint>{{30, 0}, {30, 30}} << 3;
        // The first step is ignored, so the second is measured from the press point: 6 pixels
        // down, squared 36, which is accepted; the third is only 3 pixels further.
        QTest::addRow("small steps add up only from the last point")
            << QList<QPoint>{{0, 3}, {0, 6}, {0, 9}} << 3;
    }
    void gesture()
    {
        QFETCH(QList<QPoint>, stroke);
        QFETCH(int, direction);
        GestureTracker g;
        const QPoint start(500, 500);
        g.start(start);
        for (const QPoint& p : stroke)
            g.moveTo(start + p);
        QCOMPARE(g.direction(), direction);
    }

    void keys()
    {
        Counting box;
        box.show();
        box.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        KeyHook hook(recorder());

        QTest::keyClick(&box, Qt::Key_F9);
        QTest::keyClick(&box, Qt::Key_F6);
        QTest::keyClick(&box, Qt::Key_F7);
        QTest::keyClick(&box, Qt::Key_F8);
        QTest::keyClick(&box, Qt::Key_F5);
        // F9, F6, F7, F8 and F5 map through CExec, CLeft, CRight, CDown and CUp in turn.
        QCOMPARE(calls, (QList<Call>{{2, 0}, {7, 2}, {7, 0}, {7, 3}, {7, 1}}));
        QCOMPARE(box.keys, 0); // swallowed, whatever OptionQuick says

        // Holding a key acts once; the repeats go on to the window.
        calls.clear();
        QTest::keyPress(&box, Qt::Key_F7);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&box, &repeat);
        QApplication::sendEvent(&box, &repeat);
        QTest::keyRelease(&box, Qt::Key_F7);
        QCOMPARE(calls, (QList<Call>{{7, 0}}));
        // The first press acts and is consumed; the two auto-repeat events reach the box.
        QCOMPARE(box.keys, 2);

        // Other keys reach the box untouched.
        calls.clear();
        QTest::keyClicks(&box, "ab");
        QCOMPARE(box.text(), QStringLiteral("ab"));
        QVERIFY(calls.isEmpty());
    }

    void duplicateCodesFollowTheOrder()
    {
        Counting box;
        box.show();
        box.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // Both pairs share a code, so the hook's check order decides which setting answers.
        settings().CRight = settings().CLeft; // F6 twice: CLeft comes first
        settings().CUp = settings().CExec;
        KeyHook hook(recorder());
        QTest::keyClick(&box, Qt::Key_F6);
        QTest::keyClick(&box, Qt::Key_F9);
        QCOMPARE(calls, (QList<Call>{{7, 2}, {2, 0}}));
    }

    void virtualKeys()
    {
        auto vk = [](int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
            return virtualKeyOf(QKeyEvent(QEvent::KeyPress, key, m));
        };
        QCOMPARE(vk(Qt::Key_A), 0x41);
        QCOMPARE(vk(Qt::Key_5), 0x35);
        QCOMPARE(vk(Qt::Key_5, Qt::KeypadModifier), 0x65);
        QCOMPARE(vk(Qt::Key_F1), 0x70);
        QCOMPARE(vk(Qt::Key_Space), 0x20);
        QCOMPARE(vk(Qt::Key_Left), 0x25);
        // The 0x0D rows match whatever the keypad flag; Plus exists only as a keypad row, so the
        // plain key gives 0.
        QCOMPARE(vk(Qt::Key_Enter, Qt::KeypadModifier), 0x0D);
        QCOMPARE(vk(Qt::Key_Plus, Qt::KeypadModifier), 0x6B);
        QCOMPARE(vk(Qt::Key_Plus), 0);
    }

    void rightClicksNeverReachWindows()
    {
        Counting box;
        box.resize(300, 200);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        MouseHook hook(recorder());

        // Not capturing: swallowed, no action.
        settings().OpenChildWindow = 2;
        // Press and release are consumed even though no action runs.
        QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(50, 50));
        QCOMPARE(box.rightPresses + box.rightReleases, 0);
        QVERIFY(calls.isEmpty());

        // Capturing: a plain right click is "next".
        settings().OpenChildWindow = kCaptureWindow;
        // No move between press and release, so the tracked direction is 0.
        QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(50, 50));
        QCOMPARE(calls, (QList<Call>{{7, 0}}));

        // A stroke upwards while the right button is held.
        calls.clear();
        QTest::mousePress(&box, Qt::RightButton, {}, QPoint(100, 150));
        // Sent to the window handle so it goes through Qt's normal delivery and the application
        // filter, with the right button held; the pointer goes 50 pixels up.
        QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), box.mapToGlobal(QPointF(100, 100)),
                         Qt::NoButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(box.windowHandle(), &move);
        QTest::mouseRelease(&box, Qt::RightButton, {}, QPoint(100, 100));
        QCOMPARE(calls, (QList<Call>{{7, 1}}));
        QCOMPARE(box.rightPresses + box.rightReleases, 0);

        // The left button is untouched.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(box.leftPresses, 1);
    }

    void hooksEndWithTheirObjects()
    {
        Counting box;
        box.show();
        box.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        {
            KeyHook hook(recorder());
            MouseHook mouse(recorder());
        }
        QTest::keyClick(&box, Qt::Key_F9);
        QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(box.keys, 1);
        QCOMPARE(box.rightPresses, 1);
        QVERIFY(calls.isEmpty());
    }
};

QTEST_MAIN(TestHooks)
#include "tst_hooks.moc"
