// The GDI object model: every handle is the address of a live object of one of
// these kinds, registered in one table so that stale or foreign handles are
// recognised instead of followed.
#pragma once

#include <memory>
#include <vector>

#include "gdi/surface.h"
#include "windows.h"

namespace hb::gdi {

struct DeviceContext;
class FontFace;

struct GdiObject {
  explicit GdiObject(DWORD objectType) : type(objectType) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  DWORD type;
  bool stock = false;
  // How many device-context states (current or saved) hold this object; an
  // object deleted while held is freed when the last holder lets go.
  int holders = 0;
  bool deletePending = false;
};

struct Bitmap : GdiObject {
  Bitmap(int w, int h, bool monochrome) : GdiObject(OBJ_BITMAP), surface(w, h, 0), mono(monochrome),
                                          bitsPixel(monochrome ? 1 : 32) {}
  Surface surface;
  bool mono;       // pixels are only 0x000000 and 0xFFFFFF
  int bitsPixel;   // what GetObjectA reports: 1, 32, or a loaded DIB's depth
  std::vector<RGBQUAD> colorTable;  // a loaded DIB's own, for reading it back at its depth
  DeviceContext* selectedInto = nullptr;  // the one memory DC holding it
};

struct Brush : GdiObject {
  Brush() : GdiObject(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  ULONG_PTR hatch = 0;
  bool dcBrush = false;    // the DC_BRUSH stock object: color comes from the DC
  Surface pattern;         // BS_PATTERN: 0x00RRGGBB, or 0/0xFFFFFF when monoPattern
  bool monoPattern = false;
  HBITMAP patternSource = nullptr;
};

struct Pen : GdiObject {
  Pen() : GdiObject(OBJ_PEN) {}
  UINT style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool dcPen = false;
};

// Regions are rectangles: the application clips only to rectangles.
struct Region : GdiObject {
  Region() : GdiObject(OBJ_REGION) {}
  RECT rect{};  // empty when right <= left or bottom <= top
};

struct Font : GdiObject {
  Font() : GdiObject(OBJ_FONT) {}
  LOGFONTA log{};
  std::shared_ptr<FontFace> face;  // realized on first use
};

// Registers a new object and returns its handle.
HGDIOBJ RegisterObject(std::unique_ptr<GdiObject> object);
GdiObject* LookupObject(HGDIOBJ handle);

template <class T>
T* Lookup(HGDIOBJ handle, DWORD type) {
  GdiObject* o = LookupObject(handle);
  return o && o->type == type ? static_cast<T*>(o) : nullptr;
}
inline Bitmap* LookupBitmap(HGDIOBJ h) { return Lookup<Bitmap>(h, OBJ_BITMAP); }
inline Brush* LookupBrush(HGDIOBJ h) { return Lookup<Brush>(h, OBJ_BRUSH); }
inline Region* LookupRegion(HGDIOBJ h) { return Lookup<Region>(h, OBJ_REGION); }

// Holding and letting go of an object on behalf of a device-context state.
void Hold(GdiObject* o);
void Release(GdiObject* o);

// Frees an object outright (no checks); used for DCs and pending deletions.
void DestroyObject(GdiObject* o);

// The 1 x 1 monochrome bitmap that every new memory DC starts with.
Bitmap* DefaultBitmap();

}  // namespace hb::gdi
