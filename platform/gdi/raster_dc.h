// Device contexts over a surface of any size with a resolution of its own: what
// a printer's page raster is drawn through.
#pragma once

#include <functional>

#include "gdi/surface.h"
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

// A printer-like DC drawing onto `surface` (HORZRES/VERTRES are its size).
// The physical page defaults to the surface itself. The surface must outlive
// the DC; DeleteDC frees the DC only.
HDC CreateRasterDC(Surface* surface, int dpiX, int dpiY, int physicalWidth = 0,
                   int physicalHeight = 0, int offsetX = 0, int offsetY = 0);

// Called once when DeleteDC frees the raster DC `hdc` (before it goes), so
// that whatever owns its surface can end its work and free the surface.
void SetRasterDCDeleteHook(HDC hdc, std::function<void(HDC)> hook);

}  // namespace hb::gdi
