// The flood fill: a breadth-first spread from the clicked pixel through every
// pixel that is neither line nor already the fill color, shown spreading.
#pragma once

#include <windows.h>

// What happens while an area is filled: `Refresh` once every 2,501 points
// taken, `AfterPoint` after each point. Either may be null.
struct FILLPACE {
  void (*Refresh)();
  void (*AfterPoint)();
};

// Fills the area of page pixel (x, y) with `color` in a page of w x h pixels
// stored bottom row first. Writes each pixel as it is queued, so the start
// pixel changes only when one of its neighbours is reached. 1 when the area is
// filled; 0 when a point could not be kept, with what was reached colored.
int FillArea(BYTE* pixels, int w, int h, int x, int y, BYTE color, const FILLPACE& pace);

// The program's fill of the page in lpDib, with its pacing and sounds.
void FloodFill(int x, int y, BYTE color);
