// An extension of ours beside GDI: a bitmap kept as a picture file, the way a
// Windows program hands a device-independent bitmap to its imaging library to
// save it. Only PNG is written.
#pragma once

#include "windows.h"

namespace hb {

// Writes the device-independent bitmap `info` + `bits` to `path` as a PNG
// file: 8 bits a pixel with its color table (biClrUsed entries, 256 when 0),
// or 24 or 32 bits a pixel (blue, green, red, and an ignored fourth byte);
// BI_RGB, rows padded to four bytes, bottom-up for a positive biHeight and
// top-down for a negative one. The picture is opaque, 8 bits a channel.
// The file is created or replaced in place: a caller that must never leave a
// half-written picture writes to a new name and moves it. TRUE when the file
// is whole and flushed to the disk; FALSE with the reason in GetLastError
// (ERROR_INVALID_PARAMETER for a bitmap of another kind), whatever was
// written of the file removed.
BOOL WriteDibAsPng(LPCSTR path, const BITMAPINFO* info, const void* bits);

}  // namespace hb
