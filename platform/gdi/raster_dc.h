// Device contexts over a surface of any size with a resolution of its own: what
// a printer's page raster is drawn through.
#pragma once

#include <cstdint>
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

// A raster held in pieces, for a page too large to hold whole: its rows are
// handed out one at a time. A row is read and written through the pointer
// given, which stays good until the store is asked for another row.
class RowStore {
 public:
  virtual ~RowStore() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual uint32_t* Row(int y) = 0;
};

// A printer-like DC over a raster held in pieces, which must outlive the DC
// (HORZRES/VERTRES are its size; the physical page defaults to it).
HDC CreateRasterDC(RowStore* rows, int dpiX, int dpiY, int physicalWidth = 0,
                   int physicalHeight = 0, int offsetX = 0, int offsetY = 0);

// Called once when DeleteDC frees the raster DC `hdc` (before it goes), so
// that whatever owns its surface can end its work and free the surface.
void SetRasterDCDeleteHook(HDC hdc, std::function<void(HDC)> hook);

}  // namespace hb::gdi
