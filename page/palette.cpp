/*
 * Fills the master palette and the page header's color table with the same 256 colors, and turns
 * the chosen group and color ids into the index a fill paints with.
 */
#include "page/palette.h"

#include "base/state.h"
#include "page/color_table.h"
#include "page/page_image.h"

PALETTE_COLOR MasterPalette[256];

int32_t idCurrentGroup = IDC_GROUP_FIRST + 1;
int32_t iColorBase = 28;
int32_t idCurrentColor = IDC_COLOR_FIRST;
int32_t iCurrentColor = 29;

int InitPalette() {
  for (int i = 0; i < 256; ++i) {
    uint32_t rgb = i < 226 ? ColorTable[i] : i == PAL_WHITE ? 0xFFFFFFu : 0u;
    MasterPalette[i] = {BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb)};
    bmiPage.bmiColors[i].rgbRed = MasterPalette[i].red;
    bmiPage.bmiColors[i].rgbGreen = MasterPalette[i].green;
    bmiPage.bmiColors[i].rgbBlue = MasterPalette[i].blue;
  }
  return 1;
}

void SelectGroup(int id) {
  idCurrentGroup = id;
  iColorBase = (id - IDC_GROUP_FIRST) * 28;
  // Group 2001 with color 2008 gives 28 + 2008 - 2007 = 29. Valid ids give 1 to 224, so neither
  // PAL_LINE nor PAL_UNCOLORED can be selected.
  iCurrentColor = iColorBase + idCurrentColor - (IDC_COLOR_FIRST - 1);
}

void SelectColor(int id) {
  idCurrentColor = id;
  iCurrentColor = id + iColorBase - (IDC_COLOR_FIRST - 1);
}
