// Pictures from the user's own files, for a program that takes pictures it
// did not make: PNG, JPEG and SVG, at any size, fitted into a frame of the
// caller's size. An extension of the layer with no Windows counterpart; the
// decoders (gdk-pixbuf for PNG and JPEG, librsvg and cairo for SVG) stay
// behind it.
#pragma once

#include "win_types.h"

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
