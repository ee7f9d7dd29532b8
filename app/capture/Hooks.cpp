/*
 * Turns key presses into Windows virtual-key codes and right-button drags into gesture directions,
 * then calls a quick handler with them. KeyHook and MouseHook filter every event the application
 * delivers. A key press whose code equals one of five configured codes calls the handler and is
 * swallowed. A right press starts the GestureTracker, moves made with the right button held feed
 * it, and the release sends a move when OpenChildWindow is kCaptureWindow.
 */
#include "capture/Hooks.h"

#include "settings/AppSettings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace kelvora {
namespace {

// The keys of a standard PC keyboard.
struct KeyRow
{
    qint32 vk;           // Windows virtual-key code
    quint32 keycode;     // X keycode (evdev code + 8); 0 = none
    int qtKey;           // Qt's key for it (US layout, NumLock on); 0 = none
    int qtAlso = 0;      // Qt's key with Shift, AltGr, Alt or, on the keypad, NumLock off
    qint32 vkAlso = 0;   // the keypad's code with NumLock off
    bool keypad = false; // Qt reports it with KeypadModifier
};

// The table gives one code each for Shift, Ctrl and Alt to both the left and the right rows, and
// vkOfWindows folds the sided codes into these, so either key yields the same code.
constexpr qint32 kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12;

// Both lookups search front to back, so where two rows match, the earlier one decides.
// Key_Asterisk appears both as the 8 row's Shift symbol and as a keypad row, and only vkOfQtKey's
// keypad pass keeps them apart.
constexpr KeyRow kKeys[] = {
    {0x1B, 9, Qt::Key_Escape},
    {0x31, 10, Qt::Key_1, Qt::Key_Exclam},
    {0x32, 11, Qt::Key_2, Qt::Key_At},
    {0x33, 12, Qt::Key_3, Qt::Key_NumberSign},
    {0x34, 13, Qt::Key_4, Qt::Key_Dollar},
    {0x35, 14, Qt::Key_5, Qt::Key_Percent},
    {0x36, 15, Qt::Key_6, Qt::Key_AsciiCircum},
    {0x37, 16, Qt::Key_7, Qt::Key_Ampersand},
    {0x38, 17, Qt::Key_8, Qt::Key_Asterisk},
    {0x39, 18, Qt::Key_9, Qt::Key_ParenLeft},
    {0x30, 19, Qt::Key_0, Qt::Key_ParenRight},
    {0xBD, 20, Qt::Key_Minus, Qt::Key_Underscore},
    {0xBB, 21, Qt::Key_Equal, Qt::Key_Plus},
    {0x08, 22, Qt::Key_Backspace},
    {0x09, 23, Qt::Key_Tab, Qt::Key_Backtab},
    {0x51, 24, Qt::Key_Q},
    {0x57, 25, Qt::Key_W},
    {0x45, 26, Qt::Key_E},
    {0x52, 27, Qt::Key_R},
    {0x54, 28, Qt::Key_T},
    {0x59, 29, Qt::Key_Y},
    {0x55, 30, Qt::Key_U},
    {0x49, 31, Qt::Key_I},
    {0x4F, 32, Qt::Key_O},
    {0x50, 33, Qt::Key_P},
    {0xDB, 34, Qt::Key_BracketLeft, Qt::Key_BraceLeft},
    {0xDD, 35, Qt::Key_BracketRight, Qt::Key_BraceRight},
    {0x0D, 36, Qt::Key_Return},
    {kVkControl, 37, Qt::Key_Control},
    {0x41, 38, Qt::Key_A},
    {0x53, 39, Qt::Key_S},
    {0x44, 40, Qt::Key_D},
    {0x46, 41, Qt::Key_F},
    {0x47, 42, Qt::Key_G},
    {0x48, 43, Qt::Key_H},
    {0x4A, 44, Qt::Key_J},
    {0x4B, 45, Qt::Key_K},
    {0x4C, 46, Qt::Key_L},
    {0xBA, 47, Qt::Key_Semicolon, Qt::Key_Colon},
    {0xDE, 48, Qt::Key_Apostrophe, Qt::Key_QuoteDbl},
    {0xC0, 49, Qt::Key_QuoteLeft, Qt::Key_AsciiTilde},
    {kVkShift, 50, Qt::Key_Shift},
    {0xDC, 51, Qt::Key_Backslash, Qt::Key_Bar},
    {0x5A, 52, Qt::Key_Z},
    {0x58, 53, Qt::Key_X},
    {0x43, 54, Qt::Key_C},
    {0x56, 55, Qt::Key_V},
    {0x42, 56, Qt::Key_B},
    {0x4E, 57, Qt::Key_N},
    {0x4D, 58, Qt::Key_M},
    {0xBC, 59, Qt::Key_Comma, Qt::Key_Less},
    {0xBE, 60, Qt::Key_Period, Qt::Key_Greater},
    {0xBF, 61, Qt::Key_Slash, Qt::Key_Question},
    {kVkShift, 62, Qt::Key_Shift},
    {0x6A, 63, Qt::Key_Asterisk, 0, 0, true},
    {kVkMenu, 64, Qt::Key_Alt},
    {0x20, 65, Qt::Key_Space},
    {0x14, 66, Qt::Key_CapsLock},
    {0x70, 67, Qt::Key_F1},
    {0x71, 68, Qt::Key_F2},
    {0x72, 69, Qt::Key_F3},
    {0x73, 70, Qt::Key_F4},
    {0x74, 71, Qt::Key_F5},
    {0x75, 72, Qt::Key_F6},
    {0x76, 73, Qt::Key_F7},
    {0x77, 74, Qt::Key_F8},
    {0x78, 75, Qt::Key_F9},
    {0x79, 76, Qt::Key_F10},
    {0x90, 77, Qt::Key_NumLock},
    {0x91, 78, Qt::Key_ScrollLock},
    {0x67, 79, Qt::Key_7, Qt::Key_Home, 0x24, true},
    {0x68, 80, Qt::Key_8, Qt::Key_Up, 0x26, true},
    {0x69, 81, Qt::Key_9, Qt::Key_PageUp, 0x21, true},
    {0x6D, 82, Qt::Key_Minus, 0, 0, true},
    {0x64, 83, Qt::Key_4, Qt::Key_Left, 0x25, true},
    {0x65, 84, Qt::Key_5, Qt::Key_Clear, 0x0C, true},
    {0x66, 85, Qt::Key_6, Qt::Key_Right, 0x27, true},
    {0x6B, 86, Qt::Key_Plus, 0, 0, true},
    {0x61, 87, Qt::Key_1, Qt::Key_End, 0x23, true},
    {0x62, 88, Qt::Key_2, Qt::Key_Down, 0x28, true},
    {0x63, 89, Qt::Key_3, Qt::Key_PageDown, 0x22, true},
    {0x60, 90, Qt::Key_0, Qt::Key_Insert, 0x2D, true},
    {0x6E, 91, Qt::Key_Period, Qt::Key_Delete, 0x2E, true},
    {0xE2, 94, 0}, // the extra key beside left Shift on 102-key boards
    {0x7A, 95, Qt::Key_F11},
    {0x7B, 96, Qt::Key_F12},
    {0x0D, 104, Qt::Key_Enter, 0, 0, true},
    {kVkControl, 105, Qt::Key_Control},
    {0x6F, 106, Qt::Key_Slash, 0, 0, true},
    {0x2C, 107, Qt::Key_Print, Qt::Key_SysReq},
    {kVkMenu, 108, Qt::Key_Alt, Qt::Key_AltGr},
    {0x24, 110, Qt::Key_Home},
    {0x26, 111, Qt::Key_Up},
    {0x21, 112, Qt::Key_PageUp},
    {0x25, 113, Qt::Key_Left},
    {0x27, 114, Qt::Key_Right},
    {0x23, 115, Qt::Key_End},
    {0x28, 116, Qt::Key_Down},
    {0x22, 117, Qt::Key_PageDown},
    {0x2D, 118, Qt::Key_Insert},
    {0x2E, 119, Qt::Key_Delete},
    {0x13, 127, Qt::Key_Pause},
    {0x5B, 133, Qt::Key_Super_L},
    {0x5C, 134, Qt::Key_Super_R},
    {0x5D, 135, Qt::Key_Menu},
    {0x7C, 191, Qt::Key_F13},
    {0x7D, 192, Qt::Key_F14},
    {0x7E, 193, Qt::Key_F15},
    {0x7F, 194, Qt::Key_F16},
    {0x80, 195, Qt::Key_F17},
    {0x81, 196, Qt::Key_F18},
    {0x82, 197, Qt::Key_F19},
    {0x83, 198, Qt::Key_F20},
    {0x84, 199, Qt::Key_F21},
    {0x85, 200, Qt::Key_F22},
    {0x86, 201, Qt::Key_F23},
    {0x87, 202, Qt::Key_F24},
};

// The keypad gives its NumLock-off code when Qt reports the navigation key
// (NumLock off, or Shift held with it on), as Windows does.
qint32 vkOfRow(const KeyRow& row, int qtKey)
{
    // A row without a second code always gives vk, so Shift symbols such as Key_Exclam give their
    // digit's code. In the keypad row with keycode 83, Key_Left gives vkAlso and Key_4 gives vk.
    return row.vkAlso != 0 && qtKey == row.qtAlso ? row.vkAlso : row.vk;
}

qint32 vkOfKeycode(const QKeyEvent& event)
{
    // The event's native scan code is compared with each row's X keycode; a keycode that no row
    // lists gives 0, and virtualKeyOf then falls back to the Qt-key search.
    for (const KeyRow& row : kKeys)
        if (row.keycode == event.nativeScanCode())
            return vkOfRow(row, event.key());
    return 0;
}

// Without a native code: rows of the keypad first for a keypad event, so that
// "+" is the keypad's only when the keypad sent it.
qint32 vkOfQtKey(const QKeyEvent& event)
{
    const int key = event.key();
    if (key == 0 || key == Qt::Key_unknown)
        return 0;
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    // Two passes: first the rows whose keypad flag equals the event's KeypadModifier, then the
    // rest. A main-keyboard Key_Plus finds the keycode 21 row through its qtAlso, while with
    // KeypadModifier it finds the keycode 86 row first.
    for (const bool pass : {keypad, !keypad})
        for (const KeyRow& row : kKeys)
            if (row.keypad == pass && (row.qtKey == key || row.qtAlso == key))
                return vkOfRow(row, key);
    return 0;
}

qint32 vkOfWindows(quint32 vk)
{
    // The sided Shift, Ctrl and Alt codes become the generic ones the table uses; any other code
    // is kept as it is.
    switch (vk) {
    case 0xA0: // left and right Shift
    case 0xA1:
        return kVkShift;
    case 0xA2: // left and right Ctrl
    case 0xA3:
        return kVkControl;
    case 0xA4: // left and right Alt
    case 0xA5:
        return kVkMenu;
    default:
        return static_cast<qint32>(vk);
    }
}

bool isRightButtonEvent(const QMouseEvent* m)
{
    return m->button() == Qt::RightButton;
}

} // namespace

