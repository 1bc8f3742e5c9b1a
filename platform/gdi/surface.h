// The pixel surface that GDI draws on is the backend's own: bitmaps, window
// backing stores and the composed screen go to the display without conversion.
#pragma once

#include "hb_surface.h"

namespace hb::gdi {
using backend::Surface;
}  // namespace hb::gdi
