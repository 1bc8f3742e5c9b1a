// The one palette every page pixel indexes, and the current color selection.
#pragma once

#include <windows.h>

enum : BYTE {
  PAL_LINE = 0,         // a line pixel: never filled, never crossed, kept by Clear
  PAL_UNCOLORED = 225,  // an area the child has not colored
  PAL_WHITE = 255,
};

struct PALETTE_COLOR {
  BYTE red, green, blue;
};

extern PALETTE_COLOR MasterPalette[256];

extern int32_t idCurrentGroup;  // 2000-2007
extern int32_t iColorBase;      // 28 times the current group's number
extern int32_t idCurrentColor;  // 2008-2035
extern int32_t iCurrentColor;   // the palette index a fill paints with

int InitPalette();
// A group (IDC_GROUP_FIRST + n) or a color of the group (IDC_COLOR_FIRST + n)
// chosen: the selection, and with it the index a fill paints with.
void SelectGroup(int id);
void SelectColor(int id);
