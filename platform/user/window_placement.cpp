// Showing, moving and stacking windows, and finding them by position.
#include <algorithm>

#include "hb_backend.h"
#include "user/activation.h"
#include "user/compositor.h"
#include "icons/icon_handles.h"
#include "user/painting.h"
#include "user/placement.h"
#include "user/window_class.h"

namespace hb::user {

namespace {

// What a shown window no longer covers, or now covers, must be drawn again.
void MarkArea(Window* w) {
  // A child's rect is relative to its parent, so the parent redraws that area; a top-level window
  // has only the screen behind it.
  if (w->parent)
    InvalidateUncovered(w->parent, w->rect);
  else
    MarkScreenDirty(ScreenRect(w));
}

// Children are stored front to back, so the first match is the frontmost. A child's own
// descendants are tried before the child itself, which makes the deepest window win. hitTest is
// written only when a window is found.
Window* DeepestAt(Window* w, POINT screen, bool skipDisabled, int* hitTest) {
  for (Window* c : w->children) {
    if (!(c->style & WS_VISIBLE)) continue;
    RECT r = ScreenRect(c);
    if (!PtInRect(&r, screen)) continue;
    // A disabled child is passed over with its whole subtree, and the point falls through to a
    // sibling behind it or to the parent.
    if (skipDisabled && (c->style & WS_DISABLED)) continue;
    if (Window* deeper = DeepestAt(c, screen, skipDisabled, hitTest)) return deeper;
    int hit = int(SendMessageA(c->handle, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
    if (hit == HTTRANSPARENT) continue;
    *hitTest = hit;
    return c;
  }
  return nullptr;
}

// The desktop shows the program under the icon of its first shown top-level
// window's class.
void ShowDesktopIcon(HICON icon) {
  icons::IconObject* object = icons::LookupIcon(icon);
  backend::Backend* backend = backend::Current();
  if (!object || !backend || object->image.argb.empty()) return;
  backend->SetIcon(object->image.argb.data(), object->image.width, object->image.height);
}

// w is taken out before the target is searched, so the insert position is right for the shortened
// list. With A, B, C, moving A after B leaves B, C, finds B at 0, inserts at 1 and gives B, A, C.
// A target that is not a sibling, or is w itself, puts w in front.
void MoveAmongSiblings(Window* w, HWND after) {
  auto& sibs = w->parent->children;
  std::erase(sibs, w);
  if (after == HWND_BOTTOM) {
    sibs.push_back(w);
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    sibs.insert(sibs.begin(), w);
  } else {
    auto it = std::find(sibs.begin(), sibs.end(), Find(after));
    sibs.insert(it == sibs.end() ? sibs.begin() : it + 1, w);
  }
}

}  // namespace

// Changes only the visible bit and what follows from it; it sends no WM_SHOWWINDOW, which is left
// to ShowWindow. Asking for the present state does nothing.
void SetShown(Window* w, bool shown) {
  bool was = (w->style & WS_VISIBLE) != 0;
  if (was == shown) return;
  if (shown) {
    w->style |= WS_VISIBLE;
    if (IsVisibleChain(w)) {
      InvalidateSubtree(w);
      MarkArea(w);
    }
    return;
  }
  // This must be read before the bit is cleared, for afterwards the window no longer counts as
  // visible and its old area would not be redrawn.
  bool wasOnScreen = IsVisibleChain(w);
  w->style &= ~WS_VISIBLE;
  if (wasOnScreen) MarkArea(w);
  DropFocusAndCaptureIn(w);
  if (w->IsTopLevel()) PassActivationOn(w);
}

// A title set before the main window is first shown is held back; ShowWindow sends it after
// setting shownOnce.
void TellDesktopTitle(const Window* w) {
  backend::Backend* backend = backend::Current();
  if (backend && w == MainWindow() && w->shownOnce) backend->SetTitle(w->text.c_str());
}

void RaiseWindow(Window* w) {
  // A copy, because RaiseTopLevel reorders the live list. Comparing the two slot by slot finds the
  // windows whose place changed, and only those on screen are redrawn.
  std::vector<Window*> before = TopLevels();
  RaiseTopLevel(w);
  const auto& after = TopLevels();
  for (size_t i = 0; i < after.size(); ++i)
    if (before[i] != after[i] && IsVisibleChain(after[i])) MarkScreenDirty(ScreenRect(after[i]));
}

Window* WindowAtPoint(POINT screen, bool skipDisabledChildren, int* hitTest) {
  const auto& tops = TopLevels();
  // Top-level windows are stored back to front, the opposite of children, so the walk runs in
  // reverse to meet the frontmost first.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* top = *it;
    if (!IsVisibleChain(top)) continue;
    RECT r = ScreenRect(top);
    if (!PtInRect(&r, screen)) continue;
    if (Window* child = DeepestAt(top, screen, skipDisabledChildren, hitTest)) return child;
    int hit = int(SendMessageA(top->handle, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
    if (hit == HTTRANSPARENT) continue;
    *hitTest = hit;
    return top;
  }
  return nullptr;
}

}  // namespace hb::user

using namespace hb::user;

// Returns whether the window was visible before the call, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  if (cmd == SW_HIDE) {
    if (!wasVisible) return FALSE;
    SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window, hence the new lookup.
    if ((w = Find(hwnd))) SetShown(w, false);
    return TRUE;
  }

