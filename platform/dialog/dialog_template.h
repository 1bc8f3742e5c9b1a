// The standard in-memory dialog template read into plain values. The reader
// is a pure function of the bytes: it never reads past the end it is given
// and refuses a template that does not hold together.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "windows.h"

namespace hb::dialog {

// A name in a template: absent (0x0000), an ordinal (0xFFFF, then the number)
// or a string, kept in the program's 8-bit code page.
struct TemplateName {
  enum class Kind { None, Ordinal, String } kind = Kind::None;
  WORD ordinal = 0;
  std::string text;

  bool operator==(const TemplateName&) const = default;
};

struct TemplateItem {
  DWORD style = 0, exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  WORD id = 0;
  TemplateName cls, text;
  // Offset of the creation data (its leading size word included) from the
  // start of the template, and its length in bytes; 0 when there is none.
  size_t dataOffset = 0;
  WORD dataSize = 0;
};

struct DialogTemplate {
  DWORD style = 0, exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  TemplateName menu, cls, title;
  WORD pointSize = 0;  // with DS_SETFONT
  std::string face;    // with DS_SETFONT
  std::vector<TemplateItem> items;
  size_t size = 0;  // bytes used, the last item's end
};

std::optional<DialogTemplate> ParseDialogTemplate(const uint8_t* bytes, size_t length);

// The class an ordinal in an item names (0x0080 "BUTTON", 0x0082 "STATIC"
// ...); null for an ordinal that names none.
const char* PredefinedClassName(WORD ordinal);

}  // namespace hb::dialog
