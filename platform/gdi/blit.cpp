// Block transfers between device contexts and pattern fills.
#include "gdi/raster.h"
#include "gdi/transfer.h"

using namespace hb::gdi;

namespace {

BOOL Blit(HDC hdcDest, Extent dest, HDC hdcSrc, Extent source, DWORD rop) {
  DeviceContext* dst = LookupDC(hdcDest);
  if (!dst) return FALSE;
  const uint8_t op = RopIndex(rop);
  // An operation that ignores the source returns here, before hdcSrc is looked up, which is what
  // lets PatBlt pass a null handle.
  if (!RopUsesSource(op)) {
    Transfer(*dst, dest, nullptr, {}, op);
    return TRUE;
  }
  DeviceContext* src = LookupDC(hdcSrc);
  if (!src) return FALSE;
  // Source coordinates are moved to the surface here: x1 = 5 under a viewport origin of 10 and a
  // zero device origin reads from column 15. The destination rectangle is handed on unshifted.
  const POINT so = src->offset();
  SurfaceSource pixels(*src, *dst);
  Transfer(*dst, dest, &pixels, {source.x + so.x, source.y + so.y, source.w, source.h}, op,
           (rop & NOMIRRORBITMAP) == 0);
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  return Blit(hdc, {x, y, cx, cy}, hdcSrc, {x1, y1, cx, cy}, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  // There is no source to read, so operations that need one are refused up front.
  if (RopUsesSource(RopIndex(rop))) return FALSE;
  return Blit(hdc, {x, y, w, h}, nullptr, {}, rop);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop) {
  return Blit(hdcDest, {xDest, yDest, wDest, hDest}, hdcSrc, {xSrc, ySrc, wSrc, hSrc}, rop);
}

int SetStretchBltMode(HDC hdc, int mode) {
  DeviceContext* dc = LookupDC(hdc);
  // Valid modes start at BLACKONWHITE, which is 1, so a result of 0 is free to mean failure.
  if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int old = dc->s.stretchMode;
  dc->s.stretchMode = mode;
  return old;
}
