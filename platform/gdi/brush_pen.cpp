// Brushes, pens and the color and mode attributes of a device context.
#include "gdi/dc.h"

using namespace hb::gdi;

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreatePatternBrush(HBITMAP hbm) {
  Bitmap* b = LookupBitmap(hbm);
  if (!b) return nullptr;
  // The brush keeps a copy: the bitmap may be deleted or changed afterwards.
  auto brush = std::make_unique<Brush>();
  brush->style = BS_PATTERN;
  brush->pattern = b->surface;
  brush->monoPattern = b->mono;
  brush->patternSource = hbm;
  return static_cast<HBRUSH>(RegisterObject(std::move(brush)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush) {
  if (!plbrush) return nullptr;
  // For this style lbHatch carries a bitmap handle and lbColor is ignored; an unknown handle gives
  // null from CreatePatternBrush.
  if (plbrush->lbStyle == BS_PATTERN) return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
  if (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL && plbrush->lbStyle != BS_HATCHED) {
    return nullptr;
  }
  auto brush = std::make_unique<Brush>();
  // Hatched brushes are painted in their color; the program uses none.
  brush->style = plbrush->lbStyle == BS_HATCHED ? BS_SOLID : plbrush->lbStyle;
  // Only the three color bytes are kept: 0x02FF8040 is stored as 0x00FF8040.
  brush->color = plbrush->lbColor & 0xFFFFFF;
  brush->hatch = plbrush->lbHatch;
  return static_cast<HBRUSH>(RegisterObject(std::move(brush)));
}

namespace {

// Shared body of the attribute setters: the member pointer picks the field, the old value is
// returned, and an unknown context yields the caller's failure value with nothing changed. Since
// the fields live in DcState, SaveDC and RestoreDC carry them along.
template <class T>
T Exchange(HDC hdc, T DcState::*field, T value, T failure) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return failure;
  T old = dc->s.*field;
  dc->s.*field = value;
  return old;
}

template <class T>
T Read(HDC hdc, T DcState::*field, T failure) {
  DeviceContext* dc = LookupDC(hdc);
  return dc ? dc->s.*field : failure;
}

}  // namespace

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  // The mask also keeps CLR_INVALID from ever being stored, so getting it back can only mean
  // failure. Passing CLR_INVALID itself sets white, 0xFFFFFF.
  return Exchange(hdc, &DcState::bkColor, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF SetTextColor(HDC hdc, COLORREF color) {
  return Exchange(hdc, &DcState::textColor, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC hdc) { return Read(hdc, &DcState::textColor, CLR_INVALID); }
COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
  return Exchange(hdc, &DcState::dcBrushColor, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
  return Exchange(hdc, &DcState::dcPenColor, color & 0xFFFFFF, CLR_INVALID);
}

int SetBkMode(HDC hdc, int mode) {
  // Both accepted modes are nonzero, which leaves 0 to signal failure.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return Exchange(hdc, &DcState::bkMode, mode, 0);
}

int SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return Exchange(hdc, &DcState::polyFillMode, mode, 0);
}

// Zero is a valid alignment (TA_LEFT | TA_TOP), so failure needs GDI_ERROR instead. The flags are
// stored unchecked.
UINT SetTextAlign(HDC hdc, UINT align) { return Exchange(hdc, &DcState::textAlign, align, UINT(GDI_ERROR)); }
