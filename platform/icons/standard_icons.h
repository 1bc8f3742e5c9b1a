// The system's own icons (warning, error, information, question, application),
// drawn by code so that they are sharp and antialiased at any size.
#pragma once

#include <cstdint>
#include <vector>

namespace hb::icons {

enum class StandardIcon { None, Application, Error, Question, Warning, Information };

// The name tests and traces use: "none", "application", "error", ...
const char* StandardIconName(StandardIcon icon);

// The icon at size x size pixels as straight ARGB (0xAARRGGBB), top row first.
std::vector<uint32_t> RenderStandardIcon(StandardIcon icon, int size);

// The icon at size x size laid over an opaque background colour (0x00RRGGBB):
// what a window with that background shows.
std::vector<uint32_t> RenderStandardIconOver(StandardIcon icon, int size, uint32_t background);

}  // namespace hb::icons
