/*
 * Turns finished drawings into resource files with a manifest, and supplies the wood, tile and
 * lettering routines that the drawings are made with. An Output keeps its manifest lines and the
 * English pixels in memory, so one object has to serve the whole run: English pictures first, then
 * the other languages, and writeManifest() last. The wood is computed from coordinates and a seed,
 * with no stored state, so equal arguments give equal pixels. Words come from one catalog shared
 * by the whole program, which useCatalog() replaces and tr() reads. A wrong size, a missing
 * translation or a word too wide for its box throws, which ends the run unless a caller catches
 * it.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools/artgen/art.h"

namespace art {

// ---- output ----------------------------------------------------------------
std::string Output::fileName(const std::string& name) {
    // A name such as "#101" becomes the file name "res101", while the manifest line keeps the "#".
    // A language suffix is already part of the name here, so "#101.de" gives "res101.de".
    if (!name.empty() && name[0] == '#') return "res" + name.substr(1);
    return name;
}

void Output::check(const std::string& name, const Image& img, int w, int h) const {
    if (img.w != w || img.h != h)
        throw std::runtime_error(name + ": drawn at " + std::to_string(img.w) + "x" + std::to_string(img.h) +
                                 ", wanted " + std::to_string(w) + "x" + std::to_string(h));
}

// The English pass fills english_, and later passes compare against it. A picture with no English
// one on record is written under its language name. An empty result tells the caller to write
// neither the file nor a manifest line.
std::string Output::named(const std::string& name, const Image& img) {
    if (lang_.empty()) {
        english_[name] = img.px;
        return name;
    }
    auto english = english_.find(name);
    if (english != english_.end() && english->second == img.px) return {};
    return name + "." + lang_;
}

void Output::bmp24(const std::string& given, const Image& img, int w, int h) {
    // Checked before named(), so a picture of the wrong size is never remembered as the English
    // one.
    check(given, img, w, h);
    const std::string name = named(given, img);
    if (name.empty()) return;
    std::string file = fileName(name) + ".bmp";
    hbtools::writeBmp24(gen_ + "/" + file, img);
    lines_.push_back("BITMAP " + name + " " + file);
}

void Output::bmp8(const std::string& given, const Image& img, int w, int h, std::vector<uint32_t> exact) {
    // The comparison in named() uses the pixels as drawn, before writeBmp8() gets them.
    check(given, img, w, h);
    const std::string name = named(given, img);
    if (name.empty()) return;
    std::string file = fileName(name) + ".bmp";
    hbtools::writeBmp8(gen_ + "/" + file, img, std::move(exact));
    lines_.push_back("BITMAP " + name + " " + file);
}

// Cursors and icons bypass named(), so the language set has no effect on them: a second call with
// the same name writes the same path again and adds a second manifest line.
void Output::cursor(const std::string& name, const Image& img, int hotX, int hotY) {
    check(name, img, 32, 32);
    std::string file = name + ".cur";
    // The 2 is the type in the directory's header that marks a cursor; icon() passes 1.
    hbtools::writeIconDir(gen_ + "/" + file, 2, {img}, hotX, hotY);
    lines_.push_back("CURSOR " + name + " " + file);
}

void Output::icon(const std::string& name, const std::vector<Image>& images) {
    std::string file = name + ".ico";
    hbtools::writeIconDir(gen_ + "/" + file, 1, images);
    lines_.push_back("ICON " + name + " " + file);
}

// Lists only what has been written so far, in the order of writing, so it belongs after the last
// picture.
void Output::writeManifest() const {
    std::string text = "# Written by hb_artgen: TYPE NAME PATH, paths relative to this file.\n";
    for (auto& l : lines_) text += l + "\n";
    hbtools::ByteWriter o;
    o.bytes(text.data(), text.size());
    o.save(gen_ + "/art.manifest");
}

// ---- colors ----------------------------------------------------------------
Rgb rgb(uint32_t c) { return {((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0}; }
uint32_t pack(Rgb c) {
    // Without the clamp a channel above 1 would spill into the bits of its neighbour. Values are
    // rounded, not cut: 0.5 gives 127.5, stored as 128.
    auto q = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return 0xFF000000u | (q(c.r) << 16) | (q(c.g) << 8) | q(c.b);
}
Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
// rgb() ignores the top byte of `c`, so opacity comes from `alpha` alone.
void setColor(cairo_t* cr, uint32_t c, double alpha) {
    Rgb v = rgb(c);
    cairo_set_source_rgba(cr, v.r, v.g, v.b, alpha);
}

// ---- wood ------------------------------------------------------------------
namespace {
// A repeatable pseudo-random value from 0 to 1, both included, for a grid point. The arithmetic is
// unsigned so that overflow and negative coordinates wrap in a defined way.
double hash(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / double(0xFFFFFF);
}
double noise(double x, double y, int seed) {
    // floor, not a plain cast, keeps fx and fy in 0..1 for negative coordinates too; a cast would
    // round those towards zero and break the pattern at the axes.
    int xi = int(std::floor(x)), yi = int(std::floor(y));
    double fx = x - xi, fy = y - yi;
    // Eases the blend so that its slope is zero at the grid points and no creases show there: 0.25
    // becomes 0.15625, 0.5 stays 0.5.
    auto s = [](double t) { return t * t * (3 - 2 * t); };
    double a = hash(xi, yi, seed), b = hash(xi + 1, yi, seed), c = hash(xi, yi + 1, seed), d = hash(xi + 1, yi + 1, seed);
    double u = s(fx), v = s(fy);
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}
// Sums four layers of noise, each about twice as fine and half as strong as the one before. The
// weights add up to 0.9375, so the result stays within 0 and 0.9375.
double fbm(double x, double y, int seed) {
    double sum = 0, amp = 0.5;
    for (int i = 0; i < 4; ++i) { sum += amp * noise(x, y, seed + i * 17); x *= 2.03; y *= 2.03; amp *= 0.5; }
    return sum;
}
}  // namespace

Rgb woodAt(Wood kind, double x, double y, bool alongX, int seed) {
    if (!alongX) std::swap(x, y);
    // x runs along the grain, y across it
    double warp = 5.0 * fbm(x * 0.006, y * 0.02, seed) + 1.2 * fbm(x * 0.03, y * 0.08, seed + 5);
    // Across the grain the rings repeat about every 17.5 pixels (2 pi / 0.36); the warp shifts
    // them so that they wander instead of running straight.
    double t = y * 0.36 + warp * 3.0;
    double ring = 0.5 + 0.5 * std::sin(t);
    // Cubing leaves the peaks at 1 but pulls the middle down, 0.5 to 0.125, which makes narrow
    // dark rings between wide light bands.
    ring = std::pow(ring, 3.0);
    double fiber = noise(x * 0.08, y * 1.3, seed + 99);
    double blotch = fbm(x * 0.01, y * 0.03, seed + 41);
    Rgb light, dark;
    if (kind == Wood::Frame) { light = rgb(0xD9A05A); dark = rgb(0x9A5E2C); }
    else { light = rgb(0xF1D29C); dark = rgb(0xC9975A); }
    // The blotch term is centred on 0.5 and can take k down to -0.175, hence the clamp below.
    double k = 0.55 * ring + 0.22 * fiber + 0.35 * (blotch - 0.5);
    return mix(light, dark, std::clamp(k, 0.0, 1.0));
}

void paintWood(Surface& s, int x0, int y0, int w, int h, Wood kind, bool alongX, int seed) {
    // Pixels are written past cairo here, so pending drawing must be flushed first and the surface
    // marked dirty afterwards, or cairo may work from stale contents.
    cairo_surface_flush(s.surface());
    unsigned char* data = cairo_image_surface_get_data(s.surface());
    const int stride = cairo_image_surface_get_stride(s.surface());
    // The area is cut off at the right and bottom edges only; x0 and y0 must not be negative.
    for (int y = y0; y < y0 + h && y < s.h(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        // The wood is sampled at surface coordinates, not relative to x0 and y0, so neighbouring
        // areas with the same kind, direction and seed join without a seam.
        for (int x = x0; x < x0 + w && x < s.w(); ++x) row[x] = pack(woodAt(kind, x, y, alongX, seed));
    }
    cairo_surface_mark_dirty(s.surface());
}

// ---- shapes and text ---------------------------------------------------------
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Starts afresh, so that no line is drawn from an earlier current point to the first arc.
    // cairo joins the four arcs with the straight sides itself.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void woodTile(Surface& s, int w, int h, bool pressed, int seed, double radius, const Image* backdrop) {
    cairo_t* cr = s.cr();
    if (backdrop) {
        // the picture the button sits on shows in its corners
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Rgb c = rgb(backdrop->at(x, y));
                cairo_set_source_rgb(cr, c.r, c.g, c.b);
                cairo_rectangle(cr, x, y, 1, 1);
                cairo_fill(cr);
            }
        // and a soft shadow below and right, as everything casts
        roundedRect(cr, 1.5, 2.5, w - 2, h - 2, radius);
        cairo_set_source_rgba(cr, 0.12, 0.06, 0.01, pressed ? 0.18 : 0.35);
        cairo_fill(cr);
    } else {
        setColor(cr, kRecess);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
    }

    // paintWood() ignores cairo's clip, so the wood goes on a surface of its own and is then
    // painted through the rounded clip. The grain follows the longer side.
    Surface wood(w, h);
    paintWood(wood, 0, 0, w, h, Wood::Maple, w >= h, seed);
    cairo_save(cr);
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, radius);
    cairo_clip(cr);
    cairo_set_source_surface(cr, wood.surface(), 0, 0);
    cairo_paint(cr);
    if (pressed) {
        // sunk into the frame: darker, lit from below, shadow along the top and left
        cairo_set_source_rgba(cr, 0.20, 0.10, 0.03, 0.28);
        cairo_paint(cr);
        for (int i = 0; i < 5; ++i) {
            // The shadow fades inwards over five pixels, from 0.42 at the edge to 0.084.
            double a = 0.42 * (1.0 - i / 5.0);
            cairo_set_source_rgba(cr, 0.12, 0.06, 0.02, a);
            cairo_rectangle(cr, 0, i, w, 1);
            cairo_rectangle(cr, i, i + 1, 1, h);
            cairo_fill(cr);
        }
        cairo_set_source_rgba(cr, 1, 0.95, 0.8, 0.25);
        cairo_rectangle(cr, 0, h - 2, w, 2);
        cairo_fill(cr);
    } else {
        // raised: a soft light along the top and left, a shade along the bottom and right
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.92, 0.35);
        cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 0.9, 0.0);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.25, 0.12, 0.02, 0.30);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        // The context holds its own reference to the pattern, so this gives up only the one from
        // its creation.
        cairo_pattern_destroy(g);
        cairo_set_line_width(cr, 2);
        roundedRect(cr, 1.5, 1.5, w - 3, h - 3, radius - 1);
        cairo_set_source_rgba(cr, 1, 0.97, 0.88, 0.55);
        cairo_stroke(cr);
        cairo_move_to(cr, radius, h - 1.5);
        cairo_line_to(cr, w - radius, h - 1.5);
        cairo_set_source_rgba(cr, 0.3, 0.15, 0.03, 0.45);
        cairo_stroke(cr);
    }
    // Lifts the clip, which would otherwise cut off the outer half of the outline stroked next.
    cairo_restore(cr);
    roundedRect(cr, 0.5, 0.5, w - 1, h - 1, radius);
    setColor(cr, 0x5A3518, 0.9);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void label(cairo_t* cr, const std::string& text, double cx, double y, double size, uint32_t color, const char* face,
           double halo) {
    cairo_save(cr);
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Starts on a whole pixel: centre 100 and advance 33 give 83.5, rounded to 84. labelInk()
    // allows for this shift.
    cairo_move_to(cr, std::round(cx - e.x_advance / 2), y);
    // a pale halo keeps the letters readable on the grain
    cairo_text_path(cr, text.c_str());
    cairo_set_line_width(cr, 2.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 1, 0.96, 0.86, halo);
    // Keeps the path for the fill, which then covers the inner half of the stroke; 1.25 pixels of
    // halo remain outside the letters. labelInk() counts on that width, so change both together.
    cairo_stroke_preserve(cr);
    setColor(cr, color);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---- words -------------------------------------------------------------------
namespace {

std::map<std::string, std::string> catalog;
// Empty means English. useCatalog() sets it last, so after a failed load tr() goes on returning
// the English words.
std::string catalogLanguage;

// Copies the bytes because `at` need not be aligned, and swaps them when the catalog was written
// in the other byte order.
uint32_t word32(const std::string& bytes, size_t at, bool swap) {
    if (at + 4 > bytes.size()) throw std::runtime_error("catalog cut short");
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return swap ? __builtin_bswap32(v) : v;
}

// Each table entry is 8 bytes, length then offset: entry 3 is read at table + 24 and table + 28.
// The sum is widened to size_t so that it cannot wrap at 32 bits where size_t is wider.
std::string piece(const std::string& bytes, size_t table, uint32_t i, bool swap) {
    const uint32_t length = word32(bytes, table + 8 * size_t(i), swap);
    const uint32_t offset = word32(bytes, table + 8 * size_t(i) + 4, swap);
    if (size_t(offset) + length > bytes.size()) throw std::runtime_error("catalog entry out of the file");
    return bytes.substr(offset, length);
}

}  // namespace

void useCatalog(const std::string& moFile) {
    catalog.clear();
    catalogLanguage.clear();
    if (moFile.empty()) return;
    std::ifstream in(moFile, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + moFile);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // GNU .mo: magic, revision, count, the originals' table, the translations' table.
    const uint32_t magic = word32(bytes, 0, false);
    const bool swap = magic == 0xde120495u;
    if (magic != 0x950412deu && !swap) throw std::runtime_error(moFile + " is not a compiled catalog");
    const uint32_t count = word32(bytes, 8, swap);
    const size_t originals = word32(bytes, 12, swap), translations = word32(bytes, 16, swap);
    for (uint32_t i = 0; i < count; ++i)
        catalog[piece(bytes, originals, i, swap)] = piece(bytes, translations, i, swap);
    // The entry with the empty original is the catalog's header. If it is absent, the lookup adds
    // an empty one and the search below throws.
    const std::string& header = catalog[""];
    const size_t at = header.find("Language: ");
    if (at == std::string::npos) throw std::runtime_error(moFile + " names no language");
    // Skips the 10 characters of the key and stops at the line's end, so "Language: de" gives
    // "de".
    catalogLanguage = header.substr(at + 10, header.find('\n', at) - at - 10);
}

std::string tr(const std::string& english, const char* context) {
    if (catalogLanguage.empty()) return english;
    // a word with a context is kept under "<context>\x04<word>"
    auto found = catalog.find(context ? std::string(context) + '\x04' + english : english);
    // An empty translation counts as missing, so an untranslated word stops the run instead of
    // being drawn blank or in English.
    if (found == catalog.end() || found->second.empty())
        throw std::runtime_error("\"" + english + "\" has no translation in " + catalogLanguage);
    return found->second;
}

const std::string& drawingLanguage() { return catalogLanguage; }

void doesNotFit(const std::string& where, const std::string& word, double need, double room) {
    char figures[96];
    std::snprintf(figures, sizeof figures, ": needs %.1f pixels, the box gives %.1f", need, room);
    throw std::runtime_error("\"" + word + "\" (" + (catalogLanguage.empty() ? "en" : catalogLanguage) +
                             ") does not fit " + where + figures);
}

Ink labelInk(cairo_t* cr, const std::string& text, double size, const char* face, bool withHalo) {
    cairo_save(cr);
    cairo_select_font_face(cr, face, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_restore(cr);
    // label() starts the word at the centre less half its advance, rounded,
    // and strokes a halo 2.5 wide round the letters
    const double start = -e.x_advance / 2, halo = withHalo ? 1.25 : 0;
    // All four are distances outward from the centre or the baseline. The extra 0.5 sideways
    // covers label()'s rounding. With advance 40, bearing 2 and width 35 the start is -20, so with
    // the halo left is 19.75 and right 18.75.
    return {-(start + e.x_bearing) + halo + 0.5, start + e.x_bearing + e.width + halo + 0.5, -e.y_bearing + halo,
            e.y_bearing + e.height + halo};
}

double fitLabel(cairo_t* cr, const std::string& where, const std::string& text, double size, double room,
                double smallest, const char* face) {
    for (double s = size;; s -= 0.5) {
        const Ink ink = labelInk(cr, text, s, face);
        // The label stays centred, so the wider side counts twice: 19.75 and 18.75 need 39.5, not
        // 38.5.
        const double need = 2 * std::max(ink.left, ink.right);
        if (need <= room) return s;
        // Gives up before a step would pass below `smallest`: from 14 with 12.6 allowed, 14, 13.5
        // and 13 are tried. The first size is tried in any case.
        if (s - 0.5 < smallest) doesNotFit(where, text, need, room);
    }
}

}  // namespace art
