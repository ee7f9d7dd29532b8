/*
 * Drives the capture hooks with real Qt events and checks both what they report and what they let
 * through. Each test builds a Counting line edit to see which key and mouse events reach a widget.
 * It installs a KeyHook or MouseHook whose handler records every reported action and direction
 * into calls, then compares the two. init resets the settings and gives the five key codes known
 * values before every test, so a test that changes settings does not affect the next one.
 * GestureTracker and virtualKeyOf are checked directly, with no hook installed.
 */
#include <QtTest>

#include "capture/Hooks.h"
#include "settings/AppSettings.h"

#include <QLineEdit>

using namespace kelvora;

namespace {

// Counts the events that get through to a widget.
class Counting : public QLineEdit
{
public:
    // Each test makes a fresh box, so every counter starts at zero. keys counts presses and
    // autorepeats alike, never releases.
    int keys = 0, rightPresses = 0, rightReleases = 0, leftPresses = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        ++keys;
        // Passing the key on lets the box's text change, which the last check in keys() reads
        // back.
        QLineEdit::keyPressEvent(e);
    }
    // Any button other than right counts as a left press. The base class is not called, so a click
    // changes nothing else in the box.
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

// One report from a hook, held as plain ints so the expected lists can be written as brace pairs.
// QCOMPARE on QList<Call> relies on the defaulted ==.
struct Call
{
    int action;
    int direction;
    bool operator==(const Call&) const = default;
};

} // namespace

// Lets QList<QPoint> be held in a QTest data column in gesture_data.
Q_DECLARE_METATYPE(QList<QPoint>)

class TestHooks : public QObject
{
    Q_OBJECT

    QList<Call> calls;
    // The handler captures this and appends each reported (action, direction) to calls, so it must
    // not outlive the test object.
    QuickHandler recorder()
    {
        return [this](QuickAction a, MoveDirection d) { calls.append({int(a), int(d)}); };
    }

private slots:
    // QtTest runs init before every test function, so each one starts from reset settings and an
    // empty call list.
    void init()
    {
        resetSettings();
        calls.clear();
        AppSettings& s = settings();
        s.CExec = 0x78; // F9
        // keys() presses F5 to F8 for these four codes. It expects F6 to report direction 2 (left
        // in gesture_data), F7 to report 0, F8 to report 3 and F5 to report 1.
        s.CUp = 0x74;
        s.CLeft = 0x75;
        s.CRight = 0x76;
        s.CDown = 0x77;
    }

    void gesture_data()
    {
        QTest::addColumn<QList<QPoint>>("stroke"); // offsets from the press point
        // Expected direction: 0 right, 1 up, 2 left, 3 down. No stroke also gives 0, so an empty
        // stroke and a rightward one read the same.
        QTest::addColumn<int>("direction");
        QTest::addRow("no movement") << QList<QPoint>{} << 0;
        QTest::addRow("right") << QList<QPoint>{{20, 0}} << 0;
        QTest::addRow("up") << QList<QPoint>{{0, -20}} << 1;
        QTest::addRow("left") << QList<QPoint>{{-20, 3}} << 2;
        QTest::addRow("down") << QList<QPoint>{{2, 20}} << 3;
        // When |dx| and |dy| are equal, the rows expect right over up, left over down and up over
        // left.
        QTest::addRow("tie right/up goes right") << QList<QPoint>{{10, -10}} << 0;
        QTest::addRow("tie left/down goes left") << QList<QPoint>{{-10, 10}} << 2;
        QTest::addRow("tie left/up goes up") << QList<QPoint>{{-10, -10}} << 1;
        // (0,4) is 4 pixels from the press point and (3,4) exactly 5. Neither counts, so a stroke
        // needs more than 5 pixels.
        QTest::addRow("4 pixels is no stroke") << QList<QPoint>{{0, 4}} << 0;
        QTest::addRow("exactly 5 pixels is no stroke") << QList<QPoint>{{3, 4}} << 0;
        // Only the last leg counts: (30,0) to (30,30) is down, although the stroke as a whole also
        // went right.
        QTest::addRow("right then down") << QList<QPoint>{{30, 0}, {30, 30}} << 3;
        // Each 3-pixel step is under the threshold on its own, yet the result is down. Distance is
        // measured from the last point that counted, here the press point, until the 9-pixel total
        // passes the threshold.
        QTest::addRow("small steps add up only from the last point")
            << QList<QPoint>{{0, 3}, {0, 6}, {0, 9}} << 3;
    }
    void gesture()
    {
        QFETCH(QList<QPoint>, stroke);
        QFETCH(int, direction);
        GestureTracker g;
        // A start far from the origin keeps every offset at positive screen coordinates.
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
        // Waits until the box is the active window so that QTest's key events land on it.
        QVERIFY(QTest::qWaitForWindowActive(&box));
        // The hook acts from construction until it is destroyed at the end of this function.
        KeyHook hook(recorder());

        QTest::keyClick(&box, Qt::Key_F9);
        QTest::keyClick(&box, Qt::Key_F6);
        QTest::keyClick(&box, Qt::Key_F7);
        QTest::keyClick(&box, Qt::Key_F8);
        QTest::keyClick(&box, Qt::Key_F5);
        // F9 is CExec and reports action 2. The four arrow codes report action 7 with their
        // direction.
        QCOMPARE(calls, (QList<Call>{{2, 0}, {7, 2}, {7, 0}, {7, 3}, {7, 1}}));
        QCOMPARE(box.keys, 0); // swallowed, whatever OptionQuick says

        // Holding a key acts once; the repeats go on to the window.
        calls.clear();
        QTest::keyPress(&box, Qt::Key_F7);
        // The final true marks this event as an autorepeat.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(&box, &repeat);
        QApplication::sendEvent(&box, &repeat);
        QTest::keyRelease(&box, Qt::Key_F7);
        QCOMPARE(calls, (QList<Call>{{7, 0}}));
        // The first press is swallowed and acted on. Both repeats reach keyPressEvent, and the
        // release is not counted there.
        QCOMPARE(box.keys, 2);

        // Other keys reach the box untouched.
        calls.clear();
        QTest::keyClicks(&box, "ab");
        QCOMPARE(box.text(), QStringLiteral("ab"));
        QVERIFY(calls.isEmpty());
    }

