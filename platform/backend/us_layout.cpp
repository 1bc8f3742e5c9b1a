#include "backend/us_layout.h"

#include "hb_backend.h"

namespace hb::backend {

namespace {

// Windows virtual-key codes of the keys that type something.
constexpr uint32_t kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B,
                   kVkSpace = 0x20, kVkNumpad0 = 0x60, kVkNumpad9 = 0x69, kVkMultiply = 0x6A,
                   kVkAdd = 0x6B, kVkSubtract = 0x6D, kVkDecimal = 0x6E, kVkDivide = 0x6F;

struct OemKey {
  uint32_t vk;
  char plain, shifted;
};
// The punctuation keys, VK_OEM_1 .. VK_OEM_7 and their neighbours.
constexpr OemKey kOemKeys[] = {
    {0xBA, ';', ':'}, {0xBB, '=', '+'}, {0xBC, ',', '<'}, {0xBD, '-', '_'},
    {0xBE, '.', '>'}, {0xBF, '/', '?'}, {0xC0, '`', '~'}, {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
};

constexpr char kShiftedDigits[] = ")!@#$%^&*(";

bool IsLower(char32_t c) { return c >= 'a' && c <= 'z'; }

}  // namespace

char32_t UsBaseChar(uint32_t vk) {
  if (vk >= 'A' && vk <= 'Z') return char32_t(vk - 'A' + 'a');
  if (vk >= '0' && vk <= '9') return char32_t(vk);
  if (vk >= kVkNumpad0 && vk <= kVkNumpad9) return char32_t('0' + (vk - kVkNumpad0));
  switch (vk) {
    case kVkBack: return '\b';
    case kVkTab: return '\t';
    case kVkReturn: return '\r';
    case kVkEscape: return 0x1B;
    case kVkSpace: return ' ';
    case kVkMultiply: return '*';
    case kVkAdd: return '+';
    case kVkSubtract: return '-';
    case kVkDecimal: return '.';
    case kVkDivide: return '/';
  }
  for (const OemKey& k : kOemKeys)
    if (k.vk == vk) return char32_t(k.plain);
  return 0;
}

char32_t ApplyUsModifiers(char32_t base, uint16_t mods) {
  const bool shift = (mods & kModShift) != 0;
  const bool caps = (mods & kModCaps) != 0;
  const bool ctrl = (mods & kModCtrl) != 0;
  if (IsLower(base)) {
    if (ctrl) return base - 'a' + 1;
    return shift != caps ? base - 'a' + 'A' : base;
  }
  // Control characters (Enter, Tab, ...) and the space bar type as they are;
  // Ctrl with a digit or a symbol types nothing.
  if (base <= ' ') return base;
  if (ctrl) return 0;
  // Non-ASCII letters of another layout: Latin-1 lower case shifts by 0x20
  // (except the division sign and y with diaeresis, which have no capital there).
  if (base >= 0xE0 && base <= 0xFE && base != 0xF7) return shift != caps ? base - 0x20 : base;
  if (!shift) return base;
  if (base >= '0' && base <= '9') return char32_t(kShiftedDigits[base - '0']);
  for (const OemKey& k : kOemKeys)
    if (char32_t(k.plain) == base) return char32_t(k.shifted);
  return base;
}

}  // namespace hb::backend
