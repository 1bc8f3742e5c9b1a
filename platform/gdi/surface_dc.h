// Device contexts that draw onto a window's backing surface. The window
// manager makes one for BeginPaint and GetDC; GDI draws through it like
// through any other device context.
#pragma once

#include <vector>

#include "gdi/surface.h"
#include "windows.h"

namespace hb::gdi {

// `origin` is where the window's client (0, 0) lies on `surface`; `clip` is the
// part of the surface the context may touch, as a set of non-overlapping
// rectangles in surface coordinates (empty: nothing). The surface must outlive
// the context.
HDC CreateSurfaceDC(HWND owner, Surface* surface, POINT origin, const std::vector<RECT>& clip);
void DeleteSurfaceDC(HDC hdc);
// The window a surface context was made for, or null for any other context.
HWND SurfaceDCWindow(HDC hdc);
// Rectangles that hold all that was drawn through the context so far, in
// surface coordinates, at most a few dozen; none when nothing was drawn.
std::vector<RECT> SurfaceDCDrawn(HDC hdc);

}  // namespace hb::gdi
