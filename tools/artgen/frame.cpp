// The wooden frame around the page and the title bands that sit in its plate.
// The whole 800 x 600 frame is carved in one piece, so the grain and the mitred
// corners run on across the cut between the two border bitmaps.
#include <cmath>

#include "tools/artgen/art.h"

namespace art {
namespace {

constexpr int kScreenW = 800, kScreenH = 600, kBar = 70;

struct Box { int x, y, w, h; };

// Where the buttons sit on the frame; each gets a dark bed with a soft shadow.
std::vector<Box> buttonBeds() {
    std::vector<Box> b = {{12, 12, 96, 45}, {318, 12, 79, 45}, {403, 12, 79, 45}, {692, 12, 96, 45},
                          {267, 543, 53, 45}, {480, 543, 53, 45}, {429, 543, 45, 45}};
    for (int x : {114, 165, 216, 267, 488, 539, 590, 641}) b.push_back({x, 12, 45, 45});
    for (int y = 84; y <= 543; y += 51) b.push_back({12, y, 45, 45});
    for (int x : {62, 114, 165, 216, 539, 590, 641, 692, 743}) b.push_back({x, 543, 45, 45});
    for (int y = 84; y <= 492; y += 51) b.push_back({743, y, 45, 45});
    return b;
}

// The title plate: a rounded bar between the Up and the Undo button, around
// the title strip, with eight pixels of plate either side of it.
constexpr double kPlateX = kTitleLeft - 8, kPlateY = 549, kPlateW = kTitleWidth + 16, kPlateH = 34;

void carveFrame(Surface& s) {
    // the four boards meet in mitres: a pixel belongs to the edge it is nearest
    cairo_surface_flush(s.surface());
    unsigned char* data = cairo_image_surface_get_data(s.surface());
    const int stride = cairo_image_surface_get_stride(s.surface());
    for (int y = 0; y < kScreenH; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < kScreenW; ++x) {
            int d[4] = {y, kScreenH - 1 - y, x, kScreenW - 1 - x};
            int board = 0;
            for (int i = 1; i < 4; ++i) if (d[i] < d[board]) board = i;
            Rgb c = woodAt(Wood::Frame, x + board * 311, y + board * 173, board < 2, 7 + board);
            // distance from the outer edge and from the page, for the moulding
            double out = d[board];
            double in = kBar - 1 - out;
            double shade = 0;
            if (out < 3) shade = 0.18;                          // outer lip catches light
            else if (out < 6) shade = 0.08;
            if (in >= 0 && in < 3) shade = -1;                  // the dark rule at the page
            else if (in >= 3 && in < 7) shade = -0.30 + (in - 3) * 0.06;   // bevel into the page
            else if (in >= 7 && in < 9) shade = 0.12;           // ridge before the bevel
            if (shade == -1) c = rgb(kRule);
            else if (shade > 0) c = mix(c, rgb(0xFFF0D0), shade);
            else if (shade < 0) c = mix(c, rgb(0x2A1505), -shade);
            row[x] = pack(c);
        }
    }
    cairo_surface_mark_dirty(s.surface());
    cairo_t* cr = s.cr();
    // mitre seams
    cairo_set_line_width(cr, 1);
    setColor(cr, 0x4A2A12, 0.55);
    double seams[4][4] = {{0, 0, kBar, kBar}, {kScreenW, 0, kScreenW - kBar, kBar},
                          {0, kScreenH, kBar, kScreenH - kBar}, {kScreenW, kScreenH, kScreenW - kBar, kScreenH - kBar}};
    for (auto& m : seams) { cairo_move_to(cr, m[0], m[1]); cairo_line_to(cr, m[2], m[3]); }
    cairo_stroke(cr);
}

void bedButtons(Surface& s) {
    cairo_t* cr = s.cr();
    for (const Box& b : buttonBeds()) {
        for (int i = 5; i >= 1; --i) {
            roundedRect(cr, b.x - i + 1, b.y - i + 2, b.w + 2 * i - 2, b.h + 2 * i - 2, 8 + i);
            cairo_set_source_rgba(cr, 0.16, 0.08, 0.02, 0.09);
            cairo_fill(cr);
        }
        roundedRect(cr, b.x - 1, b.y - 1, b.w + 2, b.h + 2, 9);
        setColor(cr, kRecess);
        cairo_fill(cr);
    }
}

void plate(Surface& s) {
    cairo_t* cr = s.cr();
    const double r = kPlateH / 2;
    for (int i = 4; i >= 1; --i) {
        roundedRect(cr, kPlateX - i, kPlateY - i + 2, kPlateW + 2 * i, kPlateH + 2 * i, r + i);
        cairo_set_source_rgba(cr, 0.16, 0.08, 0.02, 0.12);
        cairo_fill(cr);
    }
    roundedRect(cr, kPlateX, kPlateY, kPlateW, kPlateH, r);
    setColor(cr, 0x6B421F);
    cairo_fill(cr);
    roundedRect(cr, kPlateX + 2, kPlateY + 2, kPlateW - 4, kPlateH - 4, r - 2);
    setColor(cr, 0xC99A5B);
    cairo_fill(cr);
    roundedRect(cr, kPlateX + 3.5, kPlateY + 3.5, kPlateW - 7, kPlateH - 7, r - 3.5);
    setColor(cr, kPlate);
    cairo_fill(cr);
    // a faint inner shade under the rim, kept clear of the title strip
    cairo_save(cr);
    roundedRect(cr, kPlateX + 3.5, kPlateY + 3.5, kPlateW - 7, kPlateH - 7, r - 3.5);
    cairo_clip(cr);
    cairo_rectangle(cr, kPlateX, kPlateY, kPlateW, 6);
    cairo_set_source_rgba(cr, 0.45, 0.3, 0.1, 0.12);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace

void makeFrame(Output& out) {
    Surface s(kScreenW, kScreenH);
    carveFrame(s);
    bedButtons(s);
    plate(s);
    Image whole = s.opaque();
    for (int y = kTitleTop; y < kTitleTop + kTitleBand; ++y)
        for (int x = kTitleLeft; x < kTitleLeft + kTitleWidth; ++x)
            if ((whole.at(x, y) & 0xFFFFFF) != kPlate) throw std::runtime_error("title strip is not on the plate");

    Image tb(kScreenW, 2 * kBar);
    for (int y = 0; y < kBar; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            tb.at(x, y) = whole.at(x, y);
            tb.at(x, y + kBar) = whole.at(x, kScreenH - kBar + y);
        }
    out.bmp24("TopBottomBorder", tb, 800, 140);

    Image lr(2 * kBar, kScreenH - 2 * kBar);
    for (int y = 0; y < lr.h; ++y)
        for (int x = 0; x < kBar; ++x) {
            lr.at(x, y) = whole.at(x, y + kBar);
            lr.at(x + kBar, y) = whole.at(kScreenW - kBar + x, y + kBar);
        }
    out.bmp24("LeftRightBorder", lr, 140, 460);
}

// ---- titles ------------------------------------------------------------------
// The smallest a title is drawn; one that fits only smaller stops the build.
constexpr double kSmallestTitle = 7;

void makeTitles(Output& out) {
    // TRANSLATORS: page titles, in capitals, on a strip 86 pixels wide: a
    // long one is drawn smaller. Capitals with marks above them (É, Ü) are
    // drawn smaller to keep the mark on the strip; one below (Ç) does not fit.
    static const char* const kTitles[51] = {
        N_("BUY ME"), N_("AIRPLANE"), N_("ALPHABET"), N_("ANT"), N_("ART"), N_("BALL"), N_("BASKET"), N_("BEETLE"), N_("BELLS"), N_("BLOCKS"),
        N_("BONES"), N_("BUTTERFLY"), N_("CAKE"), N_("CANDLES"), N_("CANDY"), N_("CHRISTMAS"), N_("CLOCK"), N_("COLLIES"), N_("DESIGN"), N_("DISKS"),
        N_("DOGS"), N_("DUCK"), N_("EGG"), N_("FLOWERS"), N_("FOOTBALL"), N_("FROG"), N_("GUM"), N_("JACK-O-LANTERN"), N_("LADYBUG"), N_("LINES"),
        N_("MAILBOXES"), N_("MAP"), N_("NUMBERS"), N_("PAINT"), N_("PARROTS"), N_("PIG"), N_("PLANE"), N_("PTERODACTYL"), N_("PUMPKIN"), N_("SHARKS"),
        N_("SNOW"), N_("SPIDER"), N_("STAR"), N_("TANK"), N_("TIC-TAC-TOE"), N_("TOOLS"), N_("TREE"), N_("TRICERATOPS"), N_("UMBRELLA"), N_("WHALE"),
        N_("YARD")};
    const int w = kTitleWidth, band = kTitleBand;
    // Coverage only: the ink is laid over the plate color by hand below, so a
    // pixel with no ink is exactly the plate.
    Surface s(w, band * 51);
    cairo_t* cr = s.cr();
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 11);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    for (int i = 0; i < 51; ++i) {
        // letters spaced a little apart read better at this size; a long
        // title gives up the spacing first, then size, to fit the strip
        const std::string t = tr(kTitles[i]);
        // one letter at a time, each a whole UTF-8 character
        std::vector<std::string> letters;
        for (size_t k = 0; k < t.size();) {
            size_t n = 1;
            while (k + n < t.size() && (static_cast<unsigned char>(t[k + n]) & 0xC0) == 0x80) ++n;
            letters.push_back(t.substr(k, n));
            k += n;
        }
        double spacing = 0.8, size = 11, total = 0;
        std::vector<double> adv;
        auto measure = [&] {
            cairo_set_font_size(cr, size);
            adv.clear();
            total = 0;
            for (const std::string& letter : letters) {
                cairo_text_extents_t e;
                cairo_text_extents(cr, letter.c_str(), &e);
                adv.push_back(e.x_advance);
                total += e.x_advance + spacing;
            }
            total -= spacing;
        };
        for (;;) {
            measure();
            if (total <= w - 2 || size <= kSmallestTitle) break;
            if (spacing > 0) spacing = std::max(0.0, spacing - 0.4);
            else size -= 0.5;
        }
        // the ink stays on the strip, every row of it: a tail below the line
        // (Q) lifts the title a row, a mark above a capital (É, Ü) lowers it
        // a row, and what still does not fit is made smaller
        int baseline = 9;
        auto fitsAt = [&](int line) {
            cairo_text_extents_t e;
            cairo_text_extents(cr, t.c_str(), &e);
            return line + e.y_bearing >= 0 && line + e.y_bearing + e.height <= band;
        };
        auto placed = [&] {
            for (int line : {9, 10, 8})
                if (fitsAt(line)) {
                    baseline = line;
                    return true;
                }
            return false;
        };
        while (!placed() && size > kSmallestTitle) {
            size -= 0.5;
            measure();
        }
        const std::string where = "the title strip";
        if (total > w - 2) doesNotFit(where, t, total, w - 2);
        if (!placed()) {
            cairo_text_extents_t e;
            cairo_text_extents(cr, t.c_str(), &e);
            doesNotFit(where + " (its height)", t, e.height, band);
        }
        double x = std::round((w - total) / 2);
        for (size_t k = 0; k < letters.size(); ++k) {
            cairo_move_to(cr, std::round(x), band * i + baseline);
            cairo_show_text(cr, letters[k].c_str());
            x += adv[k] + spacing;
        }
    }
    Image cov = s.image();
    Image img(w, band * 51);
    Rgb plate = rgb(kPlate), ink = rgb(kInk);
    for (size_t i = 0; i < cov.px.size(); ++i) {
        double a = (cov.px[i] >> 24) / 255.0;
        img.px[i] = a == 0 ? (0xFF000000u | kPlate) : pack(mix(plate, ink, a));
    }
    out.bmp8("Titles", img, w, band * 51, {kPlate, kInk});
}

}  // namespace art
