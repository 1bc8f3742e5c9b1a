// The page screen's title plate: the current page's name, one band of the
// Titles bitmap (or, for a family page, its name drawn in the same look).
#pragma once

#include <windows.h>

#include <string>

#include "page/page_list.h"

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
// The strip is narrower than the bar between Up and Down: the Undo button
// sits beside it, on the plate's right.
constexpr int TITLE_WIDTH = 86;
constexpr int TITLE_LEFT = 330;
constexpr int TITLE_TOP = 561;

// The Titles bitmap, loaded at start-up.
extern HBITMAP hbmTitles;
// The band of each page of the circle, in PageFiles order.
extern const int PageTitleRows[PAGE_COUNT];

// The current page's title to the TITLE_WIDTH x 10 strip of the title plate
// of hdc: its band of the Titles bitmap, or for a family page its name drawn
// now in the bands' look.
void DrawPageTitle(HDC hdc);
// Page `page`'s title, as DrawPageTitle draws it, with its strip's top left
// corner at (left, top) of hdc.
void DrawTitleAt(HDC hdc, int page, int left, int top);
// `title` drawn on a strip as the title bands are drawn, cut with an
// ellipsis where it does not fit.
void DrawTitleText(HDC hdc, const std::string& title, int left = TITLE_LEFT, int top = TITLE_TOP);
