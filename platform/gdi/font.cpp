/*
 * Turns a logical font into a sized face whose glyphs are rendered on demand. Realize reduces the
 * LOGFONTA to a family, weight and slant, lets fontconfig pick a font file for them, and returns a
 * face already cached for that file and those settings or opens the file with FreeType. Size and
 * metrics are settled when the face is constructed; GlyphFor then renders a character on its first
 * use and keeps the result. Where the chosen file lacks the requested bold or italic, its outlines
 * are thickened or slanted during rendering.
 */
#include "gdi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cmath>
#include <map>
#include <sstream>

#include "hb_text.h"

namespace hb::gdi {
namespace {

// FreeType is started once, on the first call. A failed start is remembered as null, and Realize
// then returns no face.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return library;
}

// What a face name and the LOGFONTA fields ask fontconfig for. A face name
// may carry its style ("arial bold"), which is asked for as family plus style.
struct Request {
  std::string family;
  int weight = FW_NORMAL;
  bool italic = false;
};

Request RequestFor(const LOGFONTA& lf) {
  Request r;
  // Zero or a negative weight means no preference and becomes normal; other values are held to
  // OpenType's range of 1 to 1000, which FcWeightFromOpenType expects.
  r.weight = lf.lfWeight > 0 ? int(std::clamp(lf.lfWeight, LONG(1), LONG(1000))) : FW_NORMAL;
  r.italic = lf.lfItalic != 0;
  // The name may fill its array without a terminator, so its length is bounded by LF_FACESIZE.
  std::istringstream words(std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)));
  std::vector<std::string> family;
  for (std::string w; words >> w;) family.push_back(w);
  // A weight of 0 marks a word that is taken off the name but leaves the requested weight alone.
  static const std::map<std::string, int> kWeights = {
      {"thin", FW_THIN},       {"extralight", FW_EXTRALIGHT}, {"light", FW_LIGHT},
      {"regular", 0},          {"normal", 0},                 {"medium", FW_MEDIUM},
      {"semibold", FW_SEMIBOLD}, {"demibold", FW_DEMIBOLD},   {"bold", FW_BOLD},
      {"extrabold", FW_EXTRABOLD}, {"heavy", FW_HEAVY},       {"black", FW_BLACK}};
  // Style words are peeled off the end until another word is met. "Arial Bold Italic" with weight
  // 400 becomes family "Arial", weight 700, italic. The last remaining word stays, so a family
  // called just "Black" keeps its name.
  while (family.size() > 1) {
    std::string w = family.back();
    std::transform(w.begin(), w.end(), w.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (w == "italic" || w == "oblique") {
      r.italic = true;
    } else if (auto it = kWeights.find(w); it != kWeights.end()) {
      if (it->second) r.weight = std::max(r.weight, it->second);
    } else {
      break;
    }
    family.pop_back();
  }
  for (size_t i = 0; i < family.size(); ++i) r.family += (i ? " " : "") + family[i];
  if (r.family.empty()) {
    // Without a face name the low two bits give the pitch and the high four the family kind, which
    // choose a generic fontconfig family.
    const int pitch = lf.lfPitchAndFamily & 3, kind = lf.lfPitchAndFamily & 0xF0;
    r.family = pitch == FIXED_PITCH || kind == FF_MODERN ? "monospace" : kind == FF_ROMAN ? "serif" : "sans-serif";
  }
  return r;
}

// What fontconfig chose. The two flags describe the file itself, so the face can tell which
// requested styles it still has to synthesize.
struct Match {
  std::string file, family;
  int index = 0;
  bool boldFace = false, italicFace = false;
};

bool FindFace(const Request& r, Match& m) {
  static bool ready = FcInit();
  if (!ready) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(r.family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(r.weight));
  FcPatternAddInteger(pattern, FC_SLANT, r.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // FcFontMatch expects both substitutions to have been applied; they bring in configured aliases
  // and default values, so a family that is not installed can still lead to a near match.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!found) return false;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    // The string belongs to `found`, so it is copied before that pattern is destroyed.
    m.file = reinterpret_cast<const char*>(file);
    if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch) {
      m.family = reinterpret_cast<const char*>(family);
    }
    FcPatternGetInteger(found, FC_INDEX, 0, &m.index);
    FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &slant);
    // Demibold is fontconfig's counterpart of FW_SEMIBOLD, the threshold the constructor applies
    // to the request, so both sides agree on what counts as bold.
    m.boldFace = weight >= FC_WEIGHT_DEMIBOLD;
    m.italicFace = slant != FC_SLANT_ROMAN;
  }
  FcPatternDestroy(found);
  return ok;
}

