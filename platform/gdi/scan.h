// Scan conversion of the aliased GDI shapes into horizontal spans. Pixels are
// unit squares; a pixel belongs to a filled shape when its centre is inside,
// which gives GDI's rule of filled areas that include their top and left edges
// and exclude their right and bottom ones.
#pragma once

#include <functional>
#include <vector>

#include "windows.h"

namespace hb::gdi {

// Receives the pixels [x0, x1) of row y.
using SpanSink = std::function<void(int y, int x0, int x1)>;

// A polygon's interior by the alternate (even-odd) or winding rule.
void PolygonSpans(const std::vector<POINT>& points, bool winding, const SpanSink& sink);

// The box [left, right) x [top, bottom) with elliptic corners of radii rx, ry
// (zero: square corners; half the box: an ellipse), minus the same shape of
// `inner` when given. Coordinates are continuous.
struct RoundBox {
  double left, top, right, bottom, rx, ry;
};
void RoundBoxSpans(const RoundBox& outer, const RoundBox* inner, const SpanSink& sink);

// The pixels of a line from (x0, y0) to (x1, y1), the end point excluded.
void LinePixels(int x0, int y0, int x1, int y1, const std::function<void(int x, int y)>& plot);

}  // namespace hb::gdi
