/*
 * Runs the snapping steps behind the registered windows: it keeps each window and its parent in
 * `m_entries` and a rectangle for each in `m_rects`, the two vectors in step by index, with index
 * 0 meaning no window and holding the work area among the rectangles. `checkGlueing` refreshes the
 * rectangles and glue flags from where the windows are now. `moveStart` takes the snapshot of work
 * area, rectangles and grab offset that `sizing` and `moving` then work from, so it must come
 * first in each move. All coordinate arithmetic goes through the checked helpers, which throw
 * `Overflow` before `r` is written or any window is moved.
 */
#include "snapwell/SnapCore.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace snapwell {

WindowSystem::~WindowSystem() = default;

Overflow::Overflow() : std::overflow_error("Overflow") {}

namespace {

// Widens to 64 bits and rejects anything outside int32, so INT32_MAX plus 1 throws instead of
// wrapping.
std::int32_t checked(std::int64_t v)
{
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        throw Overflow();
    return static_cast<std::int32_t>(v);
}

std::int32_t plus(std::int32_t a, std::int32_t b)
{
    return checked(std::int64_t(a) + b);
}

std::int32_t minus(std::int32_t a, std::int32_t b)
{
    return checked(std::int64_t(a) - b);
}

std::int32_t distance(std::int32_t a, std::int32_t b)
{
    const std::int32_t d = minus(a, b);
    // Negating INT32_MIN does not fit in int32, so the absolute value is checked too; a difference
    // of -5 gives 5.
    return d < 0 ? checked(-std::int64_t(d)) : d;
}

Rect shifted(const Rect& r, std::int32_t dx, std::int32_t dy)
{
    return {plus(r.left, dx), plus(r.top, dy), plus(r.right, dx), plus(r.bottom, dy)};
}

// They lie side by side, within reach along the other axis.
bool facingAcross(const Rect& r, const Rect& other, std::int32_t s)
{
    // The vertical extents overlap once widened by `s`: with other spanning 100 to 200 and s 10, r
    // with top 205 still faces it, since 205 < 210.
    return r.top < plus(other.bottom, s) && r.bottom > minus(other.top, s);
}

bool facingAlong(const Rect& r, const Rect& other, std::int32_t s)
{
    return r.left < plus(other.right, s) && r.right > minus(other.left, s);
}

// The shift that puts the first of r's edges within reach onto the other's edge.
std::optional<std::int32_t> edgeShift(std::int32_t low, std::int32_t high, std::int32_t otherLow,
                                      std::int32_t otherHigh, std::int32_t s)
{
    // The first match wins in the order low to low, low to high, high to low, high to high, and
    // the test is strict, so an edge exactly `s` away does not snap; low 95, otherLow 100, s 10
    // gives a shift of 5.
    if (distance(low, otherLow) < s)
        return minus(otherLow, low);
    if (distance(low, otherHigh) < s)
        return minus(otherHigh, low);
    if (distance(high, otherLow) < s)
        return minus(otherLow, high);
    if (distance(high, otherHigh) < s)
        return minus(otherHigh, high);
    return std::nullopt;
}

void snapAgainst(const Rect& r, const Rect& other, std::int32_t s, std::int32_t& dx,
                 std::int32_t& dy)
{
    // Each hit overwrites `dx` or `dy`, so across a caller's loop the last rectangle in reach
    // decides; an axis with no edge in reach keeps its value.
    if (facingAcross(r, other, s))
        if (const auto shift = edgeShift(r.left, r.right, other.left, other.right, s))
            dx = *shift;
    if (facingAlong(r, other, s))
        if (const auto shift = edgeShift(r.top, r.bottom, other.top, other.bottom, s))
            dy = *shift;
}

// The dragged edge goes onto the first edge of the other within reach.
void snapEdge(std::int32_t proposed, std::int32_t& edge, std::int32_t otherLow,
              std::int32_t otherHigh, std::int32_t s)
{
    // Distance is measured from the proposed edge, not the already snapped one, so one snap does
    // not carry into the next; with nothing in reach the edge is left as it was.
    if (distance(proposed, otherLow) < s)
        edge = otherLow;
    else if (distance(proposed, otherHigh) < s)
        edge = otherHigh;
}

} // namespace

SnapCore::SnapCore(WindowSystem& ws) : m_ws(ws) {}