// Owns its FT_Face from construction on and releases it in the destructor. The FreeType library is
// not shut down in between, as the face depends on it.
class FreeTypeFace : public FontFace {
 public:
  FreeTypeFace(FT_Face face, const Match& match, const LOGFONTA& lf, const Request& request)
      : face_(face) {
    family_ = match.family;
    emboldenFace_ = request.weight >= FW_SEMIBOLD && !match.boldFace;
    slantFace_ = request.italic && !match.italicFace;
    mono_ = lf.lfQuality == NONANTIALIASED_QUALITY;
    SetSize(lf, request);
  }
  ~FreeTypeFace() override { FT_Done_Face(face_); }

  const Glyph& GlyphFor(unsigned char c) override {
    Glyph& g = glyphs_[c];
    if (!loaded_[c]) {
      // Set before rendering, so a character that fails is not tried again; its glyph stays empty
      // with a zero advance if it could not be loaded.
      loaded_[c] = true;
      Render(hb::UnicodeOf1252(c, c), g);  // as Windows converts it
    }
    return g;
  }

 private:
  // GDI's height rule: negative is the em height in pixels, positive the cell
  // height (ascent + descent), zero a default cell.
  void SetSize(const LOGFONTA& lf, const Request& request) {
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const TT_HoriHeader* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
    const double upem = face_->units_per_EM ? face_->units_per_EM : 2048;
    double ascent = face_->ascender, descent = -face_->descender;
    // The OS/2 Windows ascent and descent take precedence when present, as GDI sizes by them;
    // otherwise FreeType's own values stand, with the descender negated to count downwards.
    if (os2 && os2->usWinAscent + os2->usWinDescent > 0) ascent = os2->usWinAscent, descent = os2->usWinDescent;
    const int cell = lf.lfHeight > 0 ? int(lf.lfHeight) : lf.lfHeight == 0 ? 16 : 0;
    // With 1000 units per em, ascent 900 and descent 300, lfHeight 16 gives an em of 16 * 1000 /
    // 1200 = 13.33 pixels, while lfHeight -16 gives exactly 16.
    const double em = cell ? cell * upem / (ascent + descent) : -double(lf.lfHeight);
    // The size is in 26.6 fixed point; at 72 dpi one point is one pixel.
    FT_Set_Char_Size(face_, 0, FT_F26Dot6(std::lround(em * 64)), 72, 72);
    const double scale = em / upem;

    TEXTMETRICA& tm = metrics_;
    tm.tmAscent = LONG(std::lround(ascent * scale));
    // For a cell height the descent is the remainder, so rounding cannot make tmHeight differ from
    // the height asked for.
    tm.tmDescent = cell ? LONG(cell - tm.tmAscent) : LONG(std::lround(descent * scale));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0L, long(tm.tmHeight - std::lround(em)));
    if (hhea) {
      // Only the part of the line gap that the Windows ascent and descent do not already cover
      // counts: a gap of 100 with 1200 against hhea's 1150 leaves 50 units.
      const double gap = hhea->Line_Gap - ((ascent + descent) - (hhea->Ascender - hhea->Descender));
      tm.tmExternalLeading = std::max(0L, std::lround(gap * scale));
    }
    tm.tmAveCharWidth = os2 ? LONG(std::lround(os2->xAvgCharWidth * scale)) : LONG(std::lround(em / 2));
    tm.tmMaxCharWidth = LONG(std::lround((face_->bbox.xMax - face_->bbox.xMin) * scale));
    tm.tmWeight = request.weight;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x1E;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = request.italic;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    const bool fixed = FT_IS_FIXED_WIDTH(face_);
    // TMPF_FIXED_PITCH set means variable pitch.
    tm.tmPitchAndFamily = BYTE(TMPF_VECTOR | TMPF_TRUETYPE | (fixed ? 0 : TMPF_FIXED_PITCH) |
                               (lf.lfPitchAndFamily & 0xF0 ? lf.lfPitchAndFamily & 0xF0 : fixed ? FF_MODERN : FF_SWISS));
    tm.tmCharSet = ANSI_CHARSET;

