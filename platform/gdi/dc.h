// The device context: where drawing goes (a memory bitmap, a window's backing
// surface or a printer raster), how logical coordinates reach that surface, the
// clip, and the selected objects and drawing attributes that SaveDC keeps.
#pragma once

#include <algorithm>
#include <vector>

#include "gdi/objects.h"
#include "gdi/raster_dc.h"

namespace hb::gdi {

struct DcState {
  Pen* pen = nullptr;
  Brush* brush = nullptr;
  Font* font = nullptr;
  Bitmap* bitmap = nullptr;  // memory DCs only
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  POINT viewportOrg{}, position{};
  bool hasClip = false;
  RECT clip{};  // the selected clip region, device coordinates
};

struct DeviceContext : GdiObject {
  enum class Kind { Memory, Window, Raster };
  explicit DeviceContext(Kind k) : GdiObject(k == Kind::Memory ? OBJ_MEMDC : OBJ_DC), kind(k) {}

  Kind kind;
  HWND owner = nullptr;        // window DCs
  Surface* target = nullptr;   // window and raster DCs
  RowStore* rows = nullptr;    // instead of a target: a raster DC over a raster held in pieces
  POINT origin{};              // device (0, 0) on the surface
  std::vector<RECT> baseClip;  // window DCs: what the window manager allows, surface coordinates
  DeviceCaps caps;
  std::function<void(HDC)> onDelete;  // raster DCs: what their owner does as they go
  DcState s;
  std::vector<DcState> saved;
  std::vector<RECT> clip;  // the effective clip in surface coordinates, kept by UpdateClip
  // Every pixel written through this context lies in one of these, in
  // surface coordinates: what the window manager must show again, not all it
  // may touch. Past kMaxDrawn they become their bounds.
  static constexpr size_t kMaxDrawn = 64;
  std::vector<RECT> drawn;

  // Every raster operation reports the clipped rectangle it wrote. One that
  // meets or touches a rectangle already there joins it (the rows of a shape,
  // the glyphs of a text); a block transfer's stays `apart` unless joining
  // takes in nothing more than the two cover, so that a few far-apart parts of
  // one picture are shown without what lies between them.
  void AddDrawn(const RECT& r, bool apart = false) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    for (RECT& d : drawn) {
      const bool meet = r.left <= d.right && d.left <= r.right && r.top <= d.bottom && d.top <= r.bottom;
      if (!meet) continue;
      const RECT u = Union(d, r);
      if (!apart || Area(u) <= Area(d) + Area(r)) {
        d = u;
        return;
      }
    }
    drawn.push_back(r);
    if (drawn.size() > kMaxDrawn) {
      RECT all = drawn.front();
      for (const RECT& d : drawn) all = Union(all, d);
      drawn.assign(1, all);
    }
  }
  static int64_t Area(const RECT& a) { return int64_t(a.right - a.left) * (a.bottom - a.top); }
  static RECT Union(const RECT& a, const RECT& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
  }

  // The pixels drawing goes to: a DC over a raster held in pieces has no
  // surface, so its pixels are reached a row at a time.
  Surface& surface() { return kind == Kind::Memory ? s.bitmap->surface : *target; }
  const Surface& surface() const { return kind == Kind::Memory ? s.bitmap->surface : *target; }
  int Width() const { return rows ? rows->Width() : surface().width; }
  int Height() const { return rows ? rows->Height() : surface().height; }
  uint32_t* Row(int y) { return rows ? rows->Row(y) : surface().Row(y); }
  bool mono() const { return kind == Kind::Memory && s.bitmap->mono; }
  // Adds to a logical coordinate to give a surface coordinate.
  POINT offset() const {
    return {origin.x + s.viewportOrg.x, origin.y + s.viewportOrg.y};
  }
};

DeviceContext* LookupDC(HDC hdc);
// Recomputes the effective clip after the surface, the base clip or the
// selected clip region changed.
void UpdateClip(DeviceContext& dc);

// Colors as the device stores them: monochrome bitmaps hold only black and
// white, chosen by brightness.
inline uint32_t ToPixel(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }
inline COLORREF ToColorRef(uint32_t p) { return RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF); }
inline uint32_t ToMono(uint32_t p) {
  int luma = (int(p >> 16 & 0xFF) * 30 + int(p >> 8 & 0xFF) * 59 + int(p & 0xFF) * 11) / 100;
  return luma >= 128 ? 0xFFFFFF : 0;
}
inline uint32_t DevicePixel(const DeviceContext& dc, COLORREF c) {
  return dc.mono() ? ToMono(ToPixel(c)) : ToPixel(c);
}

}  // namespace hb::gdi
