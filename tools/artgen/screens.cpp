// The intro and ending screens, the pictures of the Info, About and print
// options boxes, the cursor and the icon.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/artgen/art.h"

namespace art {
namespace {

constexpr int kPanel = 360;

}  // namespace

// The wooden panel of the intro and of every dialog. Pictures placed on it take
// their corners from the same wood, so they sit in it without a seam.
Image panelImage(const Output& out) {
    Surface s(kPanel, kPanel);
    paintWood(s, 0, 0, kPanel, kPanel, Wood::Frame, true, 61);
    cairo_t* cr = s.cr();
    for (int i = 0; i < 6; ++i) {
        double a = 0.35 * (1 - i / 6.0);
        cairo_rectangle(cr, i + 0.5, i + 0.5, kPanel - 2 * i - 1, kPanel - 2 * i - 1);
        cairo_set_line_width(cr, 1);
        if (i < 2) cairo_set_source_rgba(cr, 0.16, 0.08, 0.02, 0.9);
        else cairo_set_source_rgba(cr, 1, 0.95, 0.82, a);
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, 9.5, 9.5, kPanel - 19, kPanel - 19);
    cairo_set_source_rgba(cr, 0.2, 0.1, 0.03, 0.35);
    cairo_stroke(cr);
    // The berry with its crayons, between the Info box's upper buttons and
    // Done. On the intro the title picture lies over it, in the other dialogs
    // the light card.
    hbtools::drawSvg(cr, out.svg("crayons.svg"), 118, 190, 34, 34);
    hbtools::drawSvg(cr, out.svg(kIconSvg), 163, 189, 34, 34);
    cairo_save(cr);
    cairo_translate(cr, kPanel, 0);
    cairo_scale(cr, -1, 1);
    hbtools::drawSvg(cr, out.svg("crayons.svg"), 118, 190, 34, 34);
    cairo_restore(cr);
    return s.opaque();
}

Image endingImage(const Output& out) {
    Surface s(800, 600);
    hbtools::drawSvg(s.cr(), out.svg("ending.svg"), 0, 0, 800, 600);
    return s.opaque();
}

namespace {

// A w x h piece of the panel at (x, y), as a surface to draw on.
void panelPiece(Surface& s, const Image& pan, int x, int y) {
    cairo_surface_flush(s.surface());
    unsigned char* data = cairo_image_surface_get_data(s.surface());
    const int stride = cairo_image_surface_get_stride(s.surface());
    for (int j = 0; j < s.h(); ++j)
        for (int i = 0; i < s.w(); ++i)
            reinterpret_cast<uint32_t*>(data + size_t(j) * stride)[i] = pan.at(x + i, y + j);
    cairo_surface_mark_dirty(s.surface());
}

// A light card with a dark rounded rim, sunk into the wood.
void card(cairo_t* cr, double w, double h, uint32_t fill) {
    roundedRect(cr, 2, 3, w - 3, h - 3, 14);
    cairo_set_source_rgba(cr, 0.15, 0.07, 0.0, 0.35);
    cairo_fill(cr);
    roundedRect(cr, 1, 1, w - 3, h - 3, 14);
    setColor(cr, 0x5A3518);
    cairo_fill(cr);
    roundedRect(cr, 4, 4, w - 9, h - 9, 11);
    setColor(cr, fill);
    cairo_fill(cr);
}

constexpr uint32_t kCard = 0xFBF3DC;

void dots(Output& out) {
    // a blue tile with one soft dot, offset so the dots fall on a diagonal lattice
    auto tile = [](double dim) {
        Image t(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                double d1 = std::hypot(x - 1.5, y - 1.5), d2 = std::hypot(x - 5.5, y - 5.5);
                double d = std::min(d1, d2);
                double k = std::clamp(1.9 - d, 0.0, 1.0);
                Rgb c = mix(rgb(0x3D7BD9), rgb(0x8CC0FF), k);
                t.at(x, y) = pack(mix(c, rgb(0x0A1A3A), dim));
            }
        return t;
    };
    out.bmp24("DotPattern", tile(0.0), 8, 8);
    out.bmp24("DotPatternShadow", tile(0.5), 8, 8);
}

}  // namespace

void makeScreens(Output& out) {
    dots(out);
    const Image pan = panelImage(out);
    out.bmp24("IntroBackGrd", pan, kPanel, kPanel);
    {
        Surface s(332, 212);
        panelPiece(s, pan, 14, 14);
        hbtools::drawSvg(s.cr(), out.svg("intro_title.svg"), 0, 0, 332, 212);
        out.bmp24("IntroScr", s.opaque(), 332, 212);
    }
    {
        Surface s(320, 55);
        panelPiece(s, pan, 19, 234);
        card(s.cr(), 320, 55, kCard);
        label(s.cr(), "Made with love by the Hueberry team", 160, 25, 15, kInk);
        label(s.cr(), "Pictures, pages and songs made just for you", 160, 43, 12, 0x7A5230);
        out.bmp24("CopyRight", s.opaque(), 320, 55);
    }
    {
        Surface s(324, 265);
        panelPiece(s, pan, 18, 20);
        card(s.cr(), 324, 265, kCard);
        // crayons in the two lower corners, clear of the lines of text and of
        // the print options picture that are laid over the card
        hbtools::drawSvg(s.cr(), out.svg("crayons.svg"), 16, 216, 38, 38);
        cairo_save(s.cr());
        cairo_translate(s.cr(), 324, 0);
        cairo_scale(s.cr(), -1, 1);
        hbtools::drawSvg(s.cr(), out.svg("crayons.svg"), 16, 216, 38, 38);
        cairo_restore(s.cr());
        out.bmp24("AboutTextFrame", s.opaque(), 324, 265);
    }
    {
        // the print options labels, level with the radio buttons at dialog y 106,
        // 140 and 174 (local 24, 58, 92), whose dots take the first 18 pixels
        Surface s(248, 133);
        cairo_t* cr = s.cr();
        setColor(cr, kCard);
        cairo_paint(cr);
        roundedRect(cr, 4.5, 9.5, 239, 119, 8);
        cairo_set_line_width(cr, 2);
        setColor(cr, 0x8A5A30);
        cairo_stroke(cr);
        cairo_rectangle(cr, 16, 0, 128, 18);
        setColor(cr, kCard);
        cairo_fill(cr);
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 14);
        setColor(cr, kInk);
        cairo_move_to(cr, 22, 15);
        cairo_show_text(cr, "Printing Options");
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 13);
        const char* lines[3] = {"Default", "Alternate 1 (if Default fails)", "Alternate 2 (if all else fails)"};
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 44, 24 + 34 * i + 17);
            cairo_show_text(cr, lines[i]);
        }
        out.bmp24("PrintOptions", s.opaque(), 248, 133);
    }
    out.bmp24("EndingScrn", endingImage(out), 800, 600);
}

