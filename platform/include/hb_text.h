// Extensions of ours beside the A functions' text, which is Windows-1252: the
// program's words as Unicode and as UTF-8, where the system beneath takes
// UTF-8 (a file's name) or a template wants UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace hb {

// A Windows-1252 character as Unicode; `unused` for the five bytes it leaves
// unused ('?', or the byte itself as Windows' own conversion gives it).
char16_t UnicodeOf1252(unsigned char c, char16_t unused = u'?');
// The Windows-1252 byte of a character, or 0 when the code page has none.
unsigned char CodePageByteOf(char32_t ch);
// A Windows-1252 text as UTF-8.
std::string Utf8From1252(std::string_view text);

}  // namespace hb
