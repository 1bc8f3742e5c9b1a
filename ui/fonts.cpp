/*
 * Makes Arial fonts through GDI in a fixed list of point sizes. Each FontSet creates one SizedFont
 * per slot, taking its height from the point table, and the destructors free what was made. The
 * table and the slot sizes are compile-time constants, so they are ready when the two global sets
 * are constructed.
 */
#include "ui/fonts.h"

#include <new>

namespace {

constexpr int32_t HeightFor(int points) {
  // -(p * 96 / 72) to the nearest integer; p * 4 / 3 never falls on a half.
  return -((points * 96 + 36) / 72);
}

}  // namespace

const int32_t PointHeights[73] = {
#define H(p) HeightFor(p)
    H(0),  H(1),  H(2),  H(3),  H(4),  H(5),  H(6),  H(7),  H(8),  H(9),  H(10), H(11), H(12),
    H(13), H(14), H(15), H(16), H(17), H(18), H(19), H(20), H(21), H(22), H(23), H(24), H(25),
    H(26), H(27), H(28), H(29), H(30), H(31), H(32), H(33), H(34), H(35), H(36), H(37), H(38),
    H(39), H(40), H(41), H(42), H(43), H(44), H(45), H(46), H(47), H(48), H(49), H(50), H(51),
    H(52), H(53), H(54), H(55), H(56), H(57), H(58), H(59), H(60), H(61), H(62), H(63), H(64),
    H(65), H(66), H(67), H(68), H(69), H(70), H(71), H(72),
#undef H
};

const int FontSlotPoints[FONT_SLOTS] = {8, 10, 11, 12, 18, 24, 36};

SizedFont::SizedFont(const int32_t (&heights)[73], int points, const char* face) : rgHeights(heights) {
  hFont = CreateFontA(rgHeights[points], 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, face);
}

SizedFont::~SizedFont() {
  if (hFont) DeleteObject(hFont);
  hFont = nullptr;
}

FontSet::FontSet(const char* face) : pszFace(face) {
  // A failed allocation leaves a null slot, which Font answers with null.
  for (int i = 0; i < FONT_SLOTS; ++i)
    rgFonts[i] = new (std::nothrow) SizedFont(PointHeights, FontSlotPoints[i], pszFace);
}

FontSet::~FontSet() {
  for (SizedFont*& font : rgFonts) {
    delete font;
    font = nullptr;
  }
}

HFONT FontSet::Font(int slot) const {
  if (slot < 0 || slot >= FONT_SLOTS || !rgFonts[slot]) return nullptr;
  return rgFonts[slot]->hFont;
}

// Made before the program's main function runs: the dialogs find them ready.
FontSet ArialFonts("arial");
FontSet ArialBoldFonts("arial bold");