  if (!wasVisible) {
    SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = Find(hwnd))) return FALSE;
  }
  bool minimize = cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE ||
                  cmd == SW_FORCEMINIMIZE;
  bool wasMinimized = (w->style & WS_MINIMIZE) != 0;
  // Taken before the style bits change, so that the redraw below can tell whether the window had
  // an area on screen to give up.
  bool onScreenBefore = IsVisibleChain(w);
  if (minimize) {
    w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
  } else if (cmd == SW_SHOWMAXIMIZED) {
    w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
  } else if (cmd == SW_SHOWNORMAL || cmd == SW_RESTORE || cmd == SW_SHOWDEFAULT) {
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
  }
  // What the desktop minimised comes back on the desktop too.
  if (!minimize && cmd != SW_SHOWMAXIMIZED && w == MainWindow())
    if (hb::backend::Backend* b = hb::backend::Current(); b && b->Minimized()) b->Restore();
  if (!wasVisible) {
    SetShown(w, true);
  } else if (wasMinimized != ((w->style & WS_MINIMIZE) != 0)) {
    // Only a window that was already visible comes here; SetShown does the redrawing for one just
    // shown. A window leaving the screen uncovers its area, and one coming back must also be
    // painted itself.
    if (onScreenBefore)
      MarkArea(w);
    else if (IsVisibleChain(w))
      InvalidateSubtree(w), MarkArea(w);
  }

  if (w->IsTopLevel()) {
    if (!w->shownOnce) {
      w->shownOnce = true;
      if (w->cls->wc.hIcon) ShowDesktopIcon(w->cls->wc.hIcon);
      TellDesktopTitle(w);
    }
    // The no-activate commands leave activation where it is, while minimizing hands it to another
    // window.
    bool activate = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && !minimize;
    if (activate)
      Activate(w);
    else if (minimize)
      PassActivationOn(w);
  }
  return wasVisible;
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  RECT old = w->rect;
  RECT now = old;
  // The whole rect is shifted, so a move alone keeps the size. From left 10, right 110, a move to
  // x 30 shifts by 20 and gives 30 and 130.
  if (!(flags & SWP_NOMOVE)) now = Offset(now, x - old.left, y - old.top);
  if (!(flags & SWP_NOSIZE)) {
    now.right = now.left + std::max(cx, 0);
    now.bottom = now.top + std::max(cy, 0);
  }
  bool moved = now.left != old.left || now.top != old.top;
  // w->rect still holds the old rect here, so Width and Height are the old size.
  bool sized = now.right - now.left != w->Width() || now.bottom - now.top != w->Height();
  bool redraw = !(flags & SWP_NOREDRAW);

  if (moved || sized) {
    // The screen always follows a top-level window; SWP_NOREDRAW spares only
    // the repainting of children and their parents.
    bool repaint = IsVisibleChain(w) && (redraw || w->IsTopLevel());
    // The area is marked once with the old rect and again below with the new one, so both what is
    // uncovered and what is newly covered get drawn.
    if (repaint) MarkArea(w);
    w->rect = now;
    // A surface has a fixed size, so resizing replaces it; the new one has none of the old pixels,
    // which is why the subtree is invalidated next.
    if (w->IsTopLevel() && sized) w->surface = std::make_shared<hb::gdi::Surface>(w->Width(), w->Height());
    if (repaint) {
      // A top-level surface moves with its window; a child's pixels stay behind.
      if (w->IsChild() || sized) InvalidateSubtree(w);
      MarkArea(w);
    }
    // Both messages go out after the rect is updated, so handlers that query the window see its
    // new place.
    if (moved) SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(now.left, now.top));
    if (sized && IsWindow(hwnd)) SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->Width(), w->Height()));
    if (!(w = Find(hwnd))) return TRUE;
  }

  if (!(flags & SWP_NOZORDER)) {
    if (w->IsChild()) {
      MoveAmongSiblings(w, after);
      if (IsVisibleChain(w)) InvalidateSubtree(w);
    } else if (after != HWND_BOTTOM) {
      RaiseWindow(w);
    }
  }
  if (flags & SWP_SHOWWINDOW) SetShown(w, true);
  if (flags & SWP_HIDEWINDOW) SetShown(w, false);
  // Activation comes last because it depends on the visibility just set by the show and hide
  // flags.
  if (!(flags & SWP_NOACTIVATE) && w->IsTopLevel() && IsVisibleChain(w)) Activate(w);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // SWP_NOZORDER makes the null passed as the insert position irrelevant.
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
  return SetWindowPos(hwnd, nullptr, x, y, width, height, flags);
}

