#include "snapwell/Snapwell.h"

#include "PointerButtons.h"
#include "snapwell/SnapCore.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <map>
#include <optional>

using snapwell::Point;
using snapwell::Rect;
using snapwell::WindowId;

namespace {

WindowId idOf(const QWidget* w)
{
    return reinterpret_cast<WindowId>(w);
}

Rect toRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QRect toQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The widget's outer rectangle on the screen; a window's includes the frame
// the window manager gave it.
QRect outerRect(const QWidget* w)
{
    if (w->isWindow())
        return w->frameGeometry();
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

void moveOuterTo(QWidget* w, QPoint topLeft)
{
    if (w->isWindow())
        w->move(topLeft); // a window's position is that of its frame
    else
        w->move(w->parentWidget()->mapFromGlobal(topLeft));
}

void setOuterRect(QWidget* w, const QRect& outer)
{
    if (!w->isWindow()) {
        w->setGeometry(QRect(w->parentWidget()->mapFromGlobal(outer.topLeft()), outer.size()));
        return;
    }
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    w->setGeometry(outer.adjusted(client.left() - frame.left(), client.top() - frame.top(),
                                  client.right() - frame.right(),
                                  client.bottom() - frame.bottom()));
}

// The edges that moved between two rectangles, as a sizing edge code.
int edgeCode(const QRect& before, const QRect& now)
{
    const bool left = now.left() != before.left();
    const bool right = !left && now.right() != before.right();
    const bool top = now.top() != before.top();
    const bool bottom = !top && now.bottom() != before.bottom();
    if (top)
        return left ? snapwell::EdgeTopLeft : right ? snapwell::EdgeTopRight : snapwell::EdgeTop;
    if (bottom)
        return left    ? snapwell::EdgeBottomLeft
               : right ? snapwell::EdgeBottomRight
                       : snapwell::EdgeBottom;
    return left ? snapwell::EdgeLeft : right ? snapwell::EdgeRight : 0;
}

// The program's windows as the snapping sees them.
class QtWindows : public snapwell::WindowSystem
{
public:
    void remember(QWidget* w) { m_known[idOf(w)] = w; }
    void forget(WindowId id) { m_known.erase(id); }
    QWidget* widget(WindowId id) const
    {
        const auto it = m_known.find(id);
        return it == m_known.end() ? nullptr : it->second.data();
    }

    // A move noticed only after the window has moved: the move starts from
    // where the window was, with the cursor where it was then.
    struct Before
    {
        WindowId window;
        Rect rect;
        Point cursor;
    };
    std::optional<Before> before;
    bool applying = false; // our own moves are under way

    bool isWindow(WindowId id) const override { return widget(id) != nullptr; }

    Rect windowRect(WindowId id) const override
    {
        if (before && before->window == id)
            return before->rect;
        const QWidget* w = widget(id);
        if (!w)
            return {};
        // Minimised windows lie far off the screen, touching nothing.
        if (w->isMinimized())
            return {-32000, -32000, -32000 + w->width(), -32000 + w->height()};
        return toRect(outerRect(w));
    }

    bool isMaximized(WindowId id) const override
    {
        const QWidget* w = widget(id);
        return w && (w->isMaximized() || w->isFullScreen());
    }

    Rect workArea() const override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? toRect(screen->availableGeometry()) : Rect{};
    }

    Point cursor() const override
    {
        if (before)
            return before->cursor;
        const QPoint c = QCursor::pos();
        return {c.x(), c.y()};
    }

    void moveWindows(const std::vector<Move>& batch) override
    {
        // The windows are moved one after the other; none of them gets a move
        // of its own started by this.
        applying = true;
        for (const Move& m : batch)
            if (QWidget* w = widget(m.window))
                moveOuterTo(w, QPoint(m.topLeft.x, m.topLeft.y));
        applying = false;
    }

private:
    std::map<WindowId, QPointer<QWidget>> m_known;
};

} // namespace

// Feeds the core from the windows' events. The platform has no "move starts"
// and "move ends" of its own, so they are recognised:
// - a window that changes place or size while a mouse button is held and the
//   pointer is on it is being dragged, whoever moves it (a window manager that
//   reports the move as it goes, or a move loop of the program); the drag
//   ends when the buttons are released;
// - a window that the window system reports moved, with no button held, the
//   pointer on it and the window shown for a while, was dragged by a window
//   manager that reports a move only once it is over: the whole move is
//   taken as one step.
// Other changes are the program's own placements; they only re-check gluing.
class cSnapwell::Adapter
{
public:
    explicit Adapter(cSnapwell* owner) : core(windows)
    {
        poll.setInterval(15);
        QObject::connect(&poll, &QTimer::timeout, owner, [this] {
            if (!kvpointer::anyButtonDown())
                endSession();
        });
        checkSoon.setSingleShot(true);
        checkSoon.setInterval(0);
        QObject::connect(&checkSoon, &QTimer::timeout, owner, [this] {
            if (!session)
                core.checkGlueing();
        });
    }

    void shown(QWidget* w) { shownAt[w].start(); }