void drawIcon(Surface& s, const std::string& artDir) {
    const char* file = s.w() <= kSmallIconLargest ? kSmallIconSvg : kIconSvg;
    hbtools::drawSvg(s.cr(), artDir + "/" + file, 0, 0, s.w(), s.h());
}

void makeCursorAndIcon(Output& out) {
    {
        Surface s(32, 32);
        hbtools::drawSvg(s.cr(), out.svg("crayon_cursor.svg"), 0, 0, 32, 32);
        const Image img = s.image();
        // The hot spot is where the crayon colors: the drawn pixel furthest to
        // the top left, the one on the crayon's axis when two are as far.
        int hotX = -1, hotY = -1;
        for (int d = 0; d < 63 && hotX < 0; ++d)
            for (int x = std::max(0, d - 31); x <= std::min(d, 31); ++x)
                if ((img.at(x, d - x) >> 24) >= 128 &&
                    (hotX < 0 || std::abs(x - (d - x)) < std::abs(hotX - hotY))) {
                    hotX = x;
                    hotY = d - x;
                }
        out.cursor("EditCursor", img, hotX, hotY);
    }
    std::vector<Image> sizes;
    for (int n : {16, 32, 48, 64, 128}) {
        Surface s(n, n);
        drawIcon(s, out.artDir());
        sizes.push_back(s.image());
    }
    out.icon("HueberryIcon", sizes);
}

}  // namespace art