NativeKeys platformNativeKeys()
{
#if defined(Q_OS_WIN)
    return NativeKeys::WindowsVirtualKey;
#elif defined(Q_OS_LINUX)
    return NativeKeys::XkbKeycode;
#else
    return NativeKeys::None;
#endif
}

qint32 virtualKeyOf(const QKeyEvent& event, NativeKeys native)
{
    qint32 vk = 0;
    // A native path runs only when the event carries a nonzero code for it, and a 0 from that path
    // still falls back to the Qt-key search.
    if (native == NativeKeys::WindowsVirtualKey && event.nativeVirtualKey() != 0)
        vk = vkOfWindows(event.nativeVirtualKey());
    else if (native == NativeKeys::XkbKeycode && event.nativeScanCode() != 0)
        vk = vkOfKeycode(event);
    return vk != 0 ? vk : vkOfQtKey(event);
}

// ---- GestureTracker ----

void GestureTracker::start(QPoint screenPoint)
{
    // Setting m_lastDirection to -1 makes the new gesture's first counted step always record its
    // direction.
    m_last = screenPoint;
    m_lastDirection = -1;
    m_text.clear();
}

void GestureTracker::moveTo(QPoint p)
{
    const int dx = p.x() - m_last.x();
    const int dy = m_last.y() - p.y(); // upwards is positive
    // Steps of 5 pixels or less are ignored without moving m_last, so slow drift adds up: two
    // moves of 3 pixels right are ignored, and the third, 9 pixels from m_last, counts.
    if (dx * dx + dy * dy <= 25)
        return;
    int direction = -1;
    // The directions are 0 right, 1 up, 2 left and 3 down. An exact diagonal goes to the earlier
    // test, so dx 6, dy 6 gives 0 and dx -6, dy 6 gives 1.
    if (dx > 0 && qAbs(dy) <= dx)
        direction = 0;
    else if (dy > 0 && qAbs(dx) <= dy)
        direction = 1;
    else if (dx < 0 && qAbs(dy) <= qAbs(dx))
        direction = 2;
    else if (dy < 0 && qAbs(dx) <= qAbs(dy))
        direction = 3;
    m_last = p;
    // m_text is replaced rather than appended, and only on a change of direction, so it holds the
    // latest direction alone.
    if (direction != m_lastDirection) {
        m_text = QString::number(direction);
        m_lastDirection = direction;
    }
}

