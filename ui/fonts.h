// The two typefaces of the dialogs, each made once in a few fixed sizes
// before the program's main function runs and deleted after it ends.
#pragma once

#include <windows.h>

#include <cstdint>

// Character heights for 0 to 72 points at 96 pixels per inch, negative so
// that the font mapper matches the character height, not the cell height.
extern const int32_t PointHeights[73];

class SizedFont {
 public:
  SizedFont(const int32_t (&heights)[73], int points, const char* face);
  SizedFont(const SizedFont&) = delete;
  SizedFont& operator=(const SizedFont&) = delete;
  virtual ~SizedFont();

  const int32_t (&rgHeights)[73];
  HFONT hFont = nullptr;  // null when the font could not be made
};

constexpr int FONT_SLOTS = 7;
// Point sizes of the slots, in slot order.
extern const int FontSlotPoints[FONT_SLOTS];
enum : int { FONT_8PT = 0, FONT_10PT = 1, FONT_11PT = 2, FONT_12PT = 3, FONT_18PT = 4, FONT_24PT = 5, FONT_36PT = 6 };

class FontSet {
 public:
  explicit FontSet(const char* face);
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;
  virtual ~FontSet();

  // The slot's font, or null when the slot or its font could not be made.
  // The set keeps ownership.
  HFONT Font(int slot) const;

  const char* pszFace;
  SizedFont* rgFonts[FONT_SLOTS] = {};
};

extern FontSet ArialFonts;
extern FontSet ArialBoldFonts;
