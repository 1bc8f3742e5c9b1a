#include "user/compositor.h"

#include <algorithm>
#include <cstring>

#include "hb_backend.h"
#include "hb_cache.h"
#include "user/painting.h"
#include "user/window.h"

namespace hb::user {

namespace {

constexpr RECT kScreenRect{0, 0, kScreenWidth, kScreenHeight};
// Enough for the separate parts of the page a fill's frame reached; past it
// the set becomes its bounds.
constexpr size_t kMaxDirtyRects = 128;

struct Compositor {
  std::shared_ptr<gdi::Surface> screen = std::make_shared<gdi::Surface>(kScreenWidth, kScreenHeight);
  RectList dirty;
  // The backend that the screen was last presented to: a new one has shown
  // nothing yet, so its first present is all of the screen.
  backend::Backend* presentedTo = nullptr;
};

Compositor& ComposedScreen() {
  static Compositor compositor;
  return compositor;
}

void CopyArea(const gdi::Surface& from, POINT fromOrigin, gdi::Surface* to, const RECT& area) {
  size_t width = size_t(area.right - area.left);
  for (int y = area.top; y < area.bottom; ++y) {
    // A fill's parts are short rows far apart: asked for ahead (hb_cache.h).
    if (y + kRowsAhead < area.bottom) PrepareToWrite(to->Row(y + kRowsAhead) + area.left, width * sizeof(uint32_t));
    std::memcpy(to->Row(y) + area.left, from.Row(y - fromOrigin.y) + (area.left - fromOrigin.x),
                width * sizeof(uint32_t));
  }
}

void Compose(const RECT& area) {
  gdi::Surface& screen = *ComposedScreen().screen;
  const std::vector<Window*>& tops = TopLevels();
  auto shown = [](const Window* w) { return w->surface && IsVisibleChain(w); };
  // Whatever lies under the topmost window covering all of the area is
  // hidden by it: composing starts there (for the page screen, always the
  // main window), and only an area no window covers starts from black.
  size_t first = tops.size();
  while (first > 0) {
    const Window* w = tops[first - 1];
    const RECT r = ScreenRect(w);
    if (shown(w) && r.left <= area.left && r.top <= area.top && r.right >= area.right && r.bottom >= area.bottom)
      break;
    --first;
  }
  if (first == 0) {
    for (int y = area.top; y < area.bottom; ++y)
      std::fill(screen.Row(y) + area.left, screen.Row(y) + area.right, 0u);
  } else {
    --first;
  }
  for (size_t i = first; i < tops.size(); ++i) {
    Window* w = tops[i];
    if (!shown(w)) continue;
    RECT r = ScreenRect(w);
    RECT part = Intersection(r, area);
    if (IsEmpty(part)) continue;
    CopyArea(*w->surface, {r.left, r.top}, &screen, part);
  }
}

// Composes these areas of the screen and hands them to the backend.
void Present(const RectList& areas) {
  if (areas.Empty()) return;
  Compositor& c = ComposedScreen();
  std::vector<backend::ScreenArea> changed;
  for (const RECT& r : areas.Rects()) {
    Compose(r);
    changed.push_back({int(r.left), int(r.top), int(r.right), int(r.bottom)});
  }
  backend::Backend* b = backend::Current();
  if (!b) return;
  if (b != c.presentedTo) changed.clear();
  c.presentedTo = b;
  b->Present(*c.screen, changed);
}

}  // namespace

void MarkScreenDirty(const RECT& screenRect) {
  RECT r = Intersection(screenRect, kScreenRect);
  if (IsEmpty(r)) return;
  RectList& dirty = ComposedScreen().dirty;
  dirty.Add(r);
  if (dirty.Rects().size() > kMaxDirtyRects) dirty.CollapseToBounds();
}

void PresentNow() {
  Compositor& c = ComposedScreen();
  if (c.dirty.Empty()) return;
  // What a window waiting to paint will draw over stays off the screen until
  // that paint, so that no frame shows a parent without the children it
  // painted over; the rest is settled and goes now.
  RectList waiting = WaitingScreenArea();
  RectList now = c.dirty;
  for (const RECT& r : waiting.Rects()) now.Subtract(r);
  c.dirty.Intersect(waiting);
  if (c.dirty.Rects().size() > kMaxDirtyRects) c.dirty.CollapseToBounds();
  Present(now);
}

void PresentIfSettled() {
  Compositor& c = ComposedScreen();
  if (c.dirty.Empty() || AnyWaitingToPaint()) return;
  Present(c.dirty);
  c.dirty.Clear();
}

void PresentAgain() {
  Compositor& c = ComposedScreen();
  if (backend::Backend* b = backend::Current()) {
    c.presentedTo = b;
    b->Present(*c.screen, {});
  }
}

std::shared_ptr<gdi::Surface> ScreenSurface() { return ComposedScreen().screen; }

}  // namespace hb::user
