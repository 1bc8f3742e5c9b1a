// The characters of a US keyboard layout, as Windows' keyboard translation
// gives them for a key and the modifier state. The headless backend types
// with it; the SDL backend uses it to shift the unshifted character that the
// desktop's layout reports.
#pragma once

#include <cstdint>

namespace hb::backend {

// The unshifted character of a Windows virtual-key on a US layout, or 0 for a
// key that produces none (arrows, function keys, modifiers, Delete).
char32_t UsBaseChar(uint32_t vk);

// Applies the modifiers to an unshifted character: Shift and Caps Lock give
// capitals (they cancel each other), Shift gives a US layout's shifted symbol
// ('1' -> '!'), Ctrl with a letter gives its control code (Ctrl+A -> 0x01)
// and with a digit or symbol nothing.
char32_t ApplyUsModifiers(char32_t base, uint16_t mods);

}  // namespace hb::backend
