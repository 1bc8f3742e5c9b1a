// The parts of the page written since it was last shown, kept by tiles of
// 16 x 16 pixels, so that an animation's frame draws, composes, scales and
// sends to the display only what its points reached and not the whole page.
#pragma once

#include <vector>

#include <windows.h>

#include "page/page_image.h"

constexpr int PAGE_TILE = 16;
constexpr int PAGE_TILE_COLUMNS = (PAGE_WIDTH + PAGE_TILE - 1) / PAGE_TILE;
constexpr int PAGE_TILE_ROWS = (PAGE_HEIGHT + PAGE_TILE - 1) / PAGE_TILE;
// At most this many rectangles make one frame: few enough that the window
// manager keeps them apart and the display takes them in one present.
constexpr int PAGE_CHANGE_PARTS = 60;

extern BYTE bPageTileChanged[PAGE_TILE_ROWS][PAGE_TILE_COLUMNS];

// Page pixel (x, y), column from the left and row from the top, no longer
// shows what the screen shows; a pixel outside the page is ignored.
inline void MarkPageChanged(int x, int y) {
  if (unsigned(x) < unsigned(PAGE_WIDTH) && unsigned(y) < unsigned(PAGE_HEIGHT))
    bPageTileChanged[y / PAGE_TILE][x / PAGE_TILE] = 1;
}
// Rectangles in page coordinates (rows from the top) that hold every changed
// tile, at most PAGE_CHANGE_PARTS of them, apart from one another; the
// changes are then forgotten.
std::vector<RECT> TakePageChanges();
void ForgetPageChanges();
