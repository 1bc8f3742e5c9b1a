// The intro and ending screens, the pictures of the Info, About and print
// options boxes, the cursor and the icon.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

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

namespace {

// The words of the ending picture, as ending.svg has them in English: each is
// put in the language being drawn, at the largest size up to the picture's
// own at which it keeps clear of the picture's sides, outline and all.
struct EndingWord {
    const char* english;
    double size, outline;
    double room;  // centred on the picture's middle
};
const EndingWord kEndingWords[] = {
    // TRANSLATORS: the big goodbye on the last screen, to a small child.
    // Level with the sun (its left edge at 621), it keeps 8 pixels from it.
    {N_("Bye-bye!"), 96, 10, 2 * (621 - 400 - 8)},
    // below the sun: 40 pixels from each side of the picture
    {N_("See you soon"), 44, 7, 800 - 2 * 40},
};

std::string xmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string endingSvg(const Output& out) {
    std::ifstream in(out.svg("ending.svg"), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + out.svg("ending.svg"));
    std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Surface probe(1, 1);
    for (const EndingWord& w : kEndingWords) {
        const std::string sizeAttr = "font-size=\"" + std::to_string(int(w.size)) + "\"";
        const std::string english = ">" + std::string(w.english) + "<";
        const size_t at = svg.find(english);
        const size_t attr = at == std::string::npos ? at : svg.rfind(sizeAttr, at);
        if (attr == std::string::npos) throw std::runtime_error(std::string("ending.svg has no ") + w.english);
        const std::string word = tr(w.english);
        // the outline is stroked round the letters: half of it lies outside them
        const double room = w.room;
        double size = w.size;
        for (;; size -= 1) {
            cairo_t* cr = probe.cr();
            cairo_select_font_face(cr, "Comic Neue", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
            cairo_set_font_size(cr, size);
            cairo_text_extents_t e;
            cairo_text_extents(cr, word.c_str(), &e);
            const double need = 2 * std::max(e.x_advance / 2 - e.x_bearing, e.x_bearing + e.width - e.x_advance / 2) +
                                w.outline;
            if (need <= room) break;
            if (size <= w.size / 2) doesNotFit("the ending picture", word, need, room);
        }
        svg.replace(at, english.size(), ">" + xmlEscaped(word) + "<");
        if (size != w.size) svg.replace(attr, sizeAttr.size(), "font-size=\"" + std::to_string(int(size)) + "\"");
    }
    return svg;
}

}  // namespace

Image endingImage(const Output& out) {
    Surface s(800, 600);
    if (drawingLanguage().empty()) hbtools::drawSvg(s.cr(), out.svg("ending.svg"), 0, 0, 800, 600);
    else hbtools::drawSvgText(s.cr(), endingSvg(out), "ending.svg", 0, 0, 800, 600);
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

// The largest size, from `size` down in half pixels to `smallest`, at which
// the text in the face selected spans no more than `room` pixels from where
// it starts; one that does not fit at `smallest` stops the build.
double fitText(cairo_t* cr, const std::string& where, const std::string& text, double size, double room,
               double smallest) {
    for (double s = size;; s -= 0.5) {
        cairo_set_font_size(cr, s);
        cairo_text_extents_t e;
        cairo_text_extents(cr, text.c_str(), &e);
        const double need = std::max(e.x_advance, e.x_bearing + e.width);
        if (need <= room) return s;
        if (s - 0.5 < smallest) doesNotFit(where, text, need, room);
    }
}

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
        // the card's light face is 4 to 311: the lines keep 10 pixels from its rim
        const double room = 320 - 2 * 14;
        const std::string team = tr(N_("Made with love by the Hueberry team"));
        const std::string made = tr(N_("Pictures, pages and songs made just for you"));
        label(s.cr(), team, 160, 25, fitLabel(s.cr(), "the intro's card", team, 15, room, 11), kInk);
        label(s.cr(), made, 160, 43, fitLabel(s.cr(), "the intro's card", made, 12, room, 9), 0x7A5230);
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
        // the heading breaks the rim: the gap is the heading's width with 6
        // pixels each side, at least as wide as the English one's, and the
        // heading keeps 10 pixels from the rim's far corner
        const std::string heading = tr(N_("Printing Options"));
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        const double headingSize = fitText(cr, "the print options' heading", heading, 14, 248 - 22 - 18, 10);
        cairo_text_extents_t he;
        cairo_text_extents(cr, heading.c_str(), &he);
        cairo_rectangle(cr, 16, 0, std::max(128.0, std::ceil(he.x_advance) + 12), 18);
        setColor(cr, kCard);
        cairo_fill(cr);
        cairo_set_font_size(cr, headingSize);
        setColor(cr, kInk);
        cairo_move_to(cr, 22, 15);
        cairo_show_text(cr, heading.c_str());
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        // TRANSLATORS: the three ways of printing, for a printer that fails
        // with the first; each line has some 190 pixels beside its button.
        const char* lines[3] = {N_("Default"), N_("Alternate 1 (if Default fails)"),
                                N_("Alternate 2 (if all else fails)")};
        // all three at one size, the largest at which each reaches no further
        // than 10 pixels short of the rim
        double size = 13;
        for (const char* english : lines)
            size = std::min(size, fitText(cr, "the print options' box", tr(english), 13, 248 - 4.5 - 10 - 44, 9));
        cairo_set_font_size(cr, size);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, 44, 24 + 34 * i + 17);
            cairo_show_text(cr, tr(lines[i]).c_str());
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
