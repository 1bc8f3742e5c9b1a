// Device contexts over a surface of any size with a resolution of its own: what
// a printer's page raster is drawn through.
#pragma once

#include <functional>

#include "gdi/surface.h"
#include "hb_testing.h"
#include "windows.h"

namespace hb::gdi {

// What GetDeviceCaps reports. A memory DC takes the figures of the device it
// was made compatible with; screen and window DCs use the defaults.
struct DeviceCaps {
  int technology = DT_RASDISPLAY;
  int width = 800, height = 600;  // HORZRES, VERTRES in pixels
  int dpiX = 96, dpiY = 96;       // LOGPIXELSX, LOGPIXELSY
  int physicalWidth = 0, physicalHeight = 0;  // PHYSICALWIDTH/HEIGHT: printers only
  int offsetX = 0, offsetY = 0;               // PHYSICALOFFSETX/Y
};

// CreateRasterDC (hb_testing.h) makes a printer-like DC drawing onto a surface.

// Called once when DeleteDC frees the raster DC `hdc` (before it goes), so
// that whatever owns its surface can end its work and free the surface.
void SetRasterDCDeleteHook(HDC hdc, std::function<void(HDC)> hook);

}  // namespace hb::gdi
