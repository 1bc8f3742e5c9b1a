/*
 * Converts polygons, round-cornered boxes and lines into pixels without touching a surface. The
 * two fill routines walk the rows of the shape, sample each at its centre line and hand half-open
 * spans to a sink, while LinePixels steps from point to point and calls back for each pixel.
 * Callbacks run before the function returns, so they may refer to the caller's locals.
 */
#include "gdi/scan.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace hb::gdi {

void PolygonSpans(const std::vector<POINT>& points, bool winding, const SpanSink& sink) {
  if (points.size() < 3) return;
  int top = INT_MAX, bottom = INT_MIN;
  for (const POINT& p : points) top = std::min(top, int(p.y)), bottom = std::max(bottom, int(p.y));
  struct Crossing {
    double x;
    int direction;
  };
  std::vector<Crossing> crossings;
  for (int y = top; y < bottom; ++y) {
    const double yc = y + 0.5;
    crossings.clear();
    for (size_t i = 0; i < points.size(); ++i) {
      const POINT& a = points[i];
      const POINT& b = points[(i + 1) % points.size()];
      if (a.y == b.y) continue;
      const bool down = b.y > a.y;
      const double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
      // Row centres lie at half coordinates and vertices at whole ones, so a scan line never meets
      // a vertex and a closed outline gives an even number of crossings.
      if (yc < y0 || yc >= y1) continue;
      // An edge from (0, 0) to (4, 8) is crossed at x = 1.25 in row 2; the span then starts at
      // ceil(0.75) = 1.
      crossings.push_back({a.x + (yc - a.y) * double(b.x - a.x) / double(b.y - a.y), down ? 1 : -1});
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    int count = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      // Two nested loops running the same way reach a count of 2: inside for winding, a hole for
      // alternate.
      count += winding ? crossings[i].direction : 1;
      const bool inside = winding ? count != 0 : (count & 1) != 0;
      if (!inside) continue;
      // Pixels whose centres lie in [xa, xb).
      const int x0 = int(std::ceil(crossings[i].x - 0.5)), x1 = int(std::ceil(crossings[i + 1].x - 0.5));
      if (x1 > x0) sink(y, x0, x1);
    }
  }
}

namespace {

// The pixels of row y whose centres lie inside the box, as [x0, x1).
bool RoundBoxRow(const RoundBox& b, int y, int& x0, int& x1) {
  const double yc = y + 0.5;
  if (yc < b.top || yc >= b.bottom || b.right <= b.left) return false;
  double inset = 0;
  if (b.rx > 0 && b.ry > 0) {
    // Radii stop at half the box, so opposite corners cannot overlap.
    const double ry = std::min(b.ry, (b.bottom - b.top) / 2), rx = std::min(b.rx, (b.right - b.left) / 2);
    double dy = 0;
    if (yc < b.top + ry) dy = (b.top + ry - yc) / ry;
    if (yc > b.bottom - ry) dy = (yc - (b.bottom - ry)) / ry;
    if (dy > 1) return false;
    // With both radii 4, the first row of a box has dy = 0.875 and an inset of about 2.06.
    inset = rx * (1 - std::sqrt(1 - dy * dy));
  }
  x0 = int(std::ceil(b.left + inset - 0.5));
  x1 = int(std::ceil(b.right - inset - 0.5));
  return x1 > x0;
}

}  // namespace

void RoundBoxSpans(const RoundBox& outer, const RoundBox* inner, const SpanSink& sink) {
  const int top = int(std::floor(outer.top)), bottom = int(std::ceil(outer.bottom));
  for (int y = top; y < bottom; ++y) {
    int a, b;
    if (!RoundBoxRow(outer, y, a, b)) continue;
    int ia, ib;
    if (!inner || !RoundBoxRow(*inner, y, ia, ib) || ia >= b || ib <= a) {
      sink(y, a, b);
      continue;
    }
    if (ia > a) sink(y, a, ia);
    if (b > ib) sink(y, ib, b);
  }
}

void LinePixels(int x0, int y0, int x1, int y1, const std::function<void(int x, int y)>& plot) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // Integer error stepping: (0, 0) to (3, 1) plots (0, 0), (1, 0) and (2, 1). Equal end points
  // plot nothing.
  int err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    plot(x0, y0);
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

}  // namespace hb::gdi
