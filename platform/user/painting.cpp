#include "user/painting.h"

#include <algorithm>

#include "gdi/surface_dc.h"
#include "user/compositor.h"

namespace hb::user {

namespace {

size_t nonEmptyUpdates = 0;  // main thread only, as the windows are

}  // namespace

UpdateRegion::~UpdateRegion() {
  if (!rects_.Empty()) --nonEmptyUpdates;
}

void UpdateRegion::Counted(bool wasEmpty) {
  if (wasEmpty != rects_.Empty()) wasEmpty ? ++nonEmptyUpdates : --nonEmptyUpdates;
}

void UpdateRegion::Add(const RECT& r) {
  const bool was = rects_.Empty();
  rects_.Add(r);
  Counted(was);
}

void UpdateRegion::Subtract(const RECT& r) {
  const bool was = rects_.Empty();
  rects_.Subtract(r);
  Counted(was);
}

void UpdateRegion::Clear() {
  const bool was = rects_.Empty();
  rects_.Clear();
  Counted(was);
}

void UpdateRegion::CollapseToBounds() { rects_.CollapseToBounds(); }

size_t UpdateRegion::NonEmpty() { return nonEmptyUpdates; }

namespace {

// Past this many pieces an update region becomes its bounding rectangle: a
// little more is painted, and the region stays cheap.
constexpr size_t kMaxUpdateRects = 16;

struct OpenDC {
  HDC hdc;
  HWND hwnd;
  std::shared_ptr<gdi::Surface> surface;  // kept alive while the context is
  POINT screenOrigin;                     // the surface's (0, 0) on the screen
  bool onScreen;                          // what it draws is presented (not the screen DC)
  bool paint;
};

struct OpenContexts {
  std::vector<OpenDC> open;
  int paintDepth = 0;
};

OpenContexts& WindowDCs() {
  static OpenContexts contexts;
  return contexts;
}

void AddUpdate(Window* w, const RECT& r, bool erase) {
  w->update.Add(r);
  if (w->update.Rects().size() > kMaxUpdateRects) w->update.CollapseToBounds();
  if (erase) w->erasePending = true;
}

bool IsShown(const Window* c) { return (c->style & WS_VISIBLE) && !(c->style & WS_MINIMIZE); }

void InvalidateClient(Window* w, const RECT& rect, bool erase) {
  RECT r = Intersection(rect, w->ClientRect());
  if (IsEmpty(r)) return;
  AddUpdate(w, r, erase);
  if (w->style & WS_CLIPCHILDREN) return;
  for (Window* c : w->children) {
    if (!IsShown(c)) continue;
    RECT part = Intersection(r, c->rect);
    if (!IsEmpty(part)) InvalidateClient(c, Offset(part, -c->rect.left, -c->rect.top), erase);
  }
}

Window* FirstWaiting(Window* w, const Filter* f) {
  if (!IsShown(w)) return nullptr;
  if (!w->update.Empty() && (!f || f->Matches(w->handle, WM_PAINT))) return w;
  for (Window* c : w->children)
    if (Window* found = FirstWaiting(c, f)) return found;
  return nullptr;
}

Window* FirstWaiting(const Filter* f) {
  if (UpdateRegion::NonEmpty() == 0) return nullptr;
  for (Window* top : TopLevels())
    if (Window* found = FirstWaiting(top, f)) return found;
  return nullptr;
}

HDC Open(Window* w, const RectList& clip, bool paint) {
  Window* root = Root(w);
  POINT origin = SurfaceOrigin(w);
  HDC hdc = gdi::CreateSurfaceDC(w->handle, root->surface.get(), origin, clip.Rects());
  if (!hdc) return nullptr;
  WindowDCs().open.push_back({hdc, w->handle, root->surface, ScreenOrigin(root), true, paint});
  if (paint) ++WindowDCs().paintDepth;
  return hdc;
}

// The parts of w's root surface where w or a window below it waits to paint.
void AddWaiting(const Window* w, RectList* out) {
  if (!IsShown(w)) return;
  if (!w->update.Empty()) {
    RectList region = w->update;
    POINT o = SurfaceOrigin(w);
    region.Offset(o.x, o.y);
    RectList visible = VisibleClip(w);
    visible.Intersect(region);
    for (const RECT& r : visible.Rects()) out->Add(r);
  }
  for (const Window* c : w->children) AddWaiting(c, out);
}

// Frees a context of ours; false when hdc is not one.
bool Close(HDC hdc, bool* wasPaint) {
  auto& open = WindowDCs().open;
  auto it = std::find_if(open.begin(), open.end(), [hdc](const OpenDC& d) { return d.hdc == hdc; });
  if (it == open.end()) return false;
  // Only what was drawn differs from the screen, not all the context could reach.
  const std::vector<RECT> drawn = gdi::SurfaceDCDrawn(hdc);
  gdi::DeleteSurfaceDC(hdc);
  if (it->onScreen)
    for (const RECT& r : drawn) MarkScreenDirty(Offset(r, it->screenOrigin.x, it->screenOrigin.y));
  if (it->paint) --WindowDCs().paintDepth;
  *wasPaint = it->paint;
  open.erase(it);
  return true;
}

}  // namespace

void InvalidateWindow(Window* w, const RECT* clientRect, bool erase) {
  InvalidateClient(w, clientRect ? *clientRect : w->ClientRect(), erase);
}

void InvalidateSubtree(Window* w) {
  AddUpdate(w, w->ClientRect(), true);
  for (Window* c : w->children)
    if (IsShown(c)) InvalidateSubtree(c);
}

void InvalidateUncovered(Window* parent, const RECT& rectInParent) {
  InvalidateClient(parent, rectInParent, true);
  if (!(parent->style & WS_CLIPCHILDREN)) return;  // the children were reached above
  for (Window* c : parent->children) {
    RECT part = Intersection(rectInParent, c->rect);
    if (IsShown(c) && !IsEmpty(part)) InvalidateClient(c, Offset(part, -c->rect.left, -c->rect.top), true);
  }
}

bool TakePaint(const Filter& f, MSG* out) {
  Window* w = FirstWaiting(&f);
  if (!w) return false;
  *out = MSG{w->handle, WM_PAINT, 0, 0, NowMs(), {}, 0};
  return true;
}

bool AnyWaitingToPaint() { return FirstWaiting(nullptr) != nullptr; }

RectList WaitingScreenArea() {
  RectList area;
  if (UpdateRegion::NonEmpty() == 0) return area;
  const std::vector<Window*>& tops = TopLevels();
  for (size_t i = 0; i < tops.size(); ++i) {
    RectList waiting;
    AddWaiting(tops[i], &waiting);
    if (waiting.Empty()) continue;
    POINT s = ScreenOrigin(tops[i]);
    waiting.Offset(s.x, s.y);
    // What a window above hides is not shown from this one in any case.
    for (size_t j = i + 1; j < tops.size(); ++j)
      if (tops[j]->surface && IsVisibleChain(tops[j])) waiting.Subtract(ScreenRect(tops[j]));
    for (const RECT& r : waiting.Rects()) area.Add(r);
  }
  return area;
}

RectList VisibleClip(const Window* w) {
  if (!IsVisibleChain(w)) return {};
  POINT o = SurfaceOrigin(w);
  RECT r = Offset(w->ClientRect(), o.x, o.y);
  for (const Window* a = w->parent; a; a = a->parent) {
    POINT ao = SurfaceOrigin(a);
    r = Intersection(r, Offset(a->ClientRect(), ao.x, ao.y));
  }
  RectList clip(r);
  if (w->style & WS_CLIPCHILDREN)
    for (const Window* c : w->children)
      if (IsShown(c)) clip.Subtract(Offset(c->rect, o.x, o.y));
  for (const Window* x = w; x->parent; x = x->parent) {
    if (!(x->style & WS_CLIPSIBLINGS)) continue;
    POINT po = SurfaceOrigin(x->parent);
    for (const Window* s : x->parent->children) {
      if (s == x) break;  // only the siblings above x
      if (IsShown(s)) clip.Subtract(Offset(s->rect, po.x, po.y));
    }
  }
  return clip;
}

bool InsidePaint() { return WindowDCs().paintDepth > 0; }

}  // namespace hb::user

