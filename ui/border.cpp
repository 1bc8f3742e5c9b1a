/*
 * Draws pictures with GDI by selecting a bitmap into a temporary memory context and copying it to
 * the caller's context. The frame is put together off screen from two long-lived bitmaps, while
 * named pictures are loaded, drawn and deleted on each call.
 */
#include "ui/border.h"

#include "base/diagnostics.h"
#include "base/state.h"

HBITMAP hbmTopBottomBorder;
HBITMAP hbmLeftRightBorder;

namespace {

// The size comes from the bitmap itself. The old object is selected back first, so the caller can
// delete the bitmap afterwards.
void CopyWhole(HDC target, int x, int y, HBITMAP bitmap) {
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  HDC source = CreateCompatibleDC(target);
  HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(target, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace

void DrawBorder(HDC target) {
  HDC frame = CreateCompatibleDC(target);
  HDC art = CreateCompatibleDC(target);
  HBITMAP HBMSave = CreateCompatibleBitmap(target, 800, 600);
  SelectObject(frame, HBMSave);

  SelectObject(art, hbmTopBottomBorder);
  BitBlt(frame, 0, 0, 800, 70, art, 0, 0, SRCCOPY);
  BitBlt(frame, 0, 530, 800, 70, art, 0, 70, SRCCOPY);
  SelectObject(art, hbmLeftRightBorder);
  BitBlt(frame, 0, 70, 70, 460, art, 0, 0, SRCCOPY);
  // The side bars fill the 600 - 2 * 70 = 460 rows between the top and bottom bars.
  BitBlt(frame, 730, 70, 70, 460, art, 70, 0, SRCCOPY);

  BitBlt(target, 0, 0, 800, 600, frame, 0, 0, SRCCOPY);

  // Both contexts go before the bitmap, which may not be deleted while selected.
  DeleteDC(frame);
  DeleteDC(art);
  if (!DeleteObject(HBMSave)) HB_ASSERT_BOX("DeleteObject ( HBMSave )");
}

int DrawBitmapAt(HDC hdc, const char* name, int x, int y) {
  HBITMAP bitmap = LoadBitmapA(hInst, name);
  CopyWhole(hdc, x, y, bitmap);
  DeleteObject(bitmap);
  return 1;
}

int DrawButtonFace(const DRAWITEMSTRUCT* item, const char* downFace, const char* upFace) {
  DrawBitmapAt(item->hDC, (item->itemState & ODS_SELECTED) ? downFace : upFace, 0, 0);
  return 0;
}