    // When two settings share a code, the hook resolves them by a fixed order: CLeft before CRight
    // and CExec before CUp.
    void duplicateCodesFollowTheOrder()
    {
        Counting box;
        box.show();
        box.setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        settings().CRight = settings().CLeft; // F6 twice: CLeft comes first
        settings().CUp = settings().CExec;
        KeyHook hook(recorder());
        QTest::keyClick(&box, Qt::Key_F6);
        QTest::keyClick(&box, Qt::Key_F9);
        QCOMPARE(calls, (QList<Call>{{7, 2}, {2, 0}}));
    }

    // The physical key's Windows code; "x" rows carry an X keycode, "win" rows
    // a Windows virtual key, and a code of 0 leaves only Qt's key.
    void virtualKeys_data()
    {
        QTest::addColumn<QString>("platform");
        // "x" rows put this in the event's scan code and "win" rows put it in the native virtual
        // key (see virtualKeys).
        QTest::addColumn<uint>("native");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("vk");
        // Modifiers are held as int for the data column; virtualKeys turns them back into flags.
        const int none = Qt::NoModifier, shift = Qt::ShiftModifier, pad = Qt::KeypadModifier;
        auto row = [](const char* name, const char* platform, uint native, int key, int modifiers,
                      const char* text, int vk) {
            QTest::addRow("%s", name) << QString::fromLatin1(platform) << native << key << modifiers
                                      << QString::fromUtf8(text) << vk;
        };
        row("F9", "x", 75, Qt::Key_F9, none, "", 0x78);
        row("F13", "x", 191, Qt::Key_F13, none, "", 0x7C);
        row("A", "x", 38, Qt::Key_A, none, "a", 0x41);
        row("Ctrl+A", "x", 38, Qt::Key_A, Qt::ControlModifier, "\x01", 0x41);
        row("Shift+1", "x", 10, Qt::Key_Exclam, shift, "!", 0x31);
        row("Shift+0", "x", 19, Qt::Key_ParenRight, shift, ")", 0x30);
        row("keypad 8, NumLock on", "x", 80, Qt::Key_8, pad, "8", 0x68);
        // The same keypad key expects a digit code or an arrow code depending on the Qt key
        // reported with it.
        row("keypad 8, NumLock off", "x", 80, Qt::Key_Up, pad, "", 0x26);
        row("Shift+keypad 8, NumLock on", "x", 80, Qt::Key_Up, pad | shift, "", 0x26);
        row("keypad 5, NumLock off", "x", 84, Qt::Key_Clear, pad, "", 0x0C);
        row("keypad point as comma", "x", 91, Qt::Key_Comma, pad, ",", 0x6E);
        row("keypad point, NumLock off", "x", 91, Qt::Key_Delete, pad, "", 0x2E);
        row("keypad Enter", "x", 104, Qt::Key_Enter, pad, "\r", 0x0D);
        row("keypad plus", "x", 86, Qt::Key_Plus, pad, "+", 0x6B);
        // Left and right Shift expect the same code, and so does the Windows row with its
        // side-specific native code.
        row("left Shift", "x", 50, Qt::Key_Shift, shift, "", 0x10);
        row("right Shift", "x", 62, Qt::Key_Shift, shift, "", 0x10);
        row("right Ctrl", "x", 105, Qt::Key_Control, Qt::ControlModifier, "", 0x11);
        row("AltGr", "x", 108, Qt::Key_AltGr, none, "", 0x12);
        row(";", "x", 47, Qt::Key_Semicolon, none, ";", 0xBA);
        row("Shift+=", "x", 21, Qt::Key_Plus, shift, "+", 0xBB);
        row("`", "x", 49, Qt::Key_QuoteLeft, none, "`", 0xC0);
        row("[", "x", 34, Qt::Key_BracketLeft, none, "[", 0xDB);
        row("\\", "x", 51, Qt::Key_Backslash, none, "\\", 0xDC);
        row("'", "x", 48, Qt::Key_Apostrophe, none, "'", 0xDE);
        // A keycode with no mapping falls back to Qt's key, here F9.
        row("unknown keycode", "x", 250, Qt::Key_F9, none, "", 0x78);
        row("Windows F8", "win", 0x77, Qt::Key_F8, none, "", 0x77);
        row("Windows left Shift", "win", 0xA0, Qt::Key_Shift, shift, "", 0x10);
        row("Windows right Alt", "win", 0xA5, Qt::Key_Alt, Qt::AltModifier, "", 0x12);
        row("Windows keypad 8", "win", 0x68, Qt::Key_8, pad, "8", 0x68);

        // Without a native code, Qt's key on a US layout.
        row("no code: F9", "x", 0, Qt::Key_F9, none, "", 0x78);
        row("no code: 5", "x", 0, Qt::Key_5, none, "5", 0x35);
        row("no code: Shift+1", "x", 0, Qt::Key_Exclam, shift, "!", 0x31);
        row("no code: Shift+8", "x", 0, Qt::Key_Asterisk, shift, "*", 0x38);
        row("no code: keypad star", "x", 0, Qt::Key_Asterisk, pad, "*", 0x6A);
        row("no code: keypad 5", "x", 0, Qt::Key_5, pad, "5", 0x65);
        row("no code: keypad arrow", "x", 0, Qt::Key_Up, pad, "", 0x26);
        row("no code: keypad Enter", "x", 0, Qt::Key_Enter, pad, "\r", 0x0D);
        row("no code: Shift+Tab", "x", 0, Qt::Key_Backtab, shift, "", 0x09);
        // Plus typed with Shift and plus from the keypad expect different codes; the keypad
        // modifier decides between them.
        row("no code: plus", "x", 0, Qt::Key_Plus, shift, "+", 0xBB);
        row("no code: keypad plus", "x", 0, Qt::Key_Plus, pad, "+", 0x6B);
        row("no code: colon", "x", 0, Qt::Key_Colon, shift, ":", 0xBA);
        row("no code: question mark", "x", 0, Qt::Key_Question, shift, "?", 0xBF);
        row("no code: tilde", "x", 0, Qt::Key_AsciiTilde, shift, "~", 0xC0);
        row("no code: bar", "x", 0, Qt::Key_Bar, shift, "|", 0xDC);
        row("no code: Shift", "x", 0, Qt::Key_Shift, shift, "", 0x10);
        row("no code: Alt", "win", 0, Qt::Key_Alt, Qt::AltModifier, "", 0x12);
        // With no native code and no mapped Qt key, the result is 0.
        row("no code: unknown", "x", 0, Qt::Key_unknown, none, "", 0);
        row("no code: no row", "x", 0, Qt::Key_Launch0, none, "", 0);
    }
    void virtualKeys()
    {
        QFETCH(QString, platform);
        QFETCH(uint, native);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(int, vk);
        // The platform column decides both where the native code goes and which NativeKeys kind
        // virtualKeyOf is told to read.
        const bool windows = platform == QLatin1String("win");
        // QKeyEvent takes the scan code, then the native virtual key, then the native modifiers,
        // so the unused native field is 0.
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers),
                              windows ? 0 : native, windows ? native : 0, 0, text);
        QCOMPARE(
            virtualKeyOf(event, windows ? NativeKeys::WindowsVirtualKey : NativeKeys::XkbKeycode),
            vk);
    }

    void rightClicksNeverReachWindows()
    {
        Counting box;
        box.resize(300, 200);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Only the mouse hook is installed here; keys are not filtered.
        MouseHook hook(recorder());

        // Not capturing: swallowed, no action.
        settings().OpenChildWindow = 2;
        QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(50, 50));
        QCOMPARE(box.rightPresses + box.rightReleases, 0);
        QVERIFY(calls.isEmpty());

        // Capturing: a plain right click is "next".
        settings().OpenChildWindow = kCaptureWindow;
        QTest::mouseClick(&box, Qt::RightButton, {}, QPoint(50, 50));
        QCOMPARE(calls, (QList<Call>{{7, 0}}));

        // A stroke upwards while the right button is held.
        calls.clear();
        QTest::mousePress(&box, Qt::RightButton, {}, QPoint(100, 150));
        // The move lists RightButton among the held buttons and is sent to the window handle, so
        // it takes the normal delivery path. Going from (100,150) to (100,100) is 50 pixels up,
        // direction 1.
        QMouseEvent move(QEvent::MouseMove, QPointF(100, 100), box.mapToGlobal(QPointF(100, 100)),
                         Qt::NoButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(box.windowHandle(), &move);
        QTest::mouseRelease(&box, Qt::RightButton, {}, QPoint(100, 100));
        QCOMPARE(calls, (QList<Call>{{7, 1}}));
        // The press, move and release are all kept from the box.
        QCOMPARE(box.rightPresses + box.rightReleases, 0);

        // The left button is untouched.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(box.leftPresses, 1);
    }

    // Once both hooks are destroyed, F9 and a right click reach the box again and nothing is
    // reported.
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
