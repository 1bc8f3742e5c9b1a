// The faces of the command buttons: a picture a child knows at a glance, a
// short word beside it for the grown-ups, on a maple tile. The down face is the
// same tile pushed into the frame: darker, shaded at the top left, moved down.
#include <cmath>

#include "tools/artgen/art.h"

namespace art {
namespace {

struct Face {
    const char* up;
    const char* down;
    int w, h;
    const char* svg;      // picture, or nullptr
    double ix, iy, isz;   // picture box (square)
    bool flip;            // picture turned upside down
    const char* word;     // label, or nullptr
    double lx, lsize;     // label centre and size
};

const Face kFaces[] = {
    {"QuitBtn", "QuitBtnDn", 96, 45, "quit.svg", 5, 4, 37, false, "Quit", 67, 18},
    {"PrintBtn", "PrintBtnDn", 79, 45, "print.svg", 4, 5, 35, false, "Print", 58, 14},
    {"ClearBtn", "ClearBtnDn", 79, 45, "clear.svg", 4, 5, 35, false, "Clear", 58, 14},
    {"InfoBtn", "InfoBtnDn", 96, 45, "info.svg", 6, 4, 37, false, "Info", 67, 18},
    {"UpBtn", "UpBtnDn", 53, 45, "arrow.svg", 7.5, 3, 38, false, nullptr, 0, 0},
    {"DownBtn", "DownBtnDn", 53, 45, "arrow.svg", 7.5, 4, 38, true, nullptr, 0, 0},
    {"OKButtonUp", "OKButtonDown", 96, 46, "check.svg", 8, 5, 36, false, "OK", 66, 21},
    {"QuitBtnUpEnd", "QuitBtnDnEnd", 96, 46, "check.svg", 8, 5, 36, false, "OK", 66, 21},
    // the picture buttons of the Info box
    {"AboutUp", "AboutDown", 208, 46, "berry.svg", 14, 4, 38, false, "About", 122, 21},
    {"PrintOptUp", "PrintOptDown", 208, 46, "print.svg", 14, 5, 36, false, "Printing", 122, 21},
    {"DoneBtnUp", "DoneBtnDown", 208, 46, "check.svg", 14, 5, 36, false, "Done", 122, 21},
};

Image drawFace(const Output& out, const Face& f, bool pressed, int seed) {
    Surface s(f.w, f.h);
    woodTile(s, f.w, f.h, pressed, seed);
    cairo_t* cr = s.cr();
    cairo_save(cr);
    roundedRect(cr, 1, 1, f.w - 2, f.h - 2, 7);
    cairo_clip(cr);
    const double dx = pressed ? 1 : 0, dy = pressed ? 2 : 0;
    if (f.svg) {
        double x = f.ix + dx, y = f.iy + dy, z = f.isz;
        cairo_save(cr);
        if (f.flip) {
            cairo_translate(cr, x + z / 2, y + z / 2);
            cairo_rotate(cr, M_PI);
            cairo_translate(cr, -(x + z / 2), -(y + z / 2));
        }
        hbtools::drawSvg(cr, out.svg(f.svg), x, y, z, z);
        cairo_restore(cr);
    }
    if (f.word) label(cr, f.word, f.lx + dx, f.h / 2.0 + f.lsize * 0.36 + dy, f.lsize, kInk);
    if (pressed) {
        cairo_set_source_rgba(cr, 0.15, 0.07, 0.02, 0.14);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    return s.opaque(kRecess);
}

}  // namespace

void makeFaces(Output& out) {
    int seed = 100;
    for (const Face& f : kFaces) {
        out.bmp24(f.up, drawFace(out, f, false, seed), f.w, f.h);
        out.bmp24(f.down, drawFace(out, f, true, seed), f.w, f.h);
        ++seed;
    }
}

}  // namespace art
