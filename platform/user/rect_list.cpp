/*
 * Keeps an area as a list of rectangles that do not overlap, with right and bottom edges
 * exclusive. Union and subtraction both rest on one helper that cuts a rectangle around another
 * and keeps the pieces; intersection clips pair by pair. Empty rectangles are dropped on the way
 * in, so an empty list is the one form of an empty area.
 */
#include "user/rect_list.h"

#include <algorithm>

namespace hb::user {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Rectangles that do not meet come out with crossed edges, such as left 20 and right 10, and are
  // turned into all zeros here.
  return IsEmpty(r) ? RECT{} : r;
}

RECT Offset(RECT r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

namespace {

// Appends what is left of `a` once `cut` is taken away: up to four pieces,
// full-width bands above and below and the two sides in between.
void AppendDifference(const RECT& a, const RECT& cut, std::vector<RECT>* out) {
  // Clipping `cut` to `a` first keeps the pieces inside `a`, however far `cut` reaches.
  RECT c = Intersection(a, cut);
  if (IsEmpty(c)) {
    out->push_back(a);
    return;
  }
  if (a.top < c.top) out->push_back({a.left, a.top, a.right, c.top});
  if (c.bottom < a.bottom) out->push_back({a.left, c.bottom, a.right, a.bottom});
  // The sides span only the height of `c`, because the bands already hold the corners. Cutting {2,
  // 3, 5, 6} out of {0, 0, 10, 10} leaves {0, 0, 10, 3}, {0, 6, 10, 10}, {0, 3, 2, 6} and {5, 3,
  // 10, 6}.
  if (a.left < c.left) out->push_back({a.left, c.top, c.left, c.bottom});
  if (c.right < a.right) out->push_back({c.right, c.top, a.right, c.bottom});
}

}  // namespace

void RectList::Add(const RECT& r) {
  if (IsEmpty(r)) return;
  std::vector<RECT> pieces{r}, next;
  // Each stored rectangle cuts what the earlier ones left of `r`, so only uncovered parts are
  // appended and nothing overlaps. No pieces left means that `r` was covered already.
  for (const RECT& have : rects_) {
    next.clear();
    for (const RECT& p : pieces) AppendDifference(p, have, &next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void RectList::Subtract(const RECT& r) {
  if (IsEmpty(r) || rects_.empty()) return;
  std::vector<RECT> out;
  out.reserve(rects_.size() + 4);
  for (const RECT& have : rects_) AppendDifference(have, r, &out);
  rects_.swap(out);
}

void RectList::Intersect(const RECT& r) {
  std::vector<RECT> out;
  for (const RECT& have : rects_) {
    RECT c = Intersection(have, r);
    if (!IsEmpty(c)) out.push_back(c);
  }
  rects_.swap(out);
}

void RectList::Intersect(const RectList& other) {
  std::vector<RECT> out;
  for (const RECT& a : rects_)
    for (const RECT& b : other.rects_) {
      RECT c = Intersection(a, b);
      if (!IsEmpty(c)) out.push_back(c);
    }
  rects_.swap(out);
}

void RectList::Offset(int dx, int dy) {
  // The qualifier is needed: inside the class, the member Offset hides the free function.
  for (RECT& r : rects_) r = user::Offset(r, dx, dy);
}

void RectList::CollapseToBounds() {
  if (rects_.size() > 1) rects_.assign(1, Bounds());
}

RECT RectList::Bounds() const {
  if (rects_.empty()) return {};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

}  // namespace hb::user
