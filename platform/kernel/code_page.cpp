// Windows-1252, the A functions' code page, to and from Unicode: one table
// for the fonts, the keyboard's characters, the dialog templates and the
// program's words where the system beneath wants UTF-8.
#include "hb_text.h"

namespace hb {
namespace {

// 0x80-0x9F, where Windows-1252 parts from Latin-1; 0 where it has nothing.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

char16_t UnicodeOf1252(unsigned char c, char16_t unused) {
  if (c < 0x80 || c >= 0xA0) return char16_t(c);
  const char16_t u = kHigh[c - 0x80];
  return u ? u : unused;
}

unsigned char CodePageByteOf(char32_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<unsigned char>(ch);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] && kHigh[i] == ch) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

std::string Utf8From1252(std::string_view text) {
  std::string out;
  for (char byte : text) {
    const char16_t cp = UnicodeOf1252(static_cast<unsigned char>(byte));
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace hb
