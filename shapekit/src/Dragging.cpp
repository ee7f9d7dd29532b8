/*
 * Moves and resizes widgets by following the pointer while a button is held. PointerLoop runs a
 * nested event loop with an application-wide event filter and passes each global cursor position
 * to a callback until the buttons are released or Escape is pressed. drag() sends windows to
 * dragWindow() and children to dragChild(). SizingBorder filters its own widget's events, shows
 * resize cursors near the edges and starts a resize on a left press there. Shapekit's DragForm,
 * DragMe and SetResize are the entry points, and each drag blocks until the pointer lets go.
 */
#include "shapekit/Shapekit.h"

#include "PointerButtons.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace shapekit {
namespace {

// Follows the pointer until no button is held, handing every position to
// `step`. Escape ends the loop early; run() then returns false.
class PointerLoop : public QObject
{
public:
    explicit PointerLoop(std::function<void(QPoint)> step) : m_step(std::move(step)) {}

    // The pointer events come to the window where the button went down (its
    // implicit grab); they are watched for the whole application.
    bool run()
    {
        // With no button held there is nothing to follow; true counts as an uncancelled drag, so
        // callers leave the widget where it is.
        if (!kvpointer::anyButtonDown())
            return true;
        // The filter is removed again once exec() returns, so no event reaches it after the loop
        // has ended.
        qApp->installEventFilter(this);
        // The release can happen where no event of ours reports it (another
        // client's grab, a lost window): the pointer itself is the judge.
        QTimer poll;
        // The timer lives on this stack frame, so polling stops when run() returns.
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [this] {
            if (!kvpointer::anyButtonDown())
                m_loop.quit();
        });
        poll.start();
        // Blocks here, still dispatching events, until a quit() from the poll lambda or from
        // eventFilter().
        m_loop.exec();
        qApp->removeEventFilter(this);
        // Only Escape sets m_cancelled, so an end by release or by polling gives true.
        return !m_cancelled;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
            // An empty std::function, as in PointerLoop({}), only waits for the release without
            // moving anything.
            if (m_step)
                m_step(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            break;
        case QEvent::MouseButtonRelease:
            // A release event's buttons() lists the buttons still held, so letting go of one of
            // several buttons keeps the loop running.
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
                m_loop.quit();
            break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                m_cancelled = true;
                m_loop.quit();
                // Returning true consumes the Escape so no widget also reacts to it; every other
                // event goes on to its target.
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QPoint)> m_step;
    QEventLoop m_loop;
    bool m_cancelled = false;
};

// The pointer is kept inside the parent while a child is dragged.
void dragChild(QWidget* w)
{
    // parent is non-null here, because drag() calls this only when parentWidget() exists.
    const QWidget* parent = w->parentWidget();
    // The parent's rectangle in global coordinates, to compare with the global positions
    // PointerLoop delivers; right() is left + width - 1, so the clamp stops on the parent's last
    // pixel.
    const QRect area(parent->mapToGlobal(QPoint(0, 0)), parent->size());
    const QPoint startPos = w->pos();
    const QPoint startCursor = QCursor::pos();
    // Captures by reference; the locals outlive the loop because run() returns before dragChild()
    // does.
    PointerLoop loop([&](QPoint cursor) {
        const QPoint c(std::clamp(cursor.x(), area.left(), area.right()),
                       std::clamp(cursor.y(), area.top(), area.bottom()));
        // The widget moves by the clamped cursor offset from its start position. Example: the
        // press is at area (20, 20) with the frame at (10, 10), and the pointer is pushed far
        // right; x clamps to area column 199, giving 10 + 199 - 20 = 189.
        w->move(startPos + c - startCursor);
    });
    // run() is false only after Escape, and the widget then goes back to where it started.
    if (!loop.run())
        w->move(startPos);
}

void dragWindow(QWidget* w)
{
    QWindow* handle = w->windowHandle();
    // If startSystemMove() returns false or there is no native window, the loop below moves the
    // window itself, without clamping.
    if (handle && handle->startSystemMove()) {
        // The window manager moves the window; wait until it lets go.
        PointerLoop({}).run();
        return;
    }
    const QPoint startPos = w->pos();
    const QPoint startCursor = QCursor::pos();
    PointerLoop loop([&](QPoint cursor) { w->move(startPos + cursor - startCursor); });
    if (!loop.run())
        w->move(startPos);
}

void drag(QWidget* w)
{
    // Anything that is a window, or has no parent to clamp against, is moved as a window.
    if (w->isWindow() || !w->parentWidget())
        dragWindow(w);
    else
        dragChild(w);
}

// Resizes its widget from a border a few pixels wide along its edges.
class SizingBorder : public QObject
{
public:
    // Width in pixels of the band along each edge that starts a resize.
    static constexpr int kWidth = 4;
    // SetResize looks up this object name so that a widget gets one border, however often it is
    // called.
    static inline const QString kName = QStringLiteral("shapekit-sizing-border");

