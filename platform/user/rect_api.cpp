// The rectangle helpers of the window manager's API.
#include <algorithm>

#include "user/rect_list.h"

using hb::user::IsEmpty;

BOOL IsRectEmpty(const RECT* r) { return !r || IsEmpty(*r) ? TRUE : FALSE; }

BOOL PtInRect(const RECT* r, POINT p) {
  // The left and top edges are inside, the right and bottom ones outside: {0, 0, 10, 10} holds (9,
  // 9) but not (10, 10).
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom ? TRUE : FALSE;
}

BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  *r = RECT{r->left - dx, r->top - dy, r->right + dx, r->bottom + dy};
  return TRUE;
}

// A null on either side gives FALSE, two nulls included; empty rectangles are equal only when all
// four edges match.
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
                 a->bottom == b->bottom
             ? TRUE
             : FALSE;
}
