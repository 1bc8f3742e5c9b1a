// Shared pieces of the art generator: where things go, the manifest being
// written, the wood everything is carved from, and the drawing helpers.
#pragma once

#include <cairo.h>

#include <map>
#include <string>
#include <vector>

#include "tools/common/bmp.h"
#include "tools/common/raster.h"

namespace art {

using hbtools::Image;
using hbtools::Surface;

// Every resource written goes through here so the manifest always matches the files.
class Output {
public:
    Output(std::string resourcesDir, std::string genDir) : res_(std::move(resourcesDir)), gen_(std::move(genDir)) {}
    // From here on the pictures are drawn in `lang` ("" for English): each
    // is written as "<name>.<lang>", and left out where it came out the
    // same as the English one (a picture without words, a word the same in
    // both), which then stands for it.
    void setLanguage(const std::string& lang) { lang_ = lang; }
    std::string svg(const std::string& name) const { return res_ + "/art/" + name; }
    std::string artDir() const { return res_ + "/art"; }
    void bmp24(const std::string& name, const Image& img, int w, int h);
    void bmp8(const std::string& name, const Image& img, int w, int h, std::vector<uint32_t> exact = {});
    void cursor(const std::string& name, const Image& img, int hotX, int hotY);
    void icon(const std::string& name, const std::vector<Image>& images);
    void writeManifest() const;
    const std::string& genDir() const { return gen_; }

private:
    static std::string fileName(const std::string& name);
    // The name to write `img` under, or "" to leave it out.
    std::string named(const std::string& name, const Image& img);
    void check(const std::string& name, const Image& img, int w, int h) const;
    std::string res_, gen_;
    std::vector<std::string> lines_;
    std::string lang_;
    std::map<std::string, std::vector<uint32_t>> english_;
};

// ---- words -------------------------------------------------------------------
// Marks an English word for the catalogs (xgettext's keyword); tr() gives it
// in the language being drawn.
#define N_(english) english
#define NC_(context, english) english
// Reads the compiled catalog (a .mo file) the words are drawn from next; an
// empty path: English.
void useCatalog(const std::string& moFile);
// `context`: the catalog's msgctxt, where one word has two translations.
std::string tr(const std::string& english, const char* context = nullptr);
const std::string& drawingLanguage();
// Every word drawn is measured against its box; one that does not fit at the
// smallest size allowed stops the build, naming the word, the language and
// the box.
[[noreturn]] void doesNotFit(const std::string& where, const std::string& word, double need, double room);

// ---- the title strip ----------------------------------------------------------
// Where the page's title band is copied on the bottom bar's plate, as the
// program's ui/page_title.h has it: between the Up button and the Undo button.
inline constexpr int kTitleLeft = 330, kTitleTop = 561, kTitleWidth = 86, kTitleBand = 10;

// ---- colors --------------------------------------------------------------
inline constexpr uint32_t kRecess = 0x3B2413;   // the dark bed a button sits in
inline constexpr uint32_t kRule = 0x24150A;     // the line next to the page
inline constexpr uint32_t kPlate = 0xF8EDCF;    // the title plate (titles match it exactly)
inline constexpr uint32_t kInk = 0x3A210E;      // dark brown lettering

struct Rgb { double r, g, b; };
Rgb rgb(uint32_t c);
uint32_t pack(Rgb c);
Rgb mix(Rgb a, Rgb b, double t);
void setColor(cairo_t* cr, uint32_t c, double alpha = 1.0);

// ---- wood ----------------------------------------------------------------
enum class Wood { Frame, Maple };
// Wood color at a point; the grain runs along x when `alongX`, else along y.
Rgb woodAt(Wood kind, double x, double y, bool alongX, int seed);
// Fills a w x h area of the surface at (x0, y0) with wood.
void paintWood(Surface& s, int x0, int y0, int w, int h, Wood kind, bool alongX, int seed);

// ---- shapes and text -------------------------------------------------------
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A wooden tile of w x h: raised, or sunk when `pressed`. Its corners show
// `backdrop` (w x h, what lies under the button) or else the recess color.
void woodTile(Surface& s, int w, int h, bool pressed, int seed, double radius = 8.0,
              const Image* backdrop = nullptr);
// Label text centred on (cx, baseline y).
// `halo` is the strength of the pale rim that lifts the letters off the grain.
void label(cairo_t* cr, const std::string& text, double cx, double y, double size, uint32_t color,
           const char* face = "Comic Neue", double halo = 0.55);
// The ink of a label as label() draws it, left of and right of its centre,
// above and below its baseline: the letters, and with `halo` their pale rim.
struct Ink { double left, right, top, bottom; };
Ink labelInk(cairo_t* cr, const std::string& text, double size, const char* face = "Comic Neue", bool halo = true);
// The largest size, from `size` down in half pixels to `smallest`, at which
// the label's ink with its halo spans no more than `room` pixels; a word
// that does not fit even at `smallest` stops the build.
double fitLabel(cairo_t* cr, const std::string& where, const std::string& text, double size, double room,
                double smallest, const char* face = "Comic Neue");

// ---- the parts -------------------------------------------------------------
void makeFrame(Output& out);
void makeTitles(Output& out);
void makeFaces(Output& out);
// The wooden panel of the intro and of every dialog, 360 x 360.
Image panelImage(const Output& out);
// The ending picture, 800 x 600.
Image endingImage(const Output& out);
void makePalette(Output& out);
void makeScreens(Output& out);
void makeCursorAndIcon(Output& out);

// ---- the icon ----------------------------------------------------------------
// The berry every icon of the program is drawn from, and its bolder twin for
// the sizes at which fine strokes blur.
inline constexpr const char* kIconSvg = "berry.svg";
inline constexpr const char* kSmallIconSvg = "berry_small.svg";
inline constexpr int kSmallIconLargest = 24;
// Draws the berry to fill the square surface, from the art folder `artDir`.
void drawIcon(Surface& s, const std::string& artDir);
// The square sizes a desktop entry is given.
const std::vector<int>& desktopIconSizes();
// OUT_DIR/hicolor/<N>x<N>/apps/hueberry.png for each size, and the scalable SVG.
void writeDesktopIcons(const std::string& resourcesDir, const std::string& outDir);

}  // namespace art