std::size_t SnapCore::indexOf(WindowId w) const
{
    // 0 serves as "not registered", and id 0 is never found.
    if (w == 0)
        return 0;
    for (std::size_t i = 1; i < m_entries.size(); ++i)
        if (m_entries[i].window == w)
            return i;
    return 0;
}

WindowId SnapCore::parentOf(WindowId w) const
{
    const std::size_t i = indexOf(w);
    return i ? m_entries[i].parent : 0;
}

bool SnapCore::isGlued(WindowId w) const
{
    const std::size_t i = indexOf(w);
    return i && m_entries[i].glued;
}

bool SnapCore::gluedTo(std::size_t i, WindowId w) const
{
    return i > 0 && m_entries[i].glued && m_entries[i].parent == w;
}

bool SnapCore::addWindow(WindowId w, WindowId parent)
{
    // Duplicates and ids the window system does not know are refused; parent 0 means none, and the
    // parent need not be registered itself.
    if (indexOf(w) != 0)
        return false;
    if (!m_ws.isWindow(w) || (parent != 0 && !m_ws.isWindow(parent)))
        return false;
    m_entries.push_back({w, parent, false});
    // Keeps `m_rects` the same length as `m_entries`.
    m_rects.push_back({});
    checkGlueing();
    return true;
}

bool SnapCore::removeWindow(WindowId w)
{
    const std::size_t i = indexOf(w);
    if (i == 0)
        return false;
    // Both vectors lose the same index, so later windows shift down together.
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(i));
    m_rects.erase(m_rects.begin() + std::ptrdiff_t(i));
    // Children of the removed window lose their parent and so cannot be glued afterwards.
    for (Entry& e : m_entries)
        if (e.parent == w)
            e.parent = 0;
    checkGlueing();
    return true;
}

bool SnapCore::touches(const Rect& a, const Rect& b)
{
    // Two spans overlap or meet exactly when their lengths together reach the length of their
    // union: [0,10) and [10,20) give 10+10 >= 20, so windows side by side count as meeting.
    const std::int64_t unionWidth =
        std::int64_t(std::max(a.right, b.right)) - std::min(a.left, b.left);
    const std::int64_t unionHeight =
        std::int64_t(std::max(a.bottom, b.bottom)) - std::min(a.top, b.top);
    const bool meet =
        std::int64_t(a.right) - a.left + (std::int64_t(b.right) - b.left) >= unionWidth &&
        std::int64_t(a.bottom) - a.top + (std::int64_t(b.bottom) - b.top) >= unionHeight;
    const bool shareLine = b.left == a.left || b.right == a.left || b.left == a.right ||
                           b.right == a.right || a.top == b.top || a.top == b.bottom ||
                           b.top == a.bottom || b.bottom == a.bottom;
    return meet && shareLine;
}

void SnapCore::checkGlueing()
{
    const std::size_t n = count();
    // Overwrites any rectangles stored by `moveStart` with the current ones.
    for (std::size_t i = 1; i <= n; ++i) {
        m_rects[i] = m_ws.windowRect(m_entries[i].window);
        m_entries[i].glued = false;
    }
    // A parent that is not registered has no stored rectangle to touch.
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t p = indexOf(m_entries[i].parent);
        m_entries[i].glued = p != 0 && touches(m_rects[i], m_rects[p]);
    }
    // Siblings touching a glued sibling are glued too, along chains of any length.
    for (std::size_t round = 0; round < n; ++round)
        for (std::size_t j = 1; j <= n; ++j) {
            if (!m_entries[j].glued)
                continue;
            for (std::size_t k = 1; k <= n; ++k)
                if (k != j && !m_entries[k].glued && m_entries[k].parent == m_entries[j].parent &&
                    touches(m_rects[j], m_rects[k]))
                    m_entries[k].glued = true;
        }
}

void SnapCore::moveStart(WindowId w)
{
    // The work area goes in slot 0 so the loops starting at 0 snap to it too; a maximised window
    // counts as filling it.
    m_rects[0] = m_ws.workArea();
    for (std::size_t i = 1; i <= count(); ++i)
        m_rects[i] = m_ws.isMaximized(m_entries[i].window) ? m_rects[0]
                                                           : m_ws.windowRect(m_entries[i].window);
    const std::size_t i = indexOf(w);
    if (i == 0)
        return;
    const Point c = m_ws.cursor();
    // Window at 200,100 grabbed with the cursor at 250,110 gives an offset of -50,-10.
    const Point offset{minus(m_rects[i].left, c.x), minus(m_rects[i].top, c.y)};
    m_startCursor = c;
    m_grabOffset = offset;
}

