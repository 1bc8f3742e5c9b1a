// Extensions of ours beside GDI, for picture files: a bitmap kept as a PNG
// file, the way a Windows program hands a device-independent bitmap to its
// imaging library to save it, and pictures read from the user's own files.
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

// Reads the picture in the regular file `path` (PNG or JPEG, told by its
// content, or SVG, told by a name ending in ".svg"), scales it to fit
// `width` x `height` with its aspect kept, centres it on white and lays
// whatever is transparent over white. `pixels` receives width x height
// opaque 0x00RRGGBB values, top row first: a top-down 32-bit DIB. TRUE when
// the whole picture was read; FALSE for a file that is missing, not a regular
// file, damaged, cut short, of another kind, or larger than 100 megapixels,
// with the reason in `reason` (at most cchReason characters, always ended)
// and `pixels` left undefined.
//
// Touches no window, device context or GDI object, and holds no state: it
// may be called from any thread, several at once.
BOOL HbLoadPictureFile(LPCSTR path, int width, int height, DWORD* pixels, LPSTR reason, int cchReason);
