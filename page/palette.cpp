#include "page/palette.h"

#include "app/state.h"
#include "page/color_table.h"
#include "page/page_image.h"
#include "page/sounds.h"
#include "ui/buttons.h"

PALETTE_COLOR MasterPalette[256];

int32_t idCurrentGroup = IDC_GROUP_FIRST + 1;
int32_t iColorBase = 28;
int32_t idCurrentColor = IDC_COLOR_FIRST;
int32_t iCurrentColor = 29;

namespace {

// A pushed-then-released state change makes an owner-drawn button repaint
// with whatever the selection now says.
void Repaint(HWND button) {
  SendMessageA(button, BM_SETSTATE, TRUE, 0);
  SendMessageA(button, BM_SETSTATE, FALSE, 0);
}

}  // namespace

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

int OnGroupCommand(int id) {
  int previous = idCurrentGroup - IDC_GROUP_FIRST;
  PlaySoundOnce(SOUND_CLICK);
  idCurrentGroup = id;
  iColorBase = (id - IDC_GROUP_FIRST) * 28;
  iCurrentColor = iColorBase + idCurrentColor - 2007;
  Repaint(GroupButtons[previous].hWnd);
  for (ButtonRecord& color : ColorButtons) Repaint(color.hWnd);
  return 0;
}

int OnColorCommand(int id) {
  int previous = idCurrentColor - IDC_COLOR_FIRST;
  PlaySoundOnce(SOUND_CLICK);
  idCurrentColor = id;
  iCurrentColor = id + iColorBase - 2007;
  Repaint(ColorButtons[previous].hWnd);
  return 0;
}
