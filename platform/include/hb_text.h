// Extensions of ours beside the A functions' text, which is Windows-1252: the
// program's words as Unicode and as UTF-8, where the system beneath takes
// UTF-8 (a file's name) or a template wants UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace hb {

// A Windows-1252 character as Unicode ('?' for the five bytes it leaves unused).
char16_t UnicodeOf1252(unsigned char c);
// A Windows-1252 text as UTF-8.
std::string Utf8From1252(std::string_view text);

}  // namespace hb
