// A canvas in memory, compatible with a target device context, in which a
// whole screen is composed before it reaches the window in one copy.
#pragma once

#include <windows.h>

class OFFSCREEN {
 public:
  OFFSCREEN(HDC target, int width, int height);
  virtual ~OFFSCREEN();
  OFFSCREEN(const OFFSCREEN&) = delete;
  OFFSCREEN& operator=(const OFFSCREEN&) = delete;

  // The whole canvas to (x, y) of hdc; the target clips what falls outside.
  BOOL BltTo(HDC hdc, int x, int y) const;

  HDC hMemDC;
  HBITMAP hBitmap;
  int32_t cx;
  int32_t cy;
};