void SnapCore::sizing(WindowId w, int edge, Rect& r) const
{
    const std::size_t self = indexOf(w);
    if (self == 0)
        return;
    const std::int32_t s = m_snapWidth;
    // `o` keeps the proposed edges for the distance tests, while the facing tests use `result`, so
    // a snap already made can change which later rectangles face it.
    const Rect o = r;
    Rect result = r;
    const bool left = edge == EdgeLeft || edge == EdgeTopLeft || edge == EdgeBottomLeft;
    const bool right = edge == EdgeRight || edge == EdgeTopRight || edge == EdgeBottomRight;
    const bool top = edge == EdgeTop || edge == EdgeTopLeft || edge == EdgeTopRight;
    const bool bottom = edge == EdgeBottom || edge == EdgeBottomLeft || edge == EdgeBottomRight;
    // Later entries overwrite earlier ones: the work area counts least.
    for (std::size_t c = 0; c <= count(); ++c) {
        if (c == self)
            continue;
        const Rect& other = m_rects[c];
        if (facingAcross(result, other, s)) {
            if (left)
                snapEdge(o.left, result.left, other.left, other.right, s);
            if (right)
                snapEdge(o.right, result.right, other.left, other.right, s);
        }
        if (facingAlong(result, other, s)) {
            if (top)
                snapEdge(o.top, result.top, other.top, other.bottom, s);
            if (bottom)
                snapEdge(o.bottom, result.bottom, other.top, other.bottom, s);
        }
    }
    r = result;
}

void SnapCore::moving(WindowId w, Rect& r)
{
    const std::size_t self = indexOf(w);
    if (self == 0)
        return;
    const std::int32_t s = m_snapWidth;
    const Point c = m_ws.cursor();

    // Follow the cursor: this drops whatever snap the previous step applied.
    Rect placed = r;
    // Top-left becomes cursor plus grab offset, which equals the stored top-left moved by as much
    // as the cursor has moved since `moveStart`.
    placed = shifted(placed, minus(plus(c.x, m_grabOffset.x), r.left),
                     minus(plus(c.y, m_grabOffset.y), r.top));

    std::int32_t dx = 0;
    std::int32_t dy = 0;
    // Windows glued to `w` are left out because they travel with it.
    for (std::size_t k = 0; k <= count(); ++k)
        if (k != self && !gluedTo(k, w))
            snapAgainst(placed, m_rects[k], s, dx, dy);

    // The glued windows snap on the way too, to everything that is not glued.
    const std::int32_t movedX = minus(c.x, m_startCursor.x);
    const std::int32_t movedY = minus(c.y, m_startCursor.y);
    for (std::size_t g = 1; g <= count(); ++g) {
        if (!gluedTo(g, w))
            continue;
        // Shifted by the cursor's movement, the same amount as `placed` before snapping, so a
        // shift snapping this rectangle also fits `w`.
        const Rect carried = shifted(m_rects[g], movedX, movedY);
        for (std::size_t h = 0; h <= count(); ++h)
            if (h != g && h != self && !(h > 0 && m_entries[h].glued))
                snapAgainst(carried, m_rects[h], s, dx, dy);
    }

    placed = shifted(placed, dx, dy);

    std::vector<WindowSystem::Move> batch;
    // Each window glued directly to `w` keeps its start offset from `w`: new top-left is that
    // offset plus the snapped top-left.
    for (std::size_t g = 1; g <= count(); ++g)
        if (gluedTo(g, w))
            batch.push_back({m_entries[g].window,
                             {plus(minus(m_rects[g].left, m_rects[self].left), placed.left),
                              plus(minus(m_rects[g].top, m_rects[self].top), placed.top)}});

    // `r` is written before the glued windows are moved; with nothing glued there is no call to
    // the window system.
    r = placed;
    if (!batch.empty())
        m_ws.moveWindows(batch);
}

} // namespace snapwell
