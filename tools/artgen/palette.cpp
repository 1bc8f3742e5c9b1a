// The palette buttons: for each of the 224 colors a paint blob of exactly that
// color on a maple tile, and for each group a cluster of its colors. Each
// bitmap is 46 x 90: the normal look above, the selected look below; the
// 46th column is never shown.
#include <cmath>

#include "page/color_table.h"
#include "tools/artgen/art.h"

namespace art {
namespace {

constexpr int kTile = 45;

Rgb darker(uint32_t c, double k) { return mix(rgb(c), rgb(0x000000), k); }

void blobPath(cairo_t* cr, double cx, double cy, double r, int seed) {
    // a hand-dabbed circle: slightly uneven, different for every color
    const double p1 = seed * 1.7, p2 = seed * 2.9;
    cairo_new_path(cr);
    for (int i = 0; i <= 64; ++i) {
        double t = 2 * M_PI * i / 64;
        double rr = r * (1 + 0.03 * std::sin(3 * t + p1) + 0.018 * std::sin(5 * t + p2));
        double x = cx + rr * std::cos(t), y = cy + rr * std::sin(t);
        if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void blob(cairo_t* cr, double cx, double cy, double r, uint32_t color, int seed) {
    blobPath(cr, cx + 1.2, cy + 2.0, r, seed);
    cairo_set_source_rgba(cr, 0.15, 0.07, 0.0, 0.35);
    cairo_fill(cr);
    blobPath(cr, cx, cy, r, seed);
    setColor(cr, color);
    cairo_fill_preserve(cr);
    Rgb edge = darker(color, 0.45);
    if (rgb(color).r + rgb(color).g + rgb(color).b < 0.4) edge = rgb(0x000000);
    cairo_set_source_rgba(cr, edge.r, edge.g, edge.b, 1);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    // a wet shine
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.38, cy - r * 0.42);
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, r * 0.30, r * 0.16);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_fill(cr);
}

void selectedGlow(cairo_t* cr, double r) {
    const double c = kTile / 2.0;
    cairo_pattern_t* g = cairo_pattern_create_radial(c, c, r * 0.6, c, c, kTile * 0.62);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.97, 0.6, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 0.88, 0.3, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.85, 0.2, 0.0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    cairo_set_line_width(cr, 4.6);
    setColor(cr, 0x6A3A10);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, 0xFFFFFF);
    cairo_stroke(cr);
}

// Draws both looks into a 46 x 90 bitmap; `paint` draws the content of one look.
template <class Paint>
Image twoLooks(int seed, Paint paint) {
    Surface s(46, 90);
    cairo_t* cr = s.cr();
    setColor(cr, kRecess);
    cairo_paint(cr);
    for (int look = 0; look < 2; ++look) {
        Surface t(kTile, kTile);
        woodTile(t, kTile, kTile, false, seed, 8);
        cairo_save(t.cr());
        roundedRect(t.cr(), 1, 1, kTile - 2, kTile - 2, 7);
        cairo_clip(t.cr());
        paint(t.cr(), look == 1);
        cairo_restore(t.cr());
        if (look == 1) {
            // a gold edge all round says "this one"
            roundedRect(t.cr(), 1.5, 1.5, kTile - 3, kTile - 3, 7);
            cairo_set_line_width(t.cr(), 2.2);
            setColor(t.cr(), 0xFFC83A);
            cairo_stroke(t.cr());
        }
        cairo_set_source_surface(cr, t.surface(), 0, look * kTile);
        cairo_paint(cr);
    }
    return s.opaque(kRecess);
}

double dist(uint32_t a, uint32_t b) {
    Rgb x = rgb(a), y = rgb(b);
    return std::pow(x.r - y.r, 2) * 3 + std::pow(x.g - y.g, 2) * 4 + std::pow(x.b - y.b, 2) * 2;
}

// Five colors that show the group's range: the most colorful first, then each
// as far as possible from those already chosen.
std::vector<uint32_t> groupSample(int g) {
    std::vector<uint32_t> all(ColorTable + 28 * g + 1, ColorTable + 28 * g + 29);
    auto chroma = [](uint32_t c) {
        Rgb v = rgb(c);
        return std::max({v.r, v.g, v.b}) - std::min({v.r, v.g, v.b});
    };
    std::vector<uint32_t> pick{*std::max_element(all.begin(), all.end(), [&](auto a, auto b) { return chroma(a) < chroma(b); })};
    while (pick.size() < 5) {
        uint32_t best = all[0]; double bestD = -1;
        for (uint32_t c : all) {
            double d = 1e9;
            for (uint32_t p : pick) d = std::min(d, dist(c, p));
            d += 0.15 * chroma(c);
            if (d > bestD) { bestD = d; best = c; }
        }
        pick.push_back(best);
    }
    return pick;
}

}  // namespace

void makePalette(Output& out) {
    const double c = kTile / 2.0;
    for (int p = 1; p <= 224; ++p) {
        const uint32_t color = ColorTable[p];
        Image img = twoLooks(300 + p, [&](cairo_t* cr, bool selected) {
            if (selected) {
                selectedGlow(cr, 17.2);
                blob(cr, c, c, 14.5, color, p);
            } else {
                blob(cr, c, c, 13, color, p);
            }
        });
        out.bmp8("#" + std::to_string(100 + p), img, 46, 90, {color});
    }
    for (int g = 0; g < 8; ++g) {
        std::vector<uint32_t> sample = groupSample(g);
        Image img = twoLooks(200 + g, [&](cairo_t* cr, bool selected) {
            if (selected) selectedGlow(cr, 18.5);
            // the selected cluster sits just inside its white ring
            const double ring = selected ? 8.4 : 9.0, r = selected ? 6.7 : 7.0;
            for (int k = 1; k < 5; ++k) {
                double a = -M_PI / 4 + (k - 1) * M_PI / 2;
                blob(cr, c + ring * std::cos(a), c + ring * std::sin(a), r, sample[k], g * 5 + k);
            }
            blob(cr, c, c, r + 0.5, sample[0], g * 5);
        });
        out.bmp8("#" + std::to_string(91 + g), img, 46, 90, sample);
    }
}

}  // namespace art