    void geometryChanged(QWidget* w, bool fromWindowSystem)
    {
        const QRect now = outerRect(w);
        const auto known = lastSeen.find(w);
        const QRect was = known == lastSeen.end() ? now : known->second;
        lastSeen[w] = now;
        if (windows.applying || now == was)
            return;
        if (session) {
            if (session->window == w)
                step(w, now);
            return;
        }
        if (!inNormalState(w) || !pointerOn(now)) {
            checkSoon.start();
        } else if (kvpointer::anyButtonDown()) {
            if (begin(w, was, now)) {
                poll.start();
                step(w, now);
            }
        } else if (fromWindowSystem && shownAt[w].isValid() && shownAt[w].elapsed() > 250) {
            if (begin(w, was, now))
                endSession();
        } else {
            checkSoon.start();
        }
    }

    void forget(QWidget* w)
    {
        lastSeen.erase(w);
        shownAt.erase(w);
        if (session && session->window == w) {
            poll.stop();
            session.reset();
        }
    }

    QtWindows windows;
    snapwell::SnapCore core;
    std::map<QWidget*, QRect> lastSeen;
    std::map<QWidget*, QMetaObject::Connection> destroyWatch;
    std::map<QWidget*, QElapsedTimer> shownAt;
    QTimer checkSoon;

private:
    struct Session
    {
        QWidget* window;
        bool sizing;
        QRect startRect;
    };

    static bool inNormalState(const QWidget* w)
    {
        return w->isVisible() && !w->isMaximized() && !w->isMinimized() && !w->isFullScreen();
    }

    // While a window is dragged the pointer is on it, or within reach of its border.
    static bool pointerOn(const QRect& outer)
    {
        return outer.adjusted(-8, -8, 8, 8).contains(QCursor::pos());
    }

    // The move started from `was`, the pointer as far back as the window came.
    bool begin(QWidget* w, const QRect& was, const QRect& now)
    {
        const QPoint c = QCursor::pos() - (now.topLeft() - was.topLeft());
        windows.before = QtWindows::Before{idOf(w), toRect(was), {c.x(), c.y()}};
        try {
            core.moveStart(idOf(w));
        } catch (const snapwell::Overflow&) {
            windows.before.reset();
            return false;
        }
        windows.before.reset();
        session = Session{w, was.size() != now.size(), was};
        return true;
    }

    void step(QWidget* w, const QRect& now)
    {
        Rect r = toRect(now);
        try {
            if (session->sizing)
                core.sizing(idOf(w), edgeCode(session->startRect, now), r);
            else
                core.moving(idOf(w), r);
        } catch (const snapwell::Overflow&) {
            return; // the step ends; the window stays where it was put
        }
        if (r == toRect(now))
            return;
        windows.applying = true;
        if (session->sizing)
            setOuterRect(w, toQRect(r));
        else
            moveOuterTo(w, QPoint(r.left, r.top));
        windows.applying = false;
        lastSeen[w] = outerRect(w);
    }

    void endSession()
    {
        poll.stop();
        // A window manager may have kept the window from snapping while it
        // held it; once it lets go, the last step sticks.
        if (QWidget* w = session->window; w->isVisible())
            step(w, outerRect(w));
        session.reset();
        core.checkGlueing();
        for (auto& [w, rect] : lastSeen)
            rect = outerRect(w);
    }

    std::optional<Session> session;
    QTimer poll;
};

cSnapwell::cSnapwell(QObject* parent) : QObject(parent), d(std::make_unique<Adapter>(this)) {}

cSnapwell::~cSnapwell()
{
    for (const auto& [w, connection] : d->destroyWatch) {
        disconnect(connection);
        w->removeEventFilter(this);
    }
}

bool cSnapwell::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = static_cast<QWidget*>(watched);
    if (!d->destroyWatch.count(w))
        return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        d->geometryChanged(w, event->spontaneous());
        break;
    case QEvent::Show:
        d->shown(w);
        d->checkSoon.start();
        break;
    case QEvent::Hide:
    case QEvent::WindowStateChange: // restored, minimised, maximised
        d->checkSoon.start();
        break;
    default:
        break;
    }
    return false;
}

bool cSnapwell::AddWindow(QWidget* hWnd, QWidget* hWndParent)
{
    if (!hWnd || d->core.contains(idOf(hWnd)))
        return false;
    d->windows.remember(hWnd);
    if (hWndParent)
        d->windows.remember(hWndParent);
    if (!d->core.addWindow(idOf(hWnd), idOf(hWndParent))) {
        d->windows.forget(idOf(hWnd));
        return false;
    }
    d->lastSeen[hWnd] = outerRect(hWnd);
    if (hWnd->isVisible())
        d->shown(hWnd);
    const WindowId id = idOf(hWnd);
    d->destroyWatch[hWnd] = connect(hWnd, &QObject::destroyed, this, [this, hWnd, id] {
        d->destroyWatch.erase(hWnd);
        d->forget(hWnd);
        d->core.removeWindow(id);
        d->windows.forget(id);
    });
    hWnd->installEventFilter(this);
    return true;
}

bool cSnapwell::RemoveWindow(QWidget* hWnd)
{
    if (!hWnd || !d->core.contains(idOf(hWnd)))
        return false;
    hWnd->removeEventFilter(this);
    disconnect(d->destroyWatch[hWnd]);
    d->destroyWatch.erase(hWnd);
    d->forget(hWnd);
    return d->core.removeWindow(idOf(hWnd));
}

void cSnapwell::CheckGlueing()
{
    d->core.checkGlueing();
}

qint32 cSnapwell::SnapWidth() const
{
    return d->core.snapWidth();
}

void cSnapwell::SnapWidth(qint32 New_SnapWidth)
{
    d->core.setSnapWidth(New_SnapWidth);
}
