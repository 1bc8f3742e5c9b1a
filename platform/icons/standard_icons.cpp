/*
 * Draws the standard icons with cairo and returns their pixels. The Draw functions work in a unit
 * square, which Paint scales to the requested size, so coordinates and line widths are fractions
 * of the icon's side. Each builds its outline as a copied path, passes it to FillLit for shadow,
 * body and rim, then adds the symbol on top. The helpers rely on the current path being empty when
 * they start and leave it empty when they finish. The two Render functions differ in whether Paint
 * first lays down a background, and so in how they treat alpha.
 */
#include "icons/standard_icons.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hb::icons {
namespace {

struct Rgb {
  double r, g, b;
};
// Splits 0xRRGGBB into cairo's 0 to 1 range: 0xFFC21F becomes about 1.0, 0.76, 0.12.
constexpr Rgb FromHex(uint32_t c) { return {((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0}; }

void SetColour(cairo_t* cr, uint32_t c, double alpha = 1.0) {
  Rgb rgb = FromHex(c);
  cairo_set_source_rgba(cr, rgb.r, rgb.g, rgb.b, alpha);
}

// A filled shape lit from above, with a darker rim and a soft shadow under it,
// so that the icon reads as a friendly object rather than a flat sign.
void FillLit(cairo_t* cr, cairo_path_t* shape, uint32_t light, uint32_t base, uint32_t rim) {
  // The saved state confines the shift to the shadow; the body below must land at the unshifted
  // place.
  cairo_save(cr);
  cairo_translate(cr, 0.0, 0.03);
  cairo_append_path(cr, shape);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
  cairo_fill(cr);
  cairo_restore(cr);

  // Filling the shadow consumed the path, so the shape is added again.
  cairo_append_path(cr, shape);
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0.05, 0, 0.95);
  Rgb l = FromHex(light), b = FromHex(base);
  cairo_pattern_add_color_stop_rgb(gradient, 0, l.r, l.g, l.b);
  cairo_pattern_add_color_stop_rgb(gradient, 1, b.r, b.g, b.b);
  cairo_set_source(cr, gradient);
  // The path is preserved because the rim is stroked along the same outline.
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(gradient);
  SetColour(cr, rim);
  cairo_set_line_width(cr, 0.045);
  cairo_stroke(cr);
}

// The caller owns the returned path and must free it with cairo_path_destroy. The disc ends at y =
// 0.90, which leaves room below for the shadow.
cairo_path_t* Disc(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_arc(cr, 0.5, 0.47, 0.43, 0, 2 * M_PI);
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  return path;
}

cairo_path_t* RoundedTriangle(cairo_t* cr) {
  // Corners rounded by arcs tangent to both sides meeting there.
  const double pts[3][2] = {{0.5, 0.07}, {0.95, 0.88}, {0.05, 0.88}};
  // At each corner, `half` is half the angle between the sides. The arc touches both sides at
  // radius / tan(half) from the corner, and its centre lies on the bisector at radius / sin(half).
  // For the top corner half is about 29 degrees, so the touching points are 0.16 along the sides
  // and the centre is at about (0.5, 0.255).
  const double radius = 0.09;
  cairo_new_path(cr);
  for (int i = 0; i < 3; ++i) {
    const double* p = pts[i];
    const double* prev = pts[(i + 2) % 3];
    const double* next = pts[(i + 1) % 3];
    double ax = prev[0] - p[0], ay = prev[1] - p[1], bx = next[0] - p[0], by = next[1] - p[1];
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    ax /= la, ay /= la, bx /= lb, by /= lb;
    double half = std::acos(ax * bx + ay * by) / 2;
    double along = radius / std::tan(half);
    double cx = p[0] + (ax + bx) / std::hypot(ax + bx, ay + by) * radius / std::sin(half);
    double cy = p[1] + (ay + by) / std::hypot(ax + bx, ay + by) * radius / std::sin(half);
    double start = std::atan2(p[1] + ay * along - cy, p[0] + ax * along - cx);
    double end = std::atan2(p[1] + by * along - cy, p[0] + bx * along - cx);
    // cairo_arc runs towards increasing angles, clockwise on screen with y pointing down, so the
    // points must be listed clockwise. It also draws a line from the previous arc's end, which
    // makes the triangle's sides.
    cairo_arc(cr, cx, cy, radius, start, end);
  }
  cairo_close_path(cr);
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);
  return path;
}

void Stroke(cairo_t* cr, uint32_t colour, double width) {
  SetColour(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// Needs an empty path: cairo_arc would otherwise join the dot to the current point with a line.
void Dot(cairo_t* cr, double x, double y, double r, uint32_t colour) {
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  SetColour(cr, colour);
  cairo_fill(cr);
}

constexpr uint32_t kWhite = 0xFFFFFF;

void DrawWarning(cairo_t* cr) {
  cairo_path_t* shape = RoundedTriangle(cr);
  FillLit(cr, shape, 0xFFE27A, 0xFFC21F, 0xD08E00);
  cairo_path_destroy(shape);
  constexpr uint32_t ink = 0x3B3226;
  cairo_move_to(cr, 0.5, 0.36);
  // The round caps add half the width at each end, so the bar covers 0.305 to 0.655 and stays
  // clear of the dot, which starts at 0.685.
  cairo_line_to(cr, 0.5, 0.6);
  Stroke(cr, ink, 0.11);
  Dot(cr, 0.5, 0.75, 0.065, ink);
}

void DrawError(cairo_t* cr) {
  cairo_path_t* shape = Disc(cr);
  FillLit(cr, shape, 0xF26B6B, 0xD9302F, 0xA71F20);
  cairo_path_destroy(shape);
  cairo_move_to(cr, 0.34, 0.31);
  cairo_line_to(cr, 0.66, 0.63);
  cairo_move_to(cr, 0.66, 0.31);
  cairo_line_to(cr, 0.34, 0.63);
  Stroke(cr, kWhite, 0.12);
}

void DrawInformation(cairo_t* cr) {
  cairo_path_t* shape = Disc(cr);
  FillLit(cr, shape, 0x6BB0F2, 0x2A77D0, 0x1B58A3);
  cairo_path_destroy(shape);
  Dot(cr, 0.5, 0.27, 0.07, kWhite);
  cairo_move_to(cr, 0.5, 0.44);
  cairo_line_to(cr, 0.5, 0.7);
  Stroke(cr, kWhite, 0.12);
}

void DrawQuestion(cairo_t* cr) {
  cairo_path_t* shape = Disc(cr);
  FillLit(cr, shape, 0x6BB0F2, 0x2A77D0, 0x1B58A3);
  cairo_path_destroy(shape);
  // The hook of the mark: over the top from the left, round to the lower
  // right, then down to the stem.
  cairo_arc(cr, 0.5, 0.35, 0.135, M_PI, 2.3 * M_PI);
  // Starts where the arc ended, near (0.58, 0.46). The second control point lies straight above
  // the end point, so the stem arrives vertically.
  cairo_curve_to(cr, 0.52, 0.47, 0.5, 0.5, 0.5, 0.57);
  Stroke(cr, kWhite, 0.11);
  Dot(cr, 0.5, 0.73, 0.068, kWhite);
}

void DrawApplication(cairo_t* cr) {
  // A small window: a white page under a blue title bar.
  cairo_new_path(cr);
  const double x = 0.08, y = 0.12, w = 0.84, h = 0.74, r = 0.07;
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
  cairo_path_t* shape = cairo_copy_path(cr);
  cairo_new_path(cr);
  FillLit(cr, shape, 0xFFFFFF, 0xEEF2F7, 0x5B6B80);
  cairo_append_path(cr, shape);
  // Clipping to the page gives the square title bar the page's rounded upper corners.
  cairo_clip(cr);
  cairo_rectangle(cr, x, y, w, 0.2);
  SetColour(cr, 0x2A77D0);
  cairo_fill(cr);
  // The clip must go before the outline is drawn, or the outer half of the line would be cut off.
  // The outline is repeated because the bar painted over the inner half of the rim.
  cairo_reset_clip(cr);
  cairo_append_path(cr, shape);
  Stroke(cr, 0x5B6B80, 0.045);
  cairo_path_destroy(shape);
}

// Draws the icon into a cairo ARGB32 surface and returns its premultiplied pixels.
std::vector<uint32_t> Paint(StandardIcon icon, int size, const uint32_t* background) {
  std::vector<uint32_t> pixels(size_t(size) * size_t(size));
  if (size <= 0) return pixels;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  if (background) {
    SetColour(cr, *background);
    cairo_paint(cr);
  }
  // From here one unit is the whole icon: at 32 pixels a line of 0.045 is 1.44 pixels wide.
  cairo_scale(cr, size, size);
  switch (icon) {
    case StandardIcon::Warning: DrawWarning(cr); break;
    case StandardIcon::Error: DrawError(cr); break;
    case StandardIcon::Information: DrawInformation(cr); break;
    case StandardIcon::Question: DrawQuestion(cr); break;
    case StandardIcon::Application: DrawApplication(cr); break;
    case StandardIcon::None: break;
  }
  cairo_destroy(cr);
  // Pending drawing must reach memory before the pixels are read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  // Copied row by row because cairo chooses the stride, which need not equal size * 4.
  for (int y = 0; y < size; ++y) std::memcpy(&pixels[size_t(y) * size_t(size)], data + size_t(y) * size_t(stride), size_t(size) * 4);
  cairo_surface_destroy(surface);
  return pixels;
}

}  // namespace

const char* StandardIconName(StandardIcon icon) {
  switch (icon) {
    case StandardIcon::Application: return "application";
    case StandardIcon::Error: return "error";
    case StandardIcon::Question: return "question";
    case StandardIcon::Warning: return "warning";
    case StandardIcon::Information: return "information";
    case StandardIcon::None: break;
  }
  return "none";
}

std::vector<uint32_t> RenderStandardIcon(StandardIcon icon, int size) {
  std::vector<uint32_t> pixels = Paint(icon, size, nullptr);
  for (uint32_t& p : pixels) {  // cairo keeps colour premultiplied by alpha
    uint32_t a = p >> 24;
    // Zero alpha would divide by zero below, and full alpha needs no change.
    if (a == 0 || a == 255) continue;
    // Divides by alpha with rounding: at alpha 128 a stored 64 becomes (64 * 255 + 64) / 128 =
    // 128.
    auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    p = a << 24 | un((p >> 16) & 255) << 16 | un((p >> 8) & 255) << 8 | un(p & 255);
  }
  return pixels;
}

std::vector<uint32_t> RenderStandardIconOver(StandardIcon icon, int size, uint32_t background) {
  std::vector<uint32_t> pixels = Paint(icon, size, &background);
  // Over an opaque background every pixel is opaque, so premultiplied and straight colours agree
  // and the alpha byte can simply be dropped.
  for (uint32_t& p : pixels) p &= 0x00FFFFFF;
  return pixels;
}

}  // namespace hb::icons
