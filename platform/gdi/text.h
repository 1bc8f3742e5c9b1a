// Drawing runs of text with a DC's font: shared by TextOutA, ExtTextOutA and DrawTextA.
#pragma once

#include "gdi/dc.h"
#include "gdi/font.h"

namespace hb::gdi {

// The DC's font, realized on first use; null when no face can be found.
FontFace* FaceOf(DeviceContext& dc);

// The advance width of a run; `dx` (optional) gives each character's advance.
int RunWidth(FontFace& face, const char* s, int n, const INT* dx = nullptr);

// Blends the run's glyphs in the text color onto the surface with the pen on
// the baseline at surface point (x, baseline), within the DC's clip and the
// optional surface rectangle; draws the font's underline and strike-out.
void DrawRun(DeviceContext& dc, FontFace& face, int x, int baseline, const char* s, int n,
             const INT* dx, const RECT* clip);

// Fills a surface rectangle with the DC's background color, within the clip.
void FillBackground(DeviceContext& dc, const RECT& r, const RECT* clip);

}  // namespace hb::gdi
