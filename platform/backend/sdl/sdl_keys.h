// SDL keys to Windows virtual-key codes, as a Windows keyboard driver would
// report the same key: letters and digits by what the layout prints on them,
// the punctuation keys by their place on the board, the keypad by Num Lock.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace hb::backend {

// The virtual-key code of a key, or 0 for a key Windows has no code for.
uint32_t VkFromSdlKey(const SDL_Keysym& key);

// The character the layout in force gives the key: SDL's keycode for the
// scan code, shifted as a US layout shifts; 0 for keys that type nothing.
char32_t CharFromSdlKey(uint32_t vk, SDL_Scancode scancode, uint16_t mods);

}  // namespace hb::backend
