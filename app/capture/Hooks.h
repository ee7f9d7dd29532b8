#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class QKeyEvent;

namespace kelvora {

// What a shortcut asks of the capture window's ExecutionQuick. The values
// are the codes the station's shortcuts have always sent: persisted, never
// renumber.
enum class QuickAction : int
{
    Capture = 2,
    Move = 7,
};
// Where a move goes: right is the next record, up the first, left the
// previous, down the last. Other values move nowhere.
enum class MoveDirection : int
{
    Next = 0,
    First = 1,
    Previous = 2,
    Last = 3,
};
using QuickHandler = std::function<void(QuickAction action, MoveDirection direction)>;

// The native code a platform's key events carry for the physical key.
enum class NativeKeys
{
    None,              // only Qt's key
    WindowsVirtualKey, // nativeVirtualKey() is the configuration's code already
    XkbKeycode,        // nativeScanCode() is the X keycode (evdev code + 8), X11 and Wayland
};
NativeKeys platformNativeKeys();

// The Windows virtual-key code the configuration stores for the key pressed,
// or 0. Without a native code (synthesized events) Qt's key stands in, read
// as on a US layout.
qint32 virtualKeyOf(const QKeyEvent& event, NativeKeys native);
inline qint32 virtualKeyOf(const QKeyEvent& event)
{
    return virtualKeyOf(event, platformNativeKeys());
}

// Right-button stroke: the latest direction of a move of more than 5 pixels.
class GestureTracker
{
public:
    void start(QPoint screenPoint);
    void moveTo(QPoint screenPoint);
    // The stroke's direction; a stroke without direction counts as 0.
    int direction() const { return m_text.isEmpty() ? 0 : m_text.toInt(); }
    QString text() const { return m_text; }

private:
    QPoint m_last;
    int m_lastDirection = -1;
    QString m_text;
};

// While the capture window is open: the first key-down of a configured key is
// turned into its action and never reaches a window, even with the shortcuts
// switched off. Keys are matched in the order CExec, CLeft, CRight, CDown, CUp.
class KeyHook : public QObject
{
public:
    explicit KeyHook(QuickHandler quick);
    ~KeyHook() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QuickHandler m_quick;
};

// From the end of start-up until the console closes: right-button presses and
// releases never reach the program's windows; a right-button stroke released
// while the capture window is open becomes a move in its direction.
class MouseHook : public QObject
{
public:
    explicit MouseHook(QuickHandler quick);
    ~MouseHook() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QuickHandler m_quick;
    GestureTracker m_gesture;
};

} // namespace kelvora
