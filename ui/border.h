// The page screen's wooden frame and the small bitmap routines that the
// buttons, dialogs and full-screen pictures share.
#pragma once

#include <windows.h>

// The frame's two pictures, loaded at start-up: the top and bottom bars one
// above the other, the left and right bars side by side.
extern HBITMAP hbmTopBottomBorder;
extern HBITMAP hbmLeftRightBorder;

// The four bars of the frame, composed in a bitmap of their own and copied to
// the target in one piece. The page area is left for the page.
void DrawBorder(HDC target);
// The named bitmap resource, whole and at its own size, at (x, y). Returns 1.
int DrawBitmapAt(HDC hdc, const char* name, int x, int y);
// An owner-drawn button's face: the down face while pressed, else the up face. Returns 0.
int DrawButtonFace(const DRAWITEMSTRUCT* item, const char* downFace, const char* upFace);