// ---- KeyHook ----

KeyHook::KeyHook(QuickHandler quick) : m_quick(std::move(quick))
{
    // Installed on the application, the filter sees each event before the receiving object does.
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
    // A held key acts once; its repeats are let through to the widgets.
    if (key->isAutoRepeat())
        return false;
    const qint32 vk = virtualKeyOf(*key);
    if (vk == 0)
        return false;
    const AppSettings& s = settings();
    // The codes are compared in this order, so when two settings hold the same code the earlier
    // entry wins: if CExec equals CLeft, the key captures rather than moves.
    const struct
    {
        qint32 code;
        QuickAction action;
        MoveDirection direction;
    } order[] = {{s.CExec, QuickAction::Capture, MoveDirection::Next},
                 {s.CLeft, QuickAction::Move, MoveDirection::Previous},
                 {s.CRight, QuickAction::Move, MoveDirection::Next},
                 {s.CDown, QuickAction::Move, MoveDirection::Last},
                 {s.CUp, QuickAction::Move, MoveDirection::First}};
    for (const auto& o : order) {
        if (o.code == vk) {
            m_quick(o.action, o.direction);
            // Returning true swallows the press, so no widget types or acts on a configured key.
            return true;
        }
    }
    return false;
}

// ---- MouseHook ----

MouseHook::MouseHook(QuickHandler quick) : m_quick(std::move(quick))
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
        // Only drags with the right button held feed the gesture, and every move is let through,
        // so widgets still follow the pointer.
        if (m->buttons().testFlag(Qt::RightButton))
            m_gesture.moveTo(m->globalPosition().toPoint());
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (!isRightButtonEvent(m))
            return false;
        // The release is swallowed even when no move is sent, so no widget sees half of a right
        // click.
        if (settings().OpenChildWindow == kCaptureWindow)
            m_quick(QuickAction::Move, MoveDirection(m_gesture.direction()));
        return true;
    }
    default:
        return false;
    }
}

} // namespace kelvora
