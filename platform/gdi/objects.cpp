// The object table, the stock objects, and the calls that apply to any object:
// selection, deletion, description.
#include "gdi/objects.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "gdi/dc.h"

namespace hb::gdi {
namespace {

// Owns the registered objects, keyed by their address. It is created on first use, so registration
// does not depend on the order in which statics are initialized.
std::unordered_map<const void*, std::unique_ptr<GdiObject>>& Table() {
  static std::unordered_map<const void*, std::unique_ptr<GdiObject>> table;
  return table;
}

// DC_PEN is the highest stock index filled in below.
constexpr int kStockCount = DC_PEN + 1;

HGDIOBJ MakeStockBrush(UINT style, COLORREF color, bool dcBrush = false) {
  auto b = std::make_unique<Brush>();
  b->style = style;
  b->color = color;
  b->dcBrush = dcBrush;
  return RegisterObject(std::move(b));
}

HGDIOBJ MakeStockPen(UINT style, COLORREF color, bool dcPen = false) {
  auto p = std::make_unique<Pen>();
  p->style = style;
  p->color = color;
  p->dcPen = dcPen;
  return RegisterObject(std::move(p));
}

// The stock fonts stand in for the Windows system faces with the metric
// compatible faces Debian ships.
HGDIOBJ MakeStockFont(const char* face, LONG height, LONG weight, BYTE pitch) {
  auto f = std::make_unique<Font>();
  f->log.lfHeight = height;
  f->log.lfWeight = weight;
  f->log.lfCharSet = ANSI_CHARSET;
  f->log.lfPitchAndFamily = pitch;
  // `log` starts zeroed and its last byte is left alone, so the name stays terminated.
  std::strncpy(f->log.lfFaceName, face, LF_FACESIZE - 1);
  return RegisterObject(std::move(f));
}

// Built once, on first use. Indices that are not assigned here stay null, and GetStockObject
// passes that on to its caller.
struct StockObjects {
  HGDIOBJ objects[kStockCount] = {};
  Bitmap* defaultBitmap = nullptr;