    // Parenting to the widget ties the border's lifetime to it; WA_Hover makes the widget receive
    // the HoverMove and HoverLeave events used for the cursor.
    explicit SizingBorder(QWidget* w) : QObject(w), m_widget(w)
    {
        setObjectName(kName);
        w->setAttribute(Qt::WA_Hover);
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Events of other objects pass through untouched.
        if (watched != m_widget)
            return false;
        switch (event->type()) {
        case QEvent::HoverMove:
            showCursor(edgesAt(static_cast<QHoverEvent*>(event)->position().toPoint()));
            break;
        case QEvent::HoverLeave:
            showCursor({});
            break;
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            const Qt::Edges edges = edgesAt(e->position().toPoint());
            // A press away from the border, or with another button, reaches the widget as usual.
            if (e->button() != Qt::LeftButton || !edges)
                break;
            resizeFrom(edges, e->globalPosition().toPoint());
            // The press is consumed; resizeFrom() has already blocked until the release.
            return true;
        }
        default:
            break;
        }
        return false;
    }

private:
    // Collects the edges within kWidth pixels of p, in widget coordinates, and a corner gives two.
    // For a 40-pixel-wide widget, x 36 to 39 count as the right edge.
    Qt::Edges edgesAt(QPoint p) const
    {
        Qt::Edges edges;
        if (p.x() < kWidth)
            edges |= Qt::LeftEdge;
        if (p.x() >= m_widget->width() - kWidth)
            edges |= Qt::RightEdge;
        if (p.y() < kWidth)
            edges |= Qt::TopEdge;
        if (p.y() >= m_widget->height() - kWidth)
            edges |= Qt::BottomEdge;
        return edges;
    }

    // The widget's own cursor, and whether it had one set, are saved before the first resize
    // cursor. Leaving the border then restores that cursor, or unsets it if none was set.
    void showCursor(Qt::Edges edges)
    {
        if (!edges) {
            if (m_cursorShown) {
                if (m_hadCursor)
                    m_widget->setCursor(m_ownCursor);
                else
                    m_widget->unsetCursor();
                m_cursorShown = false;
            }
            return;
        }
        if (!m_cursorShown) {
            m_hadCursor = m_widget->testAttribute(Qt::WA_SetCursor);
            m_ownCursor = m_widget->cursor();
            m_cursorShown = true;
        }
        const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
        const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
        // A left or right edge alone gives horizontal arrows, a top or bottom edge vertical ones;
        // the top-left and bottom-right corners use the FDiag cursor, the others BDiag.
        Qt::CursorShape shape = horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
        if (horizontal && vertical)
            shape =
                (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
                    ? Qt::SizeFDiagCursor
                    : Qt::SizeBDiagCursor;
        m_widget->setCursor(shape);
    }

    void resizeFrom(Qt::Edges edges, QPoint startCursor)
    {
        QWidget* w = m_widget;
        // Only windows can ask the window manager to resize; children, and windows it refuses, are
        // resized by the loop below.
        if (w->isWindow() && w->windowHandle() && w->windowHandle()->startSystemResize(edges)) {
            PointerLoop({}).run();
            return;
        }
        const QRect start = w->geometry();
        // The widget can shrink to no less than 9 x 9 (2 * kWidth + 1) or its own minimum size,
        // whichever is larger in each direction.
        const QSize least = w->minimumSize().expandedTo(QSize(2 * kWidth + 1, 2 * kWidth + 1));
        PointerLoop loop([&](QPoint cursor) {
            const QPoint d = cursor - startCursor;
            QRect g = start;
            if (edges & Qt::LeftEdge)
                g.setLeft(std::min(start.left() + d.x(), start.right() + 1 - least.width()));
            if (edges & Qt::RightEdge)
                g.setRight(std::max(start.right() + d.x(), start.left() - 1 + least.width()));
            if (edges & Qt::TopEdge)
                g.setTop(std::min(start.top() + d.y(), start.bottom() + 1 - least.height()));
            if (edges & Qt::BottomEdge)
                g.setBottom(std::max(start.bottom() + d.y(), start.top() - 1 + least.height()));
            // Edges that are not dragged keep their start values; for a child, geometry is in
            // parent coordinates, as geometry() was.
            w->setGeometry(g);
        });
        // Escape restores the starting geometry.
        if (!loop.run())
            w->setGeometry(start);
    }

    // m_cursorShown is true while this border has set a resize cursor; m_hadCursor and m_ownCursor
    // hold what to restore when it ends.
    QWidget* m_widget;
    bool m_cursorShown = false;
    bool m_hadCursor = false;
    QCursor m_ownCursor;
};

} // namespace
} // namespace shapekit

void Shapekit::DragForm(QWidget* Who, qint16 intButton)
{
    // Only intButton 1 starts a drag, and the window containing Who is moved rather than Who
    // itself.
    if (intButton != 1 || !Who)
        return;
    shapekit::drag(Who->window());
}

void Shapekit::DragMe(QWidget* lngHWnd)
{
    // Drags lngHWnd itself: within its parent if it is a child, otherwise as a window.
    if (lngHWnd)
        shapekit::drag(lngHWnd);
}

void Shapekit::SetResize(QWidget* lngHWnd, QWidget* lngFrmHWnd)
{
    Q_UNUSED(lngFrmHWnd);
    QWidget* w = lngHWnd;
    if (!w)
        return;
    // A fixed size, with minimum equal to maximum, is lifted entirely; any other size limits are
    // kept.
    if (w->minimumSize() == w->maximumSize()) {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (w->isWindow() && w->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint)) {
        // Changing the flags hides the window; bring it back where it was.
        const bool shown = w->isVisible();
        const QRect g = w->geometry();
        w->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
        w->setGeometry(g);
        if (shown)
            w->show();
    }
    // A border is added only when none with kName is a direct child, so repeated calls keep a
    // single one.
    if (!w->findChild<QObject*>(shapekit::SizingBorder::kName, Qt::FindDirectChildrenOnly))
        new shapekit::SizingBorder(w);
}
