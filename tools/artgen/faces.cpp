// The faces of the command buttons: a picture a child knows at a glance, a
// short word beside it for the grown-ups, on a maple tile. The down face is the
// same tile pushed into the frame: darker, shaded at the top left, moved down.
// A button that can be out of use has a third face: the tile raised, the
// picture faded into the wood.
#include <cmath>
#include <optional>

#include "tools/artgen/art.h"

namespace art {
namespace {

// What a button sits on: a dark bed carved into the frame, or a picture, in
// which case that picture shows in its rounded corners.
enum class Bed { Frame, Panel, Ending };

struct Face {
    const char* up;
    const char* down;
    int w, h;
    const char* svg;      // picture, or nullptr
    double ix, iy, isz;   // picture box (square)
    const char* word;     // label, or nullptr
    double lx, lsize;     // label centre and largest size
    Bed bed;
    int bx, by;           // where the button sits on its picture
    const char* off = nullptr;  // the face while out of use, or nullptr
    const char* context = nullptr;  // the catalog's context of the word, if it has one
};

enum class Look { Up, Down, Off };

const Face kFaces[] = {
    // TRANSLATORS: the words on the picture buttons are short and plain, for
    // a child's parent at a glance; a long one is drawn smaller to fit its
    // button (Print and Clear have some 36 pixels, Quit and Info 50).
    {"QuitBtn", "QuitBtnDn", 96, 45, "quit.svg", 5, 4, 37, N_("Quit"), 67, 18, Bed::Frame, 0, 0},
    {"PrintBtn", "PrintBtnDn", 79, 45, "print.svg", 4, 5, 35, N_("Print"), 58, 14, Bed::Frame, 0, 0, "PrintBtnOff"},
    {"ClearBtn", "ClearBtnDn", 79, 45, "clear.svg", 4, 5, 35, N_("Clear"), 58, 14, Bed::Frame, 0, 0},
    {"InfoBtn", "InfoBtnDn", 96, 45, "info.svg", 6, 4, 37, N_("Info"), 67, 18, Bed::Frame, 0, 0},
    {"UpBtn", "UpBtnDn", 53, 45, "arrow_up.svg", 7.5, 3.5, 38, nullptr, 0, 0, Bed::Frame, 0, 0},
    {"DownBtn", "DownBtnDn", 53, 45, "arrow_down.svg", 7.5, 3.5, 38, nullptr, 0, 0, Bed::Frame, 0, 0},
    {"UndoBtn", "UndoBtnDn", 45, 45, "undo.svg", 4, 3.5, 37, nullptr, 0, 0, Bed::Frame, 0, 0, "UndoBtnOff"},
    // the intro's and the dialogs' OK, all at (128, 300) of the wooden panel
    // TRANSLATORS: beside a check mark, on the intro's, the dialogs' and the
    // ending's button; a message box's OK is another word.
    {"OKButtonUp", "OKButtonDown", 96, 46, "check.svg", 8, 5, 36, NC_("picture button", "OK"), 66, 21, Bed::Panel, 128, 300,
     nullptr, "picture button"},
    {"QuitBtnUpEnd", "QuitBtnDnEnd", 96, 46, "check.svg", 8, 5, 36, NC_("picture button", "OK"), 66, 21, Bed::Ending, 354,
     544, nullptr, "picture button"},
    // the picture buttons of the Info box
    {"AboutUp", "AboutDown", 208, 46, "berry.svg", 14, 4, 38, N_("About"), 128, 21, Bed::Panel, 78, 70},
    {"PrintOptUp", "PrintOptDown", 208, 46, "print.svg", 14, 5, 36, N_("Printing Options"), 128, 21, Bed::Panel, 78, 136},
    {"DoneBtnUp", "DoneBtnDown", 208, 46, "check.svg", 14, 5, 36, N_("Done"), 128, 21, Bed::Panel, 78, 248},
};

Image piece(const Image& from, int x0, int y0, int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.at(x, y) = from.at(x0 + x, y0 + y);
    return img;
}

// The smallest a button's word is drawn: below it a word is too small to read
// at a glance, and the build stops instead.
constexpr double kSmallestWord = 9;
// A word that would be drawn smaller than this beside the whole picture (a
// long one in another language) makes the picture give way, down to
// kSmallestPicture of its size, before it is made smaller still.
constexpr double kComfortableWord = 14;
constexpr double kSmallestPicture = 0.7;

// The largest size up to `size` at which the word fits `room` pixels.
double fitSize(cairo_t* cr, const std::string& word, double size, double room) {
    cairo_save(cr);
    cairo_select_font_face(cr, "Comic Neue", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    for (;; size -= 0.5) {
        cairo_set_font_size(cr, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, word.c_str(), &e);
        if (e.x_advance <= room || size < kSmallestWord + 0.5) break;
    }
    cairo_restore(cr);
    return size;
}

// Where a face's picture and word go.
struct FaceLayout {
    double ix, iy, isz;   // the picture's box
    double cx, size;      // the word's centre and size
};

FaceLayout layOut(cairo_t* cr, const Face& f, const std::string& word) {
    FaceLayout l{f.ix, f.iy, f.isz, f.lx, 0};
    if (word.empty()) return l;
    const std::string where = std::string("its button ") + f.up;
    for (int step = 0;; ++step) {
        const double scale = 1 - 0.05 * step;
        l.isz = f.isz * scale;
        l.iy = f.iy + (f.isz - l.isz) / 2;
        // beside a picture that gave way the word keeps two pixels from it
        // and six from the rim, clear of the tile's bevel
        const double left = l.ix + l.isz + (step ? 2 : 0), right = f.w - (step ? 6 : std::max(4.0, f.ix));
        // the word fills the room right of the picture, and a long one keeps
        // as much air from the rim as the picture keeps from the left edge;
        // beside a picture that gave way it takes the middle of that room
        l.cx = step == 0 ? f.lx : (left + right) / 2;
        const double room = 2 * std::min(l.cx - left, right - l.cx);
        l.size = fitSize(cr, word, f.lsize, room);
        // its letters stay off the picture and the rim (only their pale halo
        // may reach the picture's box)
        auto inside = [&] {
            const Ink i = labelInk(cr, word, l.size, "Comic Neue", false);
            return l.cx - i.left >= left && l.cx + i.right <= right;
        };
        while (!inside() && l.size >= kSmallestWord + 0.5) l.size -= 0.5;
        if (inside() && l.size >= kComfortableWord) return l;
        if (scale - 0.05 < kSmallestPicture - 1e-9) {
            const Ink ink = labelInk(cr, word, l.size, "Comic Neue", false);
            if (!inside() || l.size < kSmallestWord) doesNotFit(where, word, ink.left + ink.right, right - left);
            return l;
        }
    }
}

Image drawFace(const Output& out, const Face& f, Look look, int seed, const Image* backdrop) {
    const bool pressed = look == Look::Down;
    Surface s(f.w, f.h);
    std::optional<Image> under;
    if (backdrop) under = piece(*backdrop, f.bx, f.by, f.w, f.h);
    woodTile(s, f.w, f.h, pressed, seed, 8.0, under ? &*under : nullptr);
    cairo_t* cr = s.cr();
    const std::string word = f.word ? tr(f.word, f.context) : std::string();
    const FaceLayout l = layOut(cr, f, word);
    cairo_save(cr);
    roundedRect(cr, 1, 1, f.w - 2, f.h - 2, 7);
    cairo_clip(cr);
    const double dx = pressed ? 1 : 0, dy = pressed ? 2 : 0;
    if (f.svg && look == Look::Off) {
        // faded, so that the grain shows through it: there to see, not to press
        cairo_push_group(cr);
        hbtools::drawSvg(cr, out.svg(f.svg), l.ix, l.iy, l.isz, l.isz);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.3);
    } else if (f.svg) {
        hbtools::drawSvg(cr, out.svg(f.svg), l.ix + dx, l.iy + dy, l.isz, l.isz);
    }
    if (f.word) {
        // inside the tile's height too
        const Ink ink = labelInk(cr, word, l.size, "Comic Neue", false);
        const double baseline = f.h / 2.0 + l.size * 0.36;
        if (baseline - ink.top < 2 || baseline + ink.bottom > f.h - 2)
            doesNotFit(std::string("the height of its button ") + f.up, word, ink.top + ink.bottom, f.h - 4);
        // out of use, the word fades with the picture
        if (look == Look::Off) cairo_push_group(cr);
        // in the shade of a pressed face a bright rim would only blur the word
        label(cr, word, l.cx + dx, baseline + dy, l.size, kInk, "Comic Neue", pressed ? 0.25 : 0.55);
        if (look == Look::Off) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.3);
        }
    }
    if (pressed) {
        cairo_set_source_rgba(cr, 0.15, 0.07, 0.02, 0.14);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    return s.opaque(kRecess);
}

}  // namespace

void makeFaces(Output& out) {
    const Image panel = panelImage(out), ending = endingImage(out);
    int seed = 100;
    for (const Face& f : kFaces) {
        const Image* backdrop = f.bed == Bed::Panel ? &panel : f.bed == Bed::Ending ? &ending : nullptr;
        out.bmp24(f.up, drawFace(out, f, Look::Up, seed, backdrop), f.w, f.h);
        out.bmp24(f.down, drawFace(out, f, Look::Down, seed, backdrop), f.w, f.h);
        if (f.off) out.bmp24(f.off, drawFace(out, f, Look::Off, seed, backdrop), f.w, f.h);
        ++seed;
    }
}

}  // namespace art
