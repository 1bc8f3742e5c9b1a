#include "controls/system_fonts.h"

namespace hb::controls {
namespace {

HFONT MakeFont(int height, int weight) {
  // A negative height asks for the character height, so that the letters
  // themselves are that many pixels tall whatever the face's leading.
  return CreateFontA(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, "Liberation Sans");
}

}  // namespace

HFONT GetSystemFont(SystemFont which) {
  static HFONT fonts[3] = {};
  HFONT& font = fonts[int(which)];
  // A test process may tear the GDI objects down between runs; make the font
  // again rather than hand out a stale handle.
  if (!font || GetObjectType(font) != OBJ_FONT) {
    switch (which) {
      case SystemFont::Control: font = MakeFont(13, FW_NORMAL); break;
      case SystemFont::Message: font = MakeFont(15, FW_NORMAL); break;
      case SystemFont::Caption: font = MakeFont(14, FW_BOLD); break;
    }
  }
  return font;
}

}  // namespace hb::controls
