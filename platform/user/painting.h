// Update regions and the device contexts of windows. A child draws into its
// top-level window's surface, clipped to its own rectangle within all its
// ancestors; a parent without WS_CLIPCHILDREN paints over its children, so
// invalidating it invalidates the children it covers, and they paint after it.
#pragma once

#include "user/message_queue.h"
#include "user/rect_list.h"
#include "user/window.h"

namespace hb::user {

// Adds to the update region (null: the whole client area) of a visible window
// and of the visible children it does not clip out.
void InvalidateWindow(Window* w, const RECT* clientRect, bool erase);
// The whole of w and of every visible window below it.
void InvalidateSubtree(Window* w);
// What a child leaves behind when it hides or moves: the parent and its other
// children there, erased.
void InvalidateUncovered(Window* parent, const RECT& rectInParent);

// The first window waiting to paint, parents before children; WM_PAINT stays
// due until the window validates its region.
bool TakePaint(const Filter& f, MSG* out);
bool AnyWaitingToPaint();
// The parts of the screen that show a window still waiting to paint there:
// what is drawn in them now is not settled until that paint.
RectList WaitingScreenArea();

// Where w may draw on its root's surface: its client area within every
// ancestor, less the children when it has WS_CLIPCHILDREN and the siblings
// above it when it (or an ancestor) has WS_CLIPSIBLINGS. Empty when hidden.
RectList VisibleClip(const Window* w);

bool InsidePaint();  // between a BeginPaint and its EndPaint

}  // namespace hb::user
