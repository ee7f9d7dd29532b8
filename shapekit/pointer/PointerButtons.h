#pragma once

// Whether a mouse button is held down right now, read from the window system
// rather than from the application's own event history: while a window
// manager moves a window it keeps the button events to itself.
namespace kvpointer {

bool anyButtonDown();

} // namespace kvpointer
