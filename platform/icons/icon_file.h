// Reading the pictures of .cur and .ico files: a directory of images, each a
// device-independent bitmap of twice its height, the colour image followed by
// its one-bit AND mask.
#pragma once

#include <cstddef>
#include <optional>

#include "hb_backend.h"

namespace hb::icons {

enum class IconFileKind { Icon = 1, Cursor = 2 };

// Decodes the image of the file that fits `wantedSize` best (the largest when
// 0): exact size first, then the nearest, then the deepest colour. The hot
// spot comes from the directory entry of a cursor file and is (0, 0) for an
// icon. Pixels come out as straight (not premultiplied) ARGB. Screen-inverting
// pixels of a monochrome image, which a picture cannot hold, come out black.
// Nothing when the bytes are not a file of `kind` or the image is not an
// uncompressed bitmap of 1, 4, 8, 24 or 32 bits.
std::optional<backend::CursorImage> DecodeIconFile(const unsigned char* data, size_t size,
                                                   IconFileKind kind, int wantedSize);

}  // namespace hb::icons
