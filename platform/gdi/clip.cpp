// Rectangular regions and the clip of a device context. The selected clip is
// kept in device coordinates (as SelectClipRgn takes it) and combined with the
// window's visible part into the effective clip that every drawing call obeys.
#include <algorithm>

#include "gdi/dc.h"

namespace hb::gdi {
namespace {

RECT Normalized(int left, int top, int right, int bottom) {
  RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (r.right == r.left || r.bottom == r.top) r = {};
  return r;
}

RECT Intersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) r = {};
  return r;
}

int Complexity(const DeviceContext& dc) {
  if (dc.clip.empty()) return NULLREGION;
  return dc.clip.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace
}  // namespace hb::gdi

using namespace hb::gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto region = std::make_unique<Region>();
  region->rect = Normalized(left, top, right, bottom);
  return static_cast<HRGN>(RegisterObject(std::move(region)));
}

int SelectClipRgn(HDC hdc, HRGN hrgn) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  if (!hrgn) {
    dc->s.hasClip = false;
  } else {
    Region* region = LookupRegion(hrgn);
    if (!region) return ERROR;
    dc->s.hasClip = true;
    dc->s.clip = region->rect;  // a copy: the region stays the caller's
  }
  UpdateClip(*dc);
  return Complexity(*dc);
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  const POINT d = dc->s.viewportOrg;
  RECT r = Normalized(left + d.x, top + d.y, right + d.x, bottom + d.y);
  if (dc->s.hasClip) r = Intersection(r, dc->s.clip);
  dc->s.hasClip = true;
  dc->s.clip = r;
  UpdateClip(*dc);
  return Complexity(*dc);
}

int GetClipBox(HDC hdc, LPRECT lprect) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !lprect) return ERROR;
  *lprect = {};
  if (dc->clip.empty()) return NULLREGION;
  RECT box = dc->clip.front();
  for (const RECT& r : dc->clip) {
    box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
           std::max(box.bottom, r.bottom)};
  }
  const POINT o = dc->offset();
  *lprect = {box.left - o.x, box.top - o.y, box.right - o.x, box.bottom - o.y};
  return Complexity(*dc);
}
