// Keys to characters on a US layout, as the headless backend types them.
#include <gtest/gtest.h>

#include "hb_headless.h"

namespace {

using namespace hb::backend;

struct KeyCase {
  uint32_t vk;
  uint16_t mods;
  char32_t expected;
};

constexpr KeyCase kCases[] = {KeyCase{'A', 0, 'a'}, KeyCase{'Q', kModShift, 'Q'}, KeyCase{'Z', kModCaps, 'Z'},
    KeyCase{'P', kModShift | kModCaps, 'p'}, KeyCase{'C', kModCtrl, 0x03},
    KeyCase{'7', 0, '7'}, KeyCase{'1', kModShift, '!'}, KeyCase{'0', kModShift, ')'},
    KeyCase{'5', kModCaps, '5'}, KeyCase{'2', kModCtrl, 0},
    KeyCase{0x20 /* VK_SPACE */, 0, ' '}, KeyCase{0x20, kModShift, ' '},
    KeyCase{0x0D /* VK_RETURN */, 0, '\r'}, KeyCase{0x08 /* VK_BACK */, 0, '\b'},
    KeyCase{0x1B /* VK_ESCAPE */, 0, 0x1B}, KeyCase{0x09 /* VK_TAB */, kModShift, '\t'},
    KeyCase{0x63 /* VK_NUMPAD3 */, 0, '3'}, KeyCase{0xBD /* VK_OEM_MINUS */, kModShift, '_'},
    KeyCase{0xBF /* VK_OEM_2 */, 0, '/'}, KeyCase{0x25 /* VK_LEFT */, 0, 0},
    KeyCase{0x28 /* VK_DOWN */, kModShift, 0}, KeyCase{0x21 /* VK_PRIOR */, 0, 0},
    KeyCase{0x2E /* VK_DELETE */, 0, 0}, KeyCase{0x70 /* VK_F1 */, 0, 0},
    KeyCase{0x10 /* VK_SHIFT */, kModShift, 0}};

TEST(HeadlessBackend, TranslateKeyGivesTheCharacterOfAUsLayout) {
  HeadlessBackend backend;
  for (const KeyCase& c : kCases)
    EXPECT_EQ(uint32_t(backend.TranslateKey(c.vk, c.vk, c.mods)), uint32_t(c.expected))
        << "vk 0x" << std::hex << c.vk << " mods " << c.mods;
}

}  // namespace
