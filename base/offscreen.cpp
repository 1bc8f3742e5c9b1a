#include "base/offscreen.h"

OFFSCREEN::OFFSCREEN(HDC target, int width, int height)
    : hMemDC(CreateCompatibleDC(target)), hBitmap(CreateCompatibleBitmap(target, width, height)),
      cx(width), cy(height) {
  SelectObject(hMemDC, hBitmap);
}

OFFSCREEN::~OFFSCREEN() {
  // The context goes first, so that the bitmap is no longer selected when it is deleted.
  DeleteDC(hMemDC);
  DeleteObject(hBitmap);
}

BOOL OFFSCREEN::BltTo(HDC hdc, int x, int y) const {
  return BitBlt(hdc, x, y, cx, cy, hMemDC, 0, 0, SRCCOPY);
}
