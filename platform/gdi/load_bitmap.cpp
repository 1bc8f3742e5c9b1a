// Bitmaps from the program's embedded BITMAP resources (packed DIBs).
#include "gdi/dib.h"
#include "gdi/dc.h"
#include "kernel/resources.h"

using namespace hb::gdi;

namespace {

bool IsBlackAndWhite(const DibSource& dib) {
  if (dib.bitCount() != 1 || dib.colorCount() != 2) return false;
  const uint32_t a = dib.colorTable()[0], b = dib.colorTable()[1];
  return (a == 0 && b == 0xFFFFFF) || (a == 0xFFFFFF && b == 0);
}

}  // namespace

HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  if (!lpBitmapName) return nullptr;
  const hb::kernel::ResourceEntry* entry = hb::kernel::FindEntry(MAKEINTRESOURCEA(2), lpBitmapName);
  DibSource dib;
  if (!entry || !dib.ParsePacked(entry->data, entry->size)) return nullptr;
  // Two-color black and white art stays monochrome; everything else becomes
  // a color bitmap that remembers the depth and colors it came with.
  auto bitmap = std::make_unique<Bitmap>(dib.width(), dib.height(), IsBlackAndWhite(dib));
  for (int y = 0; y < dib.height(); ++y) dib.Fetch(y, 0, nullptr, dib.width(), bitmap->surface.Row(y));
  bitmap->bitsPixel = dib.bitCount();
  for (int i = 0; i < dib.colorCount(); ++i) {
    const uint32_t c = dib.colorTable()[i];
    bitmap->colorTable.push_back({BYTE(c), BYTE(c >> 8), BYTE(c >> 16), 0});
  }
  // The bitmap has its own copy: the resource's bytes need not stay resident.
  hb::kernel::ReleaseResourcePages(entry);
  return static_cast<HBITMAP>(RegisterObject(std::move(bitmap)));
}