    underlineThickness = std::max(1, int(std::lround(face_->underline_thickness * scale)));
    // FreeType gives positions below the baseline as negative, FontFace as positive, hence the
    // sign change. At least one pixel keeps the bar off the baseline.
    underlineOffset = std::max(1, int(std::lround(-face_->underline_position * scale)));
    strikeOffset = os2 ? -int(std::lround(os2->yStrikeoutPosition * scale)) : -int(tm.tmAscent / 3);
    // One 24th of the em in 26.6 units: an em of 48 pixels gives 128, which is 2 pixels.
    emboldenStrength_ = FT_Pos(std::lround(em * 64 / 24));
  }

  void Render(uint32_t codePoint, Glyph& g) {
    // Embedded bitmaps are refused because slanting and thickening work only on outlines.
    const FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
    if (FT_Load_Char(face_, codePoint, flags) != 0) return;
    FT_GlyphSlot slot = face_->glyph;
    int extraAdvance = 0;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (slantFace_) {
        // 0x366A in 16.16 fixed point is about 0.21, so a point 10 pixels above the baseline moves
        // about 2 pixels right.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
        FT_Outline_Transform(&slot->outline, &shear);
      }
      if (emboldenFace_) {
        // Only the horizontal direction is thickened, so the glyph does not outgrow its line; the
        // advance widens by the same amount, rounded.
        FT_Outline_EmboldenXY(&slot->outline, emboldenStrength_, 0);
        extraAdvance = int((emboldenStrength_ + 32) >> 6);
      }
    }
    // Adding 32 rounds 26.6 to the nearest pixel: 7.5 pixels is 480, which becomes 8. The advance
    // is stored before rendering, so a glyph that fails to render still moves the pen.
    g.advance = int((slot->advance.x + 32) >> 6) + extraAdvance;
    if (FT_Render_Glyph(slot, mono_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& b = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(b.width);
    g.height = int(b.rows);
    g.coverage.assign(size_t(g.width) * size_t(g.height), 0);
    for (int y = 0; y < g.height; ++y) {
      // FreeType's rows are stepped by its own pitch, while `coverage` is packed at `width` bytes
      // a row.
      const unsigned char* row = b.buffer + std::ptrdiff_t(y) * b.pitch;
      for (int x = 0; x < g.width; ++x) {
        // Monochrome rows hold eight pixels a byte, leftmost in the high bit: x = 10 reads bit 5
        // of row[1]. Both formats end up as 0..255 coverage.
        g.coverage[size_t(y) * size_t(g.width) + size_t(x)] =
            b.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
      }
    }
  }

  FT_Face face_;
  bool emboldenFace_ = false, slantFace_ = false, mono_ = false;
  FT_Pos emboldenStrength_ = 0;
  Glyph glyphs_[256];
  bool loaded_[256] = {};
};

}  // namespace

std::shared_ptr<FontFace> FontFace::Realize(const LOGFONTA& lf) {
  const Request request = RequestFor(lf);
  Match match;
  if (!Library() || !FindFace(request, match)) return nullptr;
  std::ostringstream key;
  // The key names the matched file rather than the requested face, so different names that lead to
  // one file share it. A new setting that affects metrics or rendering has to be added here, or
  // faces that differ in it would be mixed up.
  key << match.file << '|' << match.index << '|' << lf.lfHeight << '|' << request.weight << '|' << request.italic
      << '|' << int(lf.lfUnderline) << int(lf.lfStrikeOut) << '|' << (lf.lfQuality == NONANTIALIASED_QUALITY)
      << '|' << int(lf.lfPitchAndFamily);
  // The cache holds a reference of its own, so a realized face outlives the fonts that use it.
  static std::map<std::string, std::shared_ptr<FontFace>> cache;
  auto it = cache.find(key.str());
  if (it != cache.end()) return it->second;
  FT_Face face = nullptr;
  if (FT_New_Face(Library(), match.file.c_str(), match.index, &face) != 0) return nullptr;
  auto realized = std::make_shared<FreeTypeFace>(face, match, lf, request);
  cache[key.str()] = realized;
  return realized;
}

}  // namespace hb::gdi
