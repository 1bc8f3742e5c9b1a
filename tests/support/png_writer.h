// Writes 0x00RRGGBB pixels as an RGB PNG file, so that a test can leave the
// screen it checked behind for a person to look at. No dependencies: the image
// data goes in uncompressed deflate blocks.
#pragma once

#include <cstdint>
#include <string>

namespace hb::testing {

// Rows top first, `width` pixels each. False when the file cannot be written.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height);

}  // namespace hb::testing
