#include "page/page_changes.h"

#include <algorithm>
#include <cstring>

BYTE bPageTileChanged[PAGE_TILE_ROWS][PAGE_TILE_COLUMNS];

namespace {

// The changed tiles in bands of `band` tile rows: each band's runs of
// columns where any of its rows changed, a run joined to the one just above
// when both span the same columns.
std::vector<RECT> Runs(int band) {
  std::vector<RECT> out;
  for (int row = 0; row < PAGE_TILE_ROWS; row += band) {
    BYTE any[PAGE_TILE_COLUMNS] = {};
    for (int r = row; r < row + band && r < PAGE_TILE_ROWS; ++r)
      for (int c = 0; c < PAGE_TILE_COLUMNS; ++c) any[c] |= bPageTileChanged[r][c];
    const LONG top = row * PAGE_TILE, bottom = std::min((row + band) * PAGE_TILE, PAGE_HEIGHT);
    for (int c = 0; c < PAGE_TILE_COLUMNS;) {
      if (!any[c]) {
        ++c;
        continue;
      }
      const int first = c;
      while (c < PAGE_TILE_COLUMNS && any[c]) ++c;
      const LONG left = first * PAGE_TILE, right = std::min(c * PAGE_TILE, PAGE_WIDTH);
      bool joined = false;
      for (RECT& above : out) {
        if (above.left == left && above.right == right && above.bottom == top) {
          above.bottom = bottom;
          joined = true;
          break;
        }
      }
      if (!joined) out.push_back({left, top, right, bottom});
    }
  }
  return out;
}

}  // namespace

std::vector<RECT> TakePageChanges() {
  std::vector<RECT> parts;
  // Coarser bands until few enough: a band as tall as the page leaves no
  // more runs than half the columns.
  for (int band = 1;; band *= 2) {
    parts = Runs(band);
    if (int(parts.size()) <= PAGE_CHANGE_PARTS || band >= PAGE_TILE_ROWS) break;
  }
  ForgetPageChanges();
  return parts;
}

void ForgetPageChanges() { std::memset(bPageTileChanged, 0, sizeof bPageTileChanged); }