  StockObjects() {
    objects[WHITE_BRUSH] = MakeStockBrush(BS_SOLID, RGB(255, 255, 255));
    objects[LTGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(192, 192, 192));
    objects[GRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(128, 128, 128));
    objects[DKGRAY_BRUSH] = MakeStockBrush(BS_SOLID, RGB(64, 64, 64));
    objects[BLACK_BRUSH] = MakeStockBrush(BS_SOLID, RGB(0, 0, 0));
    objects[NULL_BRUSH] = MakeStockBrush(BS_NULL, 0);
    objects[WHITE_PEN] = MakeStockPen(PS_SOLID, RGB(255, 255, 255));
    objects[BLACK_PEN] = MakeStockPen(PS_SOLID, RGB(0, 0, 0));
    objects[NULL_PEN] = MakeStockPen(PS_NULL, 0);
    objects[OEM_FIXED_FONT] = MakeStockFont("Liberation Mono", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    objects[ANSI_FIXED_FONT] = MakeStockFont("Liberation Mono", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    // Negative heights here are em heights and positive ones cell heights, by the rule
    // FreeTypeFace::SetSize applies.
    objects[ANSI_VAR_FONT] = MakeStockFont("Liberation Sans", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    objects[SYSTEM_FONT] = MakeStockFont("Liberation Sans", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    objects[DEVICE_DEFAULT_FONT] = MakeStockFont("Liberation Sans", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
    objects[DEFAULT_PALETTE] = RegisterObject(std::make_unique<GdiObject>(OBJ_PAL));
    objects[SYSTEM_FIXED_FONT] = MakeStockFont("Liberation Mono", 16, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    objects[DEFAULT_GUI_FONT] = MakeStockFont("Liberation Sans", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
    objects[DC_BRUSH] = MakeStockBrush(BS_SOLID, RGB(255, 255, 255), true);
    objects[DC_PEN] = MakeStockPen(PS_SOLID, RGB(0, 0, 0), true);
    // The default bitmap has no stock index, so it is kept outside `objects` and has to be marked
    // as stock separately.
    defaultBitmap = static_cast<Bitmap*>(LookupObject(RegisterObject(std::make_unique<Bitmap>(1, 1, true))));
    defaultBitmap->surface.pixels[0] = 0xFFFFFF;
    for (HGDIOBJ o : objects) {
      // The mark makes DeleteObject leave the object alone.
      if (o) LookupObject(o)->stock = true;
    }
    defaultBitmap->stock = true;
  }
};

StockObjects& Stock() {
  static StockObjects stock;
  return stock;
}

// Selecting into a DC state: the new object is held, the old one let go.
template <class T>
HGDIOBJ Swap(T*& slot, T* object) {
  T* old = slot;
  // Held before the old one is released: when the same object is selected again and a deletion is
  // pending, the opposite order would let its count reach 0 and free it while still in use.
  Hold(object);
  slot = object;
  Release(old);
  return old;
}

}  // namespace

// The address is read before ownership moves into the table, because that address becomes the
// handle.
HGDIOBJ RegisterObject(std::unique_ptr<GdiObject> object) {
  GdiObject* raw = object.get();
  Table().emplace(raw, std::move(object));
  return raw;
}

GdiObject* LookupObject(HGDIOBJ handle) {
  if (!handle) return nullptr;
  auto it = Table().find(handle);
  return it == Table().end() ? nullptr : it->second.get();
}

void Hold(GdiObject* o) {
  if (o) ++o->holders;
}

// Nothing happens until the last holder lets go. A pen held by a current and a saved state and
// then deleted survives the first release and is freed by the second. The bitmap's link to its DC
// is cleared before a possible destruction, which ends the object's life.
void Release(GdiObject* o) {
  if (!o || --o->holders > 0) return;
  if (o->type == OBJ_BITMAP) static_cast<Bitmap*>(o)->selectedInto = nullptr;
  if (o->deletePending) DestroyObject(o);
}

// Erasing the entry runs the destructor, so `o` must not be used after this call.
void DestroyObject(GdiObject* o) { Table().erase(o); }

Bitmap* DefaultBitmap() { return Stock().defaultBitmap; }

}  // namespace hb::gdi

using namespace hb::gdi;

HGDIOBJ GetStockObject(int i) {
  if (i < 0 || i >= kStockCount) return nullptr;
  return Stock().objects[i];
}

DWORD GetObjectType(HGDIOBJ h) {
  GdiObject* o = LookupObject(h);
  return o ? o->type : 0;
}

// Returns the object that was selected before, or null when the DC or object is unknown or the
// kind cannot be selected. Regions differ: they return SelectClipRgn's result code cast to a
// handle.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  DeviceContext* dc = LookupDC(hdc);
  GdiObject* o = LookupObject(h);
  if (!dc || !o) return nullptr;
  switch (o->type) {
    case OBJ_PEN: return Swap(dc->s.pen, static_cast<Pen*>(o));
    case OBJ_BRUSH: return Swap(dc->s.brush, static_cast<Brush*>(o));
    case OBJ_FONT: return Swap(dc->s.font, static_cast<Font*>(o));
    case OBJ_REGION: return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClipRgn(hdc, static_cast<HRGN>(h))));
    case OBJ_BITMAP: {
      auto* b = static_cast<Bitmap*>(o);
      if (dc->kind != DeviceContext::Kind::Memory) return nullptr;
      // A bitmap lives in one memory DC at a time; the shared default is the exception.
      if (!b->stock && b->selectedInto && b->selectedInto != dc) return nullptr;
      HGDIOBJ old = dc->s.bitmap;
      // Held first, as in Swap: selecting the bitmap that is already there takes its count from 1
      // to 2 and back, so Release does not reach 0 and clear `selectedInto`.
      Hold(b);
      if (!b->stock) b->selectedInto = dc;
      dc->s.bitmap = b;
      Release(static_cast<Bitmap*>(old));
      UpdateClip(*dc);
      return old;
    }
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->s.pen;
    case OBJ_BRUSH: return dc->s.brush;
    case OBJ_FONT: return dc->s.font;
    case OBJ_BITMAP: return dc->s.bitmap;
    // Palettes are not tracked per DC; the stock palette is the answer for every valid one.
    case OBJ_PAL: return GetStockObject(DEFAULT_PALETTE);
    default: return nullptr;
  }
}

// TRUE does not always mean the object is gone: stock objects are kept, and held pens, brushes and
// fonts are only marked. DCs are refused here.
BOOL DeleteObject(HGDIOBJ ho) {
  GdiObject* o = LookupObject(ho);
  if (!o || o->type == OBJ_DC || o->type == OBJ_MEMDC) return FALSE;
  if (o->stock) return TRUE;
  if (o->holders > 0) {
    // A selected bitmap cannot go; a selected pen, brush or font goes when let go.
    if (o->type == OBJ_BITMAP) return FALSE;
    // The object stays registered and usable by the DC that holds it; Release destroys it once the
    // count reaches 0.
    o->deletePending = true;
    return TRUE;
  }
  DestroyObject(o);
  return TRUE;
}

int GetObjectA(HANDLE h, int c, LPVOID pv) {
  GdiObject* o = LookupObject(h);
  if (!o) return 0;
  // A null buffer asks for the size needed. Otherwise at most `c` bytes are copied and their
  // number returned, so a short buffer receives the beginning of the structure; a count of zero or
  // less copies nothing.
  auto copyOut = [&](const auto& value) {
    int size = int(sizeof(value));
    if (!pv) return size;
    int n = std::min(c, size);
    if (n <= 0) return 0;
    std::memcpy(pv, &value, size_t(n));
    return n;
  };
  switch (o->type) {
    case OBJ_BITMAP: {
      auto* b = static_cast<Bitmap*>(o);
      BITMAP bm{};
      bm.bmType = 0;
      bm.bmWidth = b->surface.width;
      bm.bmHeight = b->surface.height;
      // A monochrome width of 17 gives (17 + 15) / 16 * 2 = 4 bytes; a width of 5 at 24 bits gives
      // 135 / 16 * 2 = 16.
      bm.bmWidthBytes = (b->surface.width * b->bitsPixel + 15) / 16 * 2;  // rows of whole words
      bm.bmPlanes = 1;
      bm.bmBitsPixel = WORD(b->bitsPixel);
      return copyOut(bm);
    }
    case OBJ_BRUSH: {
      auto* b = static_cast<Brush*>(o);
      // For a pattern brush the hatch field carries the handle of its source bitmap.
      LOGBRUSH lb{b->style, b->color, b->style == BS_PATTERN ? ULONG_PTR(b->patternSource) : b->hatch};
      return copyOut(lb);
    }
    case OBJ_PEN: {
      auto* p = static_cast<Pen*>(o);
      // LOGPEN keeps the width in a POINT, of which only x counts.
      LOGPEN lp{p->style, {p->width, 0}, p->color};
      return copyOut(lp);
    }
    // This is the description the font was created with, not the face that was matched for it.
    case OBJ_FONT: return copyOut(static_cast<Font*>(o)->log);
    default: return 0;
  }
}
