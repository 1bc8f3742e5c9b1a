/*
 * Draws the intro picture, moves the program on from it, and runs the ending dialog.
 * PaintIntroScreen layers dot tiles, a shadow and three bitmaps from back to front, so both tile
 * bitmaps must be loaded before it runs. LeaveIntro and EndingDlgProc share bBusy: the first
 * clears it, the second holds it at 1 until the dialog ends.
 */
#include "ui/intro.h"

#include "base/offscreen.h"
#include "base/state.h"
#include "base/strings.h"
#include "ui/border.h"
#include "ui/dialogs.h"

HBITMAP hbmDotPattern;
HBITMAP hbmDotPatternShadow;

const ControlDescription EndingControls[] = {
    {177, 272, 48, 23, IDOK, DIALOG_OWNER_DRAWN, u"BUTTON", N_(u"&OK")},
    {0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

namespace {

constexpr int TILE = 8;
constexpr int PANEL_LEFT = 216;
constexpr int PANEL_TOP = 120;
constexpr int PANEL_SIZE = 360;

}  // namespace

void PaintIntroScreen(HDC target) {
  OFFSCREEN canvas(target, 800, 600);
  HDC tiles = CreateCompatibleDC(canvas.hMemDC);

  SelectObject(tiles, hbmDotPattern);
  for (int y = 0; y < 600; y += TILE)
    for (int x = 0; x < 800; x += TILE) BitBlt(canvas.hMemDC, x, y, TILE, TILE, tiles, 0, 0, SRCCOPY);

  // The panel's shadow: one tile right of and below it, along its right and bottom edges.
  SelectObject(tiles, hbmDotPatternShadow);
  const int shadowX = PANEL_LEFT + PANEL_SIZE, shadowY = PANEL_TOP + PANEL_SIZE;
  // The column covers y = 128 to 480, corner included; the row below stops at x = 568, short of
  // 576, so the corner tile is drawn once.
  for (int y = PANEL_TOP + TILE; y <= shadowY; y += TILE)
    BitBlt(canvas.hMemDC, shadowX, y, TILE, TILE, tiles, 0, 0, SRCCOPY);
  for (int x = PANEL_LEFT + TILE; x < shadowX; x += TILE)
    BitBlt(canvas.hMemDC, x, shadowY, TILE, TILE, tiles, 0, 0, SRCCOPY);

  DrawBitmapAt(canvas.hMemDC, "IntroBackGrd", PANEL_LEFT, PANEL_TOP);
  DrawBitmapAt(canvas.hMemDC, "IntroScr", PANEL_LEFT + 14, PANEL_TOP + 14);
  DrawBitmapAt(canvas.hMemDC, "CopyRight", PANEL_LEFT + 19, PANEL_TOP + 234);

  canvas.BltTo(target, 0, 0);
  DeleteDC(tiles);
}

LRESULT LeaveIntro(HWND hwnd) {
  EnableWindow(hwnd, FALSE);
  bBusy = 0;
  nScreenState = SCREEN_INTRO_DONE;
  InvalidateRect(hwnd, nullptr, FALSE);
  return 0;
}

INT_PTR CALLBACK EndingDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      CenterDialog(dialog, DIALOG_ENDING);
      bBusy = 1;
      return 1;
    case WM_ERASEBKGND:
      return DrawBitmapAt(reinterpret_cast<HDC>(wParam), "EndingScrn", 0, 0);
    case WM_DRAWITEM:
      DrawButtonFace(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), "QuitBtnDnEnd", "QuitBtnUpEnd");
      return 0;
    case WM_CLOSE:
      // Closed by the system or the window manager: as its OK. Escape, which
      // arrives as command 2, still leaves the screen up.
    case WM_COMMAND:
      // WM_CLOSE carries no command id, hence the test on msg. A button click has 0 in wParam's
      // high word, so the whole value equals IDOK.
      if (msg == WM_CLOSE || wParam == IDOK) {
        EndDialog(dialog, IDOK);
        bBusy = 0;
        return 1;
      }
      return 0;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      // For these messages a dialog procedure returns the brush itself, not through
      // DWLP_MSGRESULT.
      return reinterpret_cast<INT_PTR>(AnswerControlColor(reinterpret_cast<HDC>(wParam)));
    default:
      return 0;
  }
}
