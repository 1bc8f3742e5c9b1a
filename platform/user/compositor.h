// Composes the screen from the visible top-level surfaces, bottom to top, and
// hands it to the backend. Only what changed since the last presentation is
// composed again.
#pragma once

#include <memory>

#include "gdi/surface.h"
#include "windows.h"

namespace hb::user {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// Something on the screen in this rectangle is no longer what was presented.
void MarkScreenDirty(const RECT& screenRect);
// Presents when something changed and no window still waits to paint, so a
// parent's paint and its children's repaint reach the screen together.
void PresentIfSettled();
// Presents now what changed (drawing outside a paint), except where a window
// still waits to paint: that part waits for PresentIfSettled.
void PresentNow();
// The screen as last composed, again (the desktop lost what it showed).
void PresentAgain();

std::shared_ptr<gdi::Surface> ScreenSurface();

}  // namespace hb::user
