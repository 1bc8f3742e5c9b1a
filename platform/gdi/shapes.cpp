// Rectangles, ellipses, polygons and lines, drawn aliased with the selected
// pen and brush as GDI draws them.
#include <algorithm>

#include "gdi/raster.h"
#include "gdi/scan.h"

using namespace hb::gdi;

namespace {

// A missing or null pen gives an empty Paint, which callers test with empty() before they stroke.
Paint PenPaint(const DeviceContext& dc) {
  const Pen* pen = dc.s.pen;
  if (!pen || pen->style == PS_NULL) return Paint();
  return Paint::Solid(DevicePixel(dc, pen->dcPen ? dc.s.dcPenColor : pen->color));
}

int PenWidth(const DeviceContext& dc) { return dc.s.pen && dc.s.pen->style != PS_NULL ? dc.s.pen->width : 0; }

// Stamps the pen at each pixel of a line; wide pens are squares centred on it.
void StrokeLine(DeviceContext& dc, const Paint& pen, POINT a, POINT b) {
  // An even width puts the extra pixel right and below: w = 4 gives before = 1 and covers y - 1 to
  // y + 2, while w = 3 covers y - 1 to y + 1.
  const int w = PenWidth(dc), before = (w - 1) / 2;
  LinePixels(a.x, a.y, b.x, b.y, [&](int x, int y) {
    for (int row = y - before; row < y - before + w; ++row) FillSpan(dc, row, x - before, x - before + w, pen);
  });
}

// Rectangle and Ellipse: the pen's band round the edge, the brush inside.
BOOL DrawBox(HDC hdc, int left, int top, int right, int bottom, double rx, double ry) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  const POINT o = dc->offset();
  // The corners may come in either order; taking the smaller and larger coordinate sorts them
  // before the offset moves the box onto the surface.
  double l = std::min(left, right) + o.x, r = std::max(left, right) + o.x;
  double t = std::min(top, bottom) + o.y, b = std::max(top, bottom) + o.y;
  const Paint pen = PenPaint(*dc), brush(*dc, dc->s.brush);
  // The returned sink refers to dc and to the paint passed in, so both must live until
  // RoundBoxSpans returns.
  const auto fill = [&](const Paint& paint) {
    return [&dc, &paint](int y, int x0, int x1) { FillSpan(*dc, y, x0, x1, paint); };
  };
  if (pen.empty()) {
    // Without a pen the shape is one pixel smaller each way.
    RoundBox inside{l, t, r - 1, b - 1, rx, ry};
    RoundBoxSpans(inside, nullptr, fill(brush));
    return TRUE;
  }
  const int w = PenWidth(*dc);
  // PS_INSIDEFRAME skips this growth, which keeps the whole band within the given box. For other
  // pens w = 3 grows the box by one pixel on each side, and w = 1 leaves it as it is.
  if (dc->s.pen->style != PS_INSIDEFRAME) {
    // A wide pen is centred on the one-pixel outline.
    const int before = (w - 1) / 2, after = w - 1 - before;
    l -= before, t -= before, r += after, b += after;
  }
  const RoundBox outer{l, t, r, b, rx, ry};
  // The inner box is the outer one less the pen on each side. If the pen is thicker than the box,
  // the inner box turns inside out and yields no rows, so the pen covers everything.
  const RoundBox inner{l + w, t + w, r - w, b - w, std::max(0.0, rx - w), std::max(0.0, ry - w)};
  // The band below leaves out this same inner box, so no pixel is painted by both brush and pen.
  RoundBoxSpans(inner, nullptr, fill(brush));
  RoundBoxSpans(outer, &inner, fill(pen));
  return TRUE;
}

