/*
 * Reports whether the left, middle or right mouse button is held by asking the X server on xcb or
 * the Windows key state on Windows, falling back to Qt's own button state when neither applies or
 * the xcb query yields no screen or reply.
 */
#include "PointerButtons.h"

#include <QGuiApplication>
#include <QtGui/qtguiglobal.h>

#if QT_CONFIG(xcb) && defined(KV_HAVE_XCB)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kvpointer {

bool anyButtonDown()
{
#if QT_CONFIG(xcb) && defined(KV_HAVE_XCB)
    // Other platforms may offer an X11 interface too (offscreen does), without a display.
    auto* x11 = qGuiApp && qGuiApp->platformName() == QLatin1String("xcb")
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        if (screen) {
            // The reply is allocated by xcb and must be released with free.
            xcb_query_pointer_reply_t* reply =
                xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr);
            if (reply) {
                const bool down =
                    (reply->mask & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3)) !=
                    0;
                std::free(reply);
                return down;
            }
        }
    }
#endif
#ifdef Q_OS_WIN
    // GetAsyncKeyState sets the high bit while a key is down, so the combined value is negative if
    // any button is held.
    if (qGuiApp && qGuiApp->platformName() == QLatin1String("windows"))
        return (GetAsyncKeyState(VK_LBUTTON) | GetAsyncKeyState(VK_RBUTTON) |
                GetAsyncKeyState(VK_MBUTTON)) < 0;
#endif
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

} // namespace kvpointer