BOOL BringWindowToTop(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (w->IsChild()) {
    MoveAmongSiblings(w, HWND_TOP);
    if (IsVisibleChain(w)) InvalidateSubtree(w);
    return TRUE;
  }
  Activate(w);
  if (hb::backend::Backend* b = hb::backend::Current()) b->Raise();
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = w->ClientRect();
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = Find(hwnd);
  if (!w || !rect) return FALSE;
  *rect = ScreenRect(w);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT p) {
  Window* w = Find(hwnd);
  if (!w || !p) return FALSE;
  POINT o = ScreenOrigin(w);
  p->x += o.x;
  p->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT p) {
  Window* w = Find(hwnd);
  if (!w || !p) return FALSE;
  POINT o = ScreenOrigin(w);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

// A null handle stands for the screen, with origin 0, 0. From a window at 100, 50 to one at 30, 20
// the offset is 70, 30, so point 5, 5 becomes 75, 35. The offset is returned packed, even when
// points is null; 0 can mean a bad handle or equal origins.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  Window* f = from ? Find(from) : nullptr;
  Window* t = to ? Find(to) : nullptr;
  if ((from && !f) || (to && !t)) return 0;
  POINT a = f ? ScreenOrigin(f) : POINT{0, 0};
  POINT b = t ? ScreenOrigin(t) : POINT{0, 0};
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(WORD(dx), WORD(dy));
}

HWND WindowFromPoint(POINT p) {
  int hit = HTCLIENT;
  Window* w = WindowAtPoint(p, true, &hit);
  return w ? w->handle : nullptr;
}

// Looks at direct children only, hidden and disabled ones included, and sends no hit-test message.
// The point is in the parent's client coordinates; outside the client area the result is null, and
// over no child it is the parent itself.
HWND ChildWindowFromPoint(HWND hwndParent, POINT p) {
  Window* parent = Find(hwndParent);
  if (!parent) return nullptr;
  RECT client = parent->ClientRect();
  if (!PtInRect(&client, p)) return nullptr;
  for (Window* c : parent->children)
    if (PtInRect(&c->rect, p)) return c->handle;
  return hwndParent;
}