std::vector<POINT> ToSurface(const DeviceContext& dc, const POINT* apt, int cpt) {
  const POINT o = dc.offset();
  std::vector<POINT> points(size_t(std::max(cpt, 0)));
  for (int i = 0; i < cpt; ++i) points[size_t(i)] = {apt[i].x + o.x, apt[i].y + o.y};
  return points;
}

}  // namespace

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  DeviceContext* dc = LookupDC(hDC);
  Brush* brush = LookupBrush(hbr);
  if (!dc || !lprc || !brush) return 0;
  const POINT o = dc->offset();
  FillSurfaceRect(*dc, {lprc->left + o.x, lprc->top + o.y, lprc->right + o.x, lprc->bottom + o.y},
                  Paint(*dc, brush));
  return 1;
}

int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  DeviceContext* dc = LookupDC(hDC);
  Brush* brush = LookupBrush(hbr);
  // An empty or reversed rectangle has no edges to draw and counts as failure, unlike in FillRect,
  // which paints nothing and still returns 1.
  if (!dc || !lprc || !brush || lprc->right <= lprc->left || lprc->bottom <= lprc->top) return 0;
  const POINT o = dc->offset();
  const RECT r{lprc->left + o.x, lprc->top + o.y, lprc->right + o.x, lprc->bottom + o.y};
  const Paint paint(*dc, brush);
  FillSurfaceRect(*dc, {r.left, r.top, r.right, r.top + 1}, paint);
  FillSurfaceRect(*dc, {r.left, r.bottom - 1, r.right, r.bottom}, paint);
  // The side strips leave out the top and bottom rows, which are already painted. In a rectangle
  // one pixel high they come out empty.
  FillSurfaceRect(*dc, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, paint);
  FillSurfaceRect(*dc, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, paint);
  return 1;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return DrawBox(hdc, left, top, right, bottom, 0, 0);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  // Half of each side as radius makes the four corners meet in an ellipse: a 10 by 6 box gets
  // radii 5 and 3. The absolute value allows for reversed corners.
  return DrawBox(hdc, left, top, right, bottom, std::abs(right - left) / 2.0, std::abs(bottom - top) / 2.0);
}

BOOL Polygon(HDC hdc, const POINT* apt, int cpt) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  const std::vector<POINT> points = ToSurface(*dc, apt, cpt);
  const Paint brush(*dc, dc->s.brush), pen = PenPaint(*dc);
  // The interior goes first so that the outline lies on top. Two points have no interior, but the
  // pen still draws the line between them.
  PolygonSpans(points, dc->s.polyFillMode == WINDING,
               [&](int y, int x0, int x1) { FillSpan(*dc, y, x0, x1, brush); });
  // The outline is closed, so it covers every vertex, and with it the right
  // and bottom edges that the fill leaves out.
  if (!pen.empty()) {
    // Each segment leaves out its end point, which the next segment draws as its start; the modulo
    // leads the last point back to the first.
    for (size_t i = 0; i < points.size(); ++i) StrokeLine(*dc, pen, points[i], points[(i + 1) % points.size()]);
  }
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* apt, int cpt) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !apt || cpt < 2) return FALSE;
  const std::vector<POINT> points = ToSurface(*dc, apt, cpt);
  const Paint pen = PenPaint(*dc);
  if (!pen.empty()) {
    // Without a closing segment the final point of the polyline stays unpainted.
    for (size_t i = 0; i + 1 < points.size(); ++i) StrokeLine(*dc, pen, points[i], points[i + 1]);
  }
  return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // The old position is handed out before it is overwritten. It is stored without the DC's offset,
  // which ToSurface adds when a line is drawn.
  if (lppt) *lppt = dc->s.position;
  dc->s.position = {x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  const POINT line[2] = {dc->s.position, {x, y}};
  Polyline(hdc, line, 2);
  // The position moves even when a null pen drew nothing, so the next LineTo starts at this end
  // point and paints the pixel left out here.
  dc->s.position = {x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
  DeviceContext* dc = LookupDC(hdc);
  if (!dc || !lppt) return FALSE;
  *lppt = dc->s.position;
  return TRUE;
}
