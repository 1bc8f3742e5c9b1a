// The page screen's wooden frame and the small bitmap routines that the
// buttons, dialogs and full-screen pictures share.
#pragma once

#include <windows.h>

// The bands of the Titles bitmap, 10 rows each, in the order they are stacked.
enum TitleRow : int {
  TITLE_BUY_ME, TITLE_AIRPLANE, TITLE_ALPHABET, TITLE_ANT, TITLE_ART, TITLE_BALL, TITLE_BASKET,
  TITLE_BEETLE, TITLE_BELLS, TITLE_BLOCKS, TITLE_BONES, TITLE_BUTTERFLY, TITLE_CAKE, TITLE_CANDLES,
  TITLE_CANDY, TITLE_CHRISTMAS, TITLE_CLOCK, TITLE_COLLIES, TITLE_DESIGN, TITLE_DISKS, TITLE_DOGS,
  TITLE_DUCK, TITLE_EGG, TITLE_FLOWERS, TITLE_FOOTBALL, TITLE_FROG, TITLE_GUM, TITLE_JACK_O_LANTERN,
  TITLE_LADYBUG, TITLE_LINES, TITLE_MAILBOXES, TITLE_MAP, TITLE_NUMBERS, TITLE_PAINT, TITLE_PARROTS,
  TITLE_PIG, TITLE_PLANE, TITLE_PTERODACTYL, TITLE_PUMPKIN, TITLE_SHARKS, TITLE_SNOW, TITLE_SPIDER,
  TITLE_STAR, TITLE_TANK, TITLE_TIC_TAC_TOE, TITLE_TOOLS, TITLE_TREE, TITLE_TRICERATOPS,
  TITLE_UMBRELLA, TITLE_WHALE, TITLE_YARD,
  TITLE_COUNT
};

constexpr int TITLE_BAND_HEIGHT = 10;
constexpr int TITLE_WIDTH = 140;
constexpr int TITLE_LEFT = 330;
constexpr int TITLE_TOP = 561;

// The four bars of the frame, composed in a bitmap of their own and copied to
// the target in one piece. The page area is left for the page.
void DrawBorder(HDC target);
// The named bitmap resource, whole and at its own size, at (x, y). Returns 1.
int DrawBitmapAt(HDC hdc, const char* name, int x, int y);
// An owner-drawn button's face: the down face while pressed, else the up face. Returns 0.
int DrawButtonFace(const DRAWITEMSTRUCT* item, const char* downFace, const char* upFace);
