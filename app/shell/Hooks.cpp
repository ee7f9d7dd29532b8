/*
 * Turns keyboard and right-mouse input anywhere in the application into shortcut calls.
 * virtualKeyOf converts a Qt key event into a Windows virtual-key code. KeyHook, an
 * application-wide event filter, compares that code with the five shortcut codes in the settings
 * and calls its action on the first match. MouseHook, another application-wide filter, starts a
 * GestureTracker on a right press and feeds it pointer moves while the right button is held. On
 * the right release it calls the action with the tracked direction when the capture window is the
 * open child window.
 */
#include "Hooks.h"

#include "AppSettings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace kelvora {
namespace {

// One row of the lookup table: a virtual-key code, the Qt key that yields it, and whether the key
// must come from the keypad.
struct KeyCode
{
    qint32 vk;
    int qtKey;
    bool keypad;
};

// Windows virtual-key codes of the keys a station may configure.
constexpr KeyCode kKeyCodes[] = {
    {0x08, Qt::Key_Backspace, false}, {0x09, Qt::Key_Tab, false},
    {0x0D, Qt::Key_Return, false},    {0x0D, Qt::Key_Enter, true},
    {0x13, Qt::Key_Pause, false},     {0x1B, Qt::Key_Escape, false},
    {0x20, Qt::Key_Space, false},     {0x21, Qt::Key_PageUp, false},
    {0x22, Qt::Key_PageDown, false},  {0x23, Qt::Key_End, false},
    {0x24, Qt::Key_Home, false},      {0x25, Qt::Key_Left, false},
    {0x26, Qt::Key_Up, false},        {0x27, Qt::Key_Right, false},
    {0x28, Qt::Key_Down, false},      {0x2C, Qt::Key_Print, false},
    {0x2D, Qt::Key_Insert, false},    {0x2E, Qt::Key_Delete, false},
    {0x6A, Qt::Key_Asterisk, true},   {0x6B, Qt::Key_Plus, true},
    {0x6D, Qt::Key_Minus, true},      {0x6E, Qt::Key_Period, true},
    {0x6F, Qt::Key_Slash, true},      {0x91, Qt::Key_ScrollLock, false},
};

bool isRightButtonEvent(const QMouseEvent* m)
{
    return m->button() == Qt::RightButton;
}

} // namespace

// Digits, letters and F1–F24 are computed from their Qt ranges; any other key is looked up in
// kKeyCodes, where the keypad flag must match except on the 0x0D rows, so Return and Enter give
// 0x0D either way. For example, keypad 5 gives 0x60 + 5 = 0x65 and F3 gives 0x72; Plus without the
// keypad finds only the keypad row and gives 0, which callers treat as not configurable.
qint32 virtualKeyOf(const QKeyEvent& event)
{
    const int key = event.key();
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return (keypad ? 0x60 : 0x30) + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 0x41 + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    for (const KeyCode& k : kKeyCodes)
        if (k.qtKey == key && (k.keypad == keypad || k.vk == 0x0D))
            return k.vk;
    return 0;
}

// ---- GestureTracker ----

void GestureTracker::start(QPoint screenPoint)
{
    m_last = screenPoint;
    m_lastDirection = -1;
    m_text.clear();
}

// A move within 5 pixels (squared distance up to 25) of the last accepted point is ignored and
// leaves that point where it was, so slow steps add up until one passes it. Right wins any tie, up
// beats left, and left beats down; for example dx = -10, dy = +10 gives up.
void GestureTracker::moveTo(QPoint p)
{
    const int dx = p.x() - m_last.x();
    const int dy = m_last.y() - p.y(); // upwards is positive
    if (dx * dx + dy * dy <= 25)
        return;
    int direction = -1;
    if (dx > 0 && qAbs(dy) <= dx)
        direction = 0;
    else if (dy > 0 && qAbs(dx) <= dy)
        direction = 1;
    else if (dx < 0 && qAbs(dy) <= qAbs(dx))
        direction = 2;
    else if (dy < 0 && qAbs(dx) <= qAbs(dy))
        direction = 3;
    m_last = p;
    // The text holds only the latest direction, not the sequence of turns.
    if (direction != m_lastDirection) {
        m_text = QString::number(direction);
        m_lastDirection = direction;
    }
}

// ---- KeyHook ----

KeyHook::KeyHook(QuickAction quick) : m_quick(std::move(quick))
{
    // Installed on the application object, so the filter sees events for every object before their
    // receivers do; the destructor removes it.
    qApp->installEventFilter(this);
}

KeyHook::~KeyHook()
{
    qApp->removeEventFilter(this);
}

bool KeyHook::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // A configured key is swallowed where it is first delivered, so it is
    // never seen twice; other keys pass every receiver untouched.
    Q_UNUSED(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only the first press of a held key acts; the repeats go on to their receiver.
    if (key->isAutoRepeat())
        return false;
    const qint32 vk = virtualKeyOf(*key);
    if (vk == 0)
        return false;
    const AppSettings& s = settings();
    // Checked in this order and the first equal code wins, so when two settings hold the same key
    // CExec beats CUp, and CLeft beats CRight, CDown and CUp.
    const struct
    {
        qint32 code;
        int action;
        int direction;
    } order[] = {
        {s.CExec, 2, 0}, {s.CLeft, 7, 2}, {s.CRight, 7, 0}, {s.CDown, 7, 3}, {s.CUp, 7, 1}};
    for (const auto& o : order) {
        if (o.code == vk) {
            try {
                m_quick(o.action, o.direction);
            } catch (...) {
                // A failure inside the shortcut ends it; the key is not swallowed.
                return false;
            }
            // A configured key is consumed only when its action returned normally.
            return true;
        }
    }
    return false;
}

// ---- MouseHook ----

MouseHook::MouseHook(QuickAction quick) : m_quick(std::move(quick))
{
    qApp->installEventFilter(this);
}

MouseHook::~MouseHook()
{
    qApp->removeEventFilter(this);
}

bool MouseHook::eventFilter(QObject* watched, QEvent* event)
{
    // Right presses and releases are swallowed where they are first
    // delivered; a move seen again at the same point changes nothing.
    Q_UNUSED(watched);
    switch (event->type()) {
    // A right press or double-click starts a new stroke at the global pointer position and is
    // consumed, so no widget sees it.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (!isRightButtonEvent(m))
            return false;
        m_gesture.start(m->globalPosition().toPoint());
        return true;
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        // Moves reach the tracker only while the right button is held, and they are never
        // consumed.
        if (m->buttons().testFlag(Qt::RightButton))
            m_gesture.moveTo(m->globalPosition().toPoint());
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (!isRightButtonEvent(m))
            return false;
        // The action runs only while the capture window is open; otherwise the release is still
        // consumed, matching the consumed press, and only an exception from the action lets it
        // through.
        if (settings().OpenChildWindow == kCaptureWindow) {
            try {
                m_quick(7, m_gesture.direction());
            } catch (...) {
                return false;
            }
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace kelvora