using namespace hb::user;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  InvalidateWindow(w, rect, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (rect)
    w->update.Subtract(*rect);
  else
    w->update.Clear();
  if (w->update.Empty()) w->erasePending = false;
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  RECT bounds = w->update.Bounds();
  if (rect) *rect = bounds;
  if (IsEmpty(bounds)) return FALSE;
  if (erase && w->erasePending) {
    w->erasePending = false;
    RectList clip = VisibleClip(w);
    RectList region = w->update;
    POINT o = SurfaceOrigin(w);
    region.Offset(o.x, o.y);
    clip.Intersect(region);
    if (HDC hdc = Open(w, clip, false)) {
      SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
      bool wasPaint;
      Close(hdc, &wasPaint);
    }
  }
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  std::vector<Window*> subtree;
  CollectSubtree(w, &subtree);
  std::vector<HWND> handles;
  for (Window* x : subtree) handles.push_back(x->handle);
  for (HWND h : handles) {
    Window* x = Find(h);  // a paint may destroy windows further down
    if (x && IsVisibleChain(x) && !x->update.Empty()) SendMessageA(h, WM_PAINT, 0, 0);
  }
  PresentIfSettled();
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  RequireMainThread("BeginPaint");
  Window* w = Find(hwnd);
  if (!w || !ps) return nullptr;
  RECT paintRect = Intersection(w->update.Bounds(), w->ClientRect());
  RectList region = w->update;
  POINT o = SurfaceOrigin(w);
  region.Offset(o.x, o.y);
  RectList clip = VisibleClip(w);
  clip.Intersect(region);
  bool erase = w->erasePending;
  // Validated before anything is drawn: what is invalidated during the paint
  // asks for a paint of its own.
  w->update.Clear();
  w->erasePending = false;

  *ps = PAINTSTRUCT{};
  ps->hdc = Open(w, clip, true);
  ps->rcPaint = paintRect;
  if (ps->hdc && erase)
    ps->fErase = SendMessageA(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0) ? FALSE : TRUE;
  return ps->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  bool wasPaint;
  if (ps) Close(ps->hdc, &wasPaint);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  RequireMainThread("GetDC");
  if (!hwnd) {
    // The screen itself: good for making compatible contexts and bitmaps;
    // what is drawn on it lasts until the next composition.
    std::shared_ptr<hb::gdi::Surface> screen = ScreenSurface();
    std::vector<RECT> all{RECT{0, 0, kScreenWidth, kScreenHeight}};
    HDC hdc = hb::gdi::CreateSurfaceDC(nullptr, screen.get(), POINT{0, 0}, all);
    if (hdc) WindowDCs().open.push_back({hdc, nullptr, screen, POINT{}, false, false});
    return hdc;
  }
  Window* w = Find(hwnd);
  return w ? Open(w, VisibleClip(w), false) : nullptr;
}

int ReleaseDC(HWND, HDC hdc) {
  bool wasPaint = false;
  if (!Close(hdc, &wasPaint)) return 0;
  // Drawing outside a paint is shown at once (a button pressed by a key),
  // except where a window has yet to repaint.
  if (!InsidePaint()) PresentNow();
  return 1;
}
