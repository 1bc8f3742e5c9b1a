// The printer DC: a raster of the destination's printable area on its
// default media at its resolution, drawn through gdi's raster DC, and the job
// that its document and page calls make of it.
#pragma once

#include <string>

#include "hb_testing.h"
#include "print/spooler.h"
#include "windows.h"

namespace hb::print {

// The raster's geometry in device pixels, from the media in hundredths of a
// millimetre at the resolution given.
struct PageGeometry {
  int width = 0, height = 0;                  // the printable area: HORZRES, VERTRES
  int physicalWidth = 0, physicalHeight = 0;  // the whole sheet
  int offsetX = 0, offsetY = 0;               // the printable area's top left on the sheet
};
PageGeometry GeometryOf(const MediaInfo& media);

// CreatePrinterDC (hb_testing.h) makes a DC for a destination of the current
// spooler.

// The media and destination a printer DC was made for (false for other DCs).
bool PrinterDCMedia(HDC hdc, MediaInfo* media, std::string* destination = nullptr);

// The options every job is sent with: the page is made at the size of the
// media named and must not be scaled again.
JobOptions StandardJobOptions(const MediaInfo& media);

}  // namespace hb::print
