#include "backend/sdl/sdl_keys.h"

#include "hb_backend.h"
#include "backend/us_layout.h"

namespace hb::backend {

namespace {

// Windows virtual-key codes used below (documented values).
enum : uint32_t {
  VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D, VK_SHIFT = 0x10,
  VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24,
  VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C,
  VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D,
  VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91, VK_OEM_1 = 0xBA,
  VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE,
  VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD,
  VK_OEM_7 = 0xDE, VK_OEM_102 = 0xE2,
};

struct KeyVk {
  SDL_Keycode key;
  uint32_t vk;
};

constexpr KeyVk kNamedKeys[] = {
    {SDLK_RETURN, VK_RETURN},      {SDLK_ESCAPE, VK_ESCAPE},       {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},            {SDLK_SPACE, VK_SPACE},         {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT}, {SDLK_SCROLLLOCK, VK_SCROLL}, {SDLK_PAUSE, VK_PAUSE},
    {SDLK_INSERT, VK_INSERT},      {SDLK_HOME, VK_HOME},           {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_DELETE, VK_DELETE},      {SDLK_END, VK_END},             {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_RIGHT, VK_RIGHT},        {SDLK_LEFT, VK_LEFT},           {SDLK_DOWN, VK_DOWN},
    {SDLK_UP, VK_UP},              {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_MINUS, VK_SUBTRACT}, {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_ENTER, VK_RETURN},    {SDLK_APPLICATION, VK_APPS},    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},      {SDLK_LSHIFT, VK_SHIFT},        {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LALT, VK_MENU},          {SDLK_RALT, VK_MENU},           {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
};

struct ScancodeVk {
  SDL_Scancode scancode;
  uint32_t vk;
};

// Punctuation keys are named by where they sit, as on a US board, so that a
// layout that prints other symbols on them still gives a code.
constexpr ScancodeVk kPunctuation[] = {
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},  {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},   {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},        {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
};

// The keypad's digit keys, 0 to 9, and what they are with Num Lock off.
constexpr SDL_Keycode kKeypadDigits[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                         SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
constexpr uint32_t kKeypadNavigation[] = {VK_INSERT, VK_END,  VK_DOWN, VK_NEXT,  VK_LEFT,
                                          VK_CLEAR,  VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR};

uint32_t KeypadVk(SDL_Keycode key, bool numLock) {
  for (int d = 0; d < 10; ++d)
    if (kKeypadDigits[d] == key) return numLock ? VK_NUMPAD0 + d : kKeypadNavigation[d];
  if (key == SDLK_KP_PERIOD) return numLock ? VK_DECIMAL : VK_DELETE;
  return 0;
}

}  // namespace

uint32_t VkFromSdlKey(const SDL_Keysym& key) {
  const SDL_Keycode sym = key.sym;
  if (sym >= SDLK_a && sym <= SDLK_z) return uint32_t('A' + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return uint32_t(sym);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return VK_F1 + uint32_t(sym - SDLK_F1);
  if (uint32_t vk = KeypadVk(sym, (key.mod & KMOD_NUM) != 0)) return vk;
  for (const KeyVk& k : kNamedKeys)
    if (k.key == sym) return k.vk;
  for (const ScancodeVk& k : kPunctuation)
    if (k.scancode == key.scancode) return k.vk;
  // A letter or digit the layout does not print as ASCII: its place on a US board.
  const SDL_Scancode sc = key.scancode;
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return uint32_t('A' + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return uint32_t('1' + (sc - SDL_SCANCODE_1));
  if (sc == SDL_SCANCODE_0) return '0';
  return 0;
}

char32_t CharFromSdlKey(uint32_t vk, SDL_Scancode scancode, uint16_t mods) {
  const SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
  // Keys without a character of their own (the keypad, arrows) have keycodes
  // made from their scan codes; their character, if any, follows the vk.
  const bool printable = key > 0 && !(key & SDLK_SCANCODE_MASK) && key != SDLK_DELETE;
  const char32_t base = printable ? char32_t(key) : UsBaseChar(vk);
  return base ? ApplyUsModifiers(base, mods) : 0;
}

}  // namespace hb::backend
