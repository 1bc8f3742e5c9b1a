// Making, saving and describing device contexts; the window manager's surface
// DCs and the raster DCs that printing draws through.
#include "gdi/dc.h"

#include <algorithm>
#include <cmath>

#include "gdi/surface_dc.h"

namespace hb::gdi {
namespace {

// Each DcState, current or saved, owns one hold on its selected objects. Any copy that outlives a
// call needs its own HoldState, matched later by one ReleaseState.
void HoldState(const DcState& st) {
  Hold(st.pen);
  Hold(st.brush);
  Hold(st.font);
  Hold(st.bitmap);
}

void ReleaseState(const DcState& st) {
  Release(st.pen);
  Release(st.brush);
  Release(st.font);
  Release(st.bitmap);
}

// Registers a context with stock objects selected and held. Its surface and clip are not ready
// yet: callers fill in the target or rows, then call UpdateClip.
DeviceContext* NewDC(DeviceContext::Kind kind) {
  auto dc = std::make_unique<DeviceContext>(kind);
  DeviceContext* raw = dc.get();
  raw->s.pen = static_cast<Pen*>(GetStockObject(BLACK_PEN));
  raw->s.brush = static_cast<Brush*>(GetStockObject(WHITE_BRUSH));
  raw->s.font = static_cast<Font*>(GetStockObject(SYSTEM_FONT));
  // A memory context reaches its pixels and size through s.bitmap, so one must be selected before
  // Width or Height is called.
  if (kind == DeviceContext::Kind::Memory) raw->s.bitmap = DefaultBitmap();
  HoldState(raw->s);
  RegisterObject(std::move(dc));
  return raw;
}

// Teardown order matters: the hook runs first, while the handle is still registered and the
// selected objects are still held; then the holds of the current and all saved states go, and the
// object last.
void FreeDC(DeviceContext* dc) {
  if (dc->onDelete) {
    // Moving the hook to a local and clearing the field means the context no longer refers to it
    // while it runs.
    std::function<void(HDC)> hook = std::move(dc->onDelete);
    dc->onDelete = nullptr;
    hook(reinterpret_cast<HDC>(static_cast<GdiObject*>(dc)));
  }
  ReleaseState(dc->s);
  for (const DcState& st : dc->saved) ReleaseState(st);
  DestroyObject(dc);
}

// Disjoint inputs give an inverted rectangle, not a zero one: columns 0..10 and 20..30 yield left
// 20, right 10. Test the result with IsEmpty before using it.
RECT Intersect(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

// The type check comes before the downcast, so a handle to a pen or bitmap gives null instead of
// being read as a context.
DeviceContext* LookupDC(HDC hdc) {
  GdiObject* o = LookupObject(hdc);
  return o && (o->type == OBJ_DC || o->type == OBJ_MEMDC) ? static_cast<DeviceContext*>(o) : nullptr;
}

// Window contexts start from the window manager's rectangles, the others from their whole surface;
// each piece is cut to the surface and to the selected clip, and empty pieces are dropped. An
// empty list therefore means nothing can be drawn. The size is read from the surface, so that must
// be set first.
void UpdateClip(DeviceContext& dc) {
  const RECT bounds{0, 0, dc.Width(), dc.Height()};
  std::vector<RECT> base = dc.kind == DeviceContext::Kind::Window ? dc.baseClip : std::vector<RECT>{bounds};
  dc.clip.clear();
  for (RECT r : base) {
    r = Intersect(r, bounds);
    if (dc.s.hasClip) {
      const RECT& c = dc.s.clip;
      // The selected clip is in device coordinates, so only the origin is added: with origin (100,
      // 50), a clip of {0, 0, 30, 20} becomes {100, 50, 130, 70}. The viewport origin plays no
      // part, and the base rectangles are already in surface coordinates.
      r = Intersect(r, {c.left + dc.origin.x, c.top + dc.origin.y, c.right + dc.origin.x,
                        c.bottom + dc.origin.y});
    }
    if (!IsEmpty(r)) dc.clip.push_back(r);
  }
}

HDC CreateSurfaceDC(HWND owner, Surface* surface, POINT origin, const std::vector<RECT>& clip) {
  if (!surface) return nullptr;
  DeviceContext* dc = NewDC(DeviceContext::Kind::Window);
  dc->owner = owner;
  dc->target = surface;
  dc->origin = origin;
  dc->baseClip = clip;
  // Must follow the assignments above, since it reads the target, the origin and the base clip.
  // The context stores the surface as a bare pointer and does not free it, so the surface has to
  // outlive it.
  UpdateClip(*dc);
  return reinterpret_cast<HDC>(static_cast<GdiObject*>(dc));
}

void DeleteSurfaceDC(HDC hdc) {
  DeviceContext* dc = LookupDC(hdc);
  if (dc && dc->kind == DeviceContext::Kind::Window) FreeDC(dc);
}

HWND SurfaceDCWindow(HDC hdc) {
  DeviceContext* dc = LookupDC(hdc);
  return dc && dc->kind == DeviceContext::Kind::Window ? dc->owner : nullptr;
}

// Returns a copy, which stays usable after DeleteSurfaceDC; the rectangles are in surface
// coordinates.
std::vector<RECT> SurfaceDCDrawn(HDC hdc) {
  DeviceContext* dc = LookupDC(hdc);
  return dc && dc->kind == DeviceContext::Kind::Window ? dc->drawn : std::vector<RECT>{};
}

namespace {

DeviceContext* NewRasterDC(Surface* surface, RowStore* rows, int dpiX, int dpiY, int physicalWidth,
                           int physicalHeight, int offsetX, int offsetY) {
  // Checked before NewDC so that a refusal leaves nothing registered. The resolutions must be
  // positive because GetDeviceCaps divides by them.
  if ((!surface && !rows) || dpiX <= 0 || dpiY <= 0) return nullptr;
  DeviceContext* dc = NewDC(DeviceContext::Kind::Raster);
  dc->target = surface;
  dc->rows = rows;
  dc->caps.technology = DT_RASPRINTER;
  // Width and Height look at rows or target, so both fields have to be assigned by now.
  dc->caps.width = dc->Width();
  dc->caps.height = dc->Height();
  dc->caps.dpiX = dpiX;
  dc->caps.dpiY = dpiY;
  dc->caps.physicalWidth = physicalWidth > 0 ? physicalWidth : dc->caps.width;
  dc->caps.physicalHeight = physicalHeight > 0 ? physicalHeight : dc->caps.height;
  dc->caps.offsetX = offsetX;
  dc->caps.offsetY = offsetY;
  UpdateClip(*dc);
  return dc;
}

HDC Handle(DeviceContext* dc) { return dc ? reinterpret_cast<HDC>(static_cast<GdiObject*>(dc)) : nullptr; }

}  // namespace

HDC CreateRasterDC(Surface* surface, int dpiX, int dpiY, int physicalWidth, int physicalHeight,
                   int offsetX, int offsetY) {
  return Handle(NewRasterDC(surface, nullptr, dpiX, dpiY, physicalWidth, physicalHeight, offsetX, offsetY));
}

HDC CreateRasterDC(RowStore* rows, int dpiX, int dpiY, int physicalWidth, int physicalHeight,
                   int offsetX, int offsetY) {
  return Handle(NewRasterDC(nullptr, rows, dpiX, dpiY, physicalWidth, physicalHeight, offsetX, offsetY));
}

void SetRasterDCDeleteHook(HDC hdc, std::function<void(HDC)> hook) {
  DeviceContext* dc = LookupDC(hdc);
  if (dc && dc->kind == DeviceContext::Kind::Raster) dc->onDelete = std::move(hook);
}

}  // namespace hb::gdi

using namespace hb::gdi;

HDC CreateCompatibleDC(HDC hdc) {
  const DeviceContext* reference = nullptr;
  // A null handle is allowed and leaves the default caps; a handle that is not a context fails.
  if (hdc && !(reference = LookupDC(hdc))) return nullptr;
  DeviceContext* dc = NewDC(DeviceContext::Kind::Memory);
  if (reference) dc->caps = reference->caps;
  UpdateClip(*dc);
  return reinterpret_cast<HDC>(static_cast<GdiObject*>(dc));
}

BOOL DeleteDC(HDC hdc) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  FreeDC(dc);
  return TRUE;
}

int SaveDC(HDC hdc) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return 0;
  // The pushed copy takes its own holds. The result is the new depth, so the first save returns 1,
  // a level RestoreDC accepts.
  dc->saved.push_back(dc->s);
  HoldState(dc->s);
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  int depth = int(dc->saved.size());
  // Negative values count back from the latest save: at depth 3, -1 selects level 3 and -3 level
  // 1. Zero, and -4 at that depth, fall outside the range and fail.
  int level = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > depth) return FALSE;
  // The chosen state becomes current; the current one and every later save go.
  DcState restored = dc->saved[size_t(level - 1)];
  // Releasing starts one past the chosen save, whose holds pass to the current state along with
  // its copy. Releasing that one too would drop its objects while they are selected.
  for (size_t i = size_t(level); i < dc->saved.size(); ++i) ReleaseState(dc->saved[i]);
  dc->saved.resize(size_t(level - 1));
  ReleaseState(dc->s);
  dc->s = restored;
  // The restored state may bring another bitmap or selected clip, and the effective clip depends
  // on both.
  UpdateClip(*dc);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return 0;
  const DeviceCaps& c = dc->caps;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return c.technology;
    // Pixels to millimeters at 25.4 per inch: 2550 pixels at 300 dpi are 215.9, reported as 216.
    case HORZSIZE: return int(std::lround(c.width * 25.4 / c.dpiX));
    case VERTSIZE: return int(std::lround(c.height * 25.4 / c.dpiY));
    case HORZRES: return c.width;
    case VERTRES: return c.height;
    case DESKTOPHORZRES: return c.width;
    case DESKTOPVERTRES: return c.height;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return -1;
    case COLORRES: return 24;
    case LOGPIXELSX: return c.dpiX;
    case LOGPIXELSY: return c.dpiY;
    case ASPECTX: return 36;
    // The vertical aspect scales with the resolution ratio: 600 by 300 dpi gives 72 against 36
    // across, and a diagonal of 80.
    case ASPECTY: return 36 * c.dpiX / c.dpiY;
    case ASPECTXY: return int(std::lround(std::hypot(36.0, 36.0 * c.dpiX / c.dpiY)));
    case CLIPCAPS: return 1;  // CP_RECTANGLE
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case PHYSICALWIDTH: return c.physicalWidth;
    case PHYSICALHEIGHT: return c.physicalHeight;
    case PHYSICALOFFSETX: return c.offsetX;
    case PHYSICALOFFSETY: return c.offsetY;
    case VREFRESH: return c.technology == DT_RASDISPLAY ? 60 : 0;
    default: return 0;
  }
}

namespace {

// No UpdateClip is needed after a move: the selected clip is held in device coordinates, which the
// viewport origin does not affect.
BOOL SetOrigin(HDC hdc, POINT DcState::*field, int x, int y, LPPOINT previous) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->s.*field;
  dc->s.*field = {x, y};
  return TRUE;
}

BOOL GetOrigin(HDC hdc, POINT DcState::*field, LPPOINT out) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->s.*field;
  return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return SetOrigin(hdc, &DcState::viewportOrg, x, y, lppt);
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppt) { return GetOrigin(hdc, &DcState::viewportOrg, lppt); }
