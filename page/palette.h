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
int OnGroupCommand(int id);
int OnColorCommand(int id);
