// A set of non-overlapping rectangles: the update region of a window and the
// clip of a device context. Small sets are the rule (a window and the few
// children it excludes), so a plain vector beats a banded region here.
#pragma once

#include <vector>

#include "windows.h"

namespace hb::user {

RECT Intersection(const RECT& a, const RECT& b);  // empty (0,0,0,0) when they do not meet
bool IsEmpty(const RECT& r);
RECT Offset(RECT r, int dx, int dy);

class RectList {
 public:
  RectList() = default;
  explicit RectList(const RECT& r) { Add(r); }

  void Add(const RECT& r);  // union
  void Subtract(const RECT& r);
  void Intersect(const RECT& r);
  void Intersect(const RectList& other);
  void Offset(int dx, int dy);
  void Clear() { rects_.clear(); }
  // Replaces the set by its bounding rectangle: a superset, for update
  // regions that would otherwise fragment without end.
  void CollapseToBounds();

  bool Empty() const { return rects_.empty(); }
  RECT Bounds() const;
  const std::vector<RECT>& Rects() const { return rects_; }

 private:
  std::vector<RECT> rects_;
};

}  // namespace hb::user
