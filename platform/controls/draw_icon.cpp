// DrawIcon: an icon's picture blended over the device context at the system
// icon size, nearest pixel from whatever size the picture has.
#include "icons/icon_handles.h"
#include "windows.h"

BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON icon) {
  hb::icons::IconObject* object = hb::icons::LookupIcon(icon);
  if (!hdc || !object) return FALSE;
  const hb::backend::CursorImage& image = object->image;
  // The pixel count is checked in size_t before the loops, which index the array without further
  // tests.
  if (image.width <= 0 || image.height <= 0 || image.argb.size() < size_t(image.width) * size_t(image.height))
    return FALSE;
  const int w = GetSystemMetrics(SM_CXICON), h = GetSystemMetrics(SM_CYICON);
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      // Scales by integer division: for a 16-pixel picture drawn at 32, row 5 reads source row 2
      // and row 31 reads 15, so the index stays inside the picture.
      uint32_t p = image.argb[size_t(row * image.height / h) * size_t(image.width) + size_t(col * image.width / w)];
      uint32_t a = p >> 24;
      if (a == 0) continue;
      uint32_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      if (a < 255) {
        COLORREF under = GetPixel(hdc, x + col, y + row);
        // Where the context gives no pixel to blend with, the icon's colour is used unblended.
        if (under != CLR_INVALID) {
          // Adding 127 rounds to nearest: 200 over 100 at alpha 128 gives 38427 / 255 = 150.
          r = (r * a + GetRValue(under) * (255 - a) + 127) / 255;
          g = (g * a + GetGValue(under) * (255 - a) + 127) / 255;
          b = (b * a + GetBValue(under) * (255 - a) + 127) / 255;
        }
      }
      SetPixel(hdc, x + col, y + row, RGB(r, g, b));
    }
  }
  return TRUE;
}
