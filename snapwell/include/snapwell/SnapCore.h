#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "snapwell/snapwell_export.h"

namespace snapwell {

// A window as the window system knows it; 0 is no window.
using WindowId = std::uintptr_t;

// Screen pixels; right and bottom lie just outside the rectangle.
struct Rect
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// What the snapping needs of the window system.
class SNAPWELL_EXPORT WindowSystem
{
public:
    struct Move
    {
        WindowId window;
        Point topLeft;
    };

    virtual ~WindowSystem();
    virtual bool isWindow(WindowId w) const = 0;
    virtual Rect windowRect(WindowId w) const = 0;
    virtual bool isMaximized(WindowId w) const = 0;
    virtual Rect workArea() const = 0;
    virtual Point cursor() const = 0;
    // Moves the windows together; size, stacking and activation stay.
    virtual void moveWindows(const std::vector<Move>& batch) = 0;
};

// Arithmetic overflow inside a snapping step; the step is abandoned.
class SNAPWELL_EXPORT Overflow : public std::overflow_error
{
public:
    Overflow();
};

// Edge codes of a resize: which edges the user drags.
enum SizingEdge : int
{
    EdgeLeft = 1,
    EdgeRight = 2,
    EdgeTop = 3,
    EdgeTopLeft = 4,
    EdgeTopRight = 5,
    EdgeBottom = 6,
    EdgeBottomLeft = 7,
    EdgeBottomRight = 8
};

// Registered windows snap to the work area and to each other while they are
// moved or resized; a window touching its parent is glued to it and moves
// with it. Works on rectangles stored at the start of each move.
class SNAPWELL_EXPORT SnapCore
{
public:
    explicit SnapCore(WindowSystem& ws);

    bool addWindow(WindowId w, WindowId parent);
    bool removeWindow(WindowId w);
    void checkGlueing();

    // A move or resize of `w` starts: stores the work area, every window's
    // rectangle and where the cursor grabbed `w`.
    void moveStart(WindowId w);
    // Snaps the dragged edges of the proposed rectangle `r`.
    void sizing(WindowId w, int edge, Rect& r) const;
    // Places `r` under the cursor, snaps it and carries the glued windows.
    void moving(WindowId w, Rect& r);

    std::int32_t snapWidth() const { return m_snapWidth; }
    void setSnapWidth(std::int32_t width) { m_snapWidth = width; }

    std::size_t count() const { return m_entries.size() - 1; }
    bool contains(WindowId w) const { return indexOf(w) != 0; }
    WindowId parentOf(WindowId w) const;
    bool isGlued(WindowId w) const;

    // Whether two rectangles overlap or meet and share at least one edge line.
    static bool touches(const Rect& a, const Rect& b);

private:
    struct Entry
    {
        WindowId window = 0;
        WindowId parent = 0;
        bool glued = false;
    };

    std::size_t indexOf(WindowId w) const;
    bool gluedTo(std::size_t i, WindowId w) const;

    WindowSystem& m_ws;
    std::vector<Entry> m_entries{Entry{}}; // entry 0 unused
    std::vector<Rect> m_rects{Rect{}};     // entry 0 the work area
    Point m_startCursor;
    Point m_grabOffset;
    std::int32_t m_snapWidth = 10;
};

} // namespace snapwell
