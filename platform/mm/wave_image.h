// Reading a RIFF WAVE file image: the "fmt " and "data" chunks of a PCM sound.
#pragma once

#include <cstddef>
#include <cstdint>

#include "backend/backend.h"

namespace hb::mm {

// The number of bytes a WAVE image in memory says it has (the RIFF header's
// size plus the header), or 0 when it does not begin as a WAVE image. Reads
// the first 12 bytes only.
size_t DeclaredSize(const uint8_t* image);

// Parses an image of `size` bytes; `pcm` then points into it. False, and
// nothing read outside the image, unless it is a RIFF WAVE image holding a
// PCM sound of 8 or 16 bits, one or two channels, at a rate the output can
// take, whose chunks all lie inside it.
bool ParseWave(const uint8_t* image, size_t size, backend::PcmSound* pcm);

}  // namespace hb::mm
