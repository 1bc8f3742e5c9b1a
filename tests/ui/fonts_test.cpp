// The dialogs' font sets: the heights their fonts are made with, and a slot
// without a font.
#include <gtest/gtest.h>

#include "support/app/app_support.h"
#include "ui/fonts.h"

namespace {

int HeightOf(HFONT font) {
  LOGFONTA lf{};
  if (GetObjectA(font, sizeof lf, &lf) != int(sizeof lf)) return 0;
  return lf.lfHeight;
}

struct FontCase {
  const FontSet* set;
  int slot;
  int height;
  const char* face;
};

TEST(Fonts, GlobalSetsHoldTheirHeights) {
  apptest::InstallHeadless();
  const FontCase cases[] = {
      {&ArialBoldFonts, FONT_10PT, -13, "arial bold"},
      {&ArialBoldFonts, FONT_12PT, -16, "arial bold"},
      {&ArialFonts, FONT_8PT, -11, "arial"},
      {&ArialFonts, FONT_10PT, -13, "arial"},
      {&ArialFonts, FONT_36PT, -48, "arial"},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " slot " + std::to_string(c.slot));
    HFONT font = c.set->Font(c.slot);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(HeightOf(font), c.height);
    LOGFONTA lf{};
    GetObjectA(font, sizeof lf, &lf);
    EXPECT_STREQ(lf.lfFaceName, c.face);
    EXPECT_EQ(lf.lfWeight, 0);
  }
}

TEST(Fonts, PointSizeTableRoundsToTheNearestPixel) {
  const struct {
    int points, height;
  } cases[] = {{0, 0}, {1, -1}, {2, -3}, {8, -11}, {11, -15}, {13, -17}, {18, -24}, {72, -96}};
  for (const auto& c : cases) EXPECT_EQ(PointHeights[c.points], c.height) << c.points << " points";
}

// A slot whose font object could not be had answers a null font, and the set
// goes without it.
TEST(Fonts, MissingSlotAnswersNull) {
  apptest::InstallHeadless();
  auto* set = new FontSet("arial");
  delete set->rgFonts[FONT_12PT];
  set->rgFonts[FONT_12PT] = nullptr;
  EXPECT_EQ(set->Font(FONT_12PT), nullptr);
  EXPECT_NE(set->Font(FONT_10PT), nullptr);
  EXPECT_EQ(set->Font(FONT_SLOTS), nullptr);
  HFONT kept = set->Font(FONT_8PT);
  delete set;
  // Deleting the set deleted its fonts.
  LOGFONTA lf{};
  EXPECT_EQ(GetObjectA(kept, sizeof lf, &lf), 0);
}

}  // namespace
