#include "base/strings.h"

#include "base/state.h"

char szText[2][512];

char16_t UnicodeOf1252(unsigned char c) {
  // 0x80-0x9F are Windows-1252's own; the rest of its upper half is Latin-1
  static constexpr char16_t kHigh[32] = {0x20AC, '?',    0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, '?',    0x017D, '?',
                                         '?',    0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, '?',    0x017E, 0x0178};
  return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : char16_t(c);
}

std::string Utf8From1252(const std::string& text) {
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

const char* LoadStr(UINT id, int slot) {
  LoadStringA(hInst, id, szText[slot], 511);
  return szText[slot];
}
