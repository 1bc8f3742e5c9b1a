// Clearing the page: every colored pixel back to uncolored, shown as a diamond
// growing from the centre of the page; the lines stay.
#pragma once

#include <windows.h>

// Restores every pixel of a page of w x h pixels (bottom row first) that is
// not PAL_LINE to PAL_UNCOLORED, spreading from (w / 2, h / 2) over `marks`, a
// work area of the same shape, regardless of the lines. `frame` runs each time
// the diamond has grown by six rings (and once for the rest). Returns the
// number of frames; 0, touching nothing, when the page has no centre pixel.
int ClearArea(BYTE* pixels, BYTE* marks, int w, int h, void (*frame)());

// The program's clear of the page in lpDib, with its pacing and sounds.
void ClearPage();
