/*
 * Reads a dialog template front to back into a DialogTemplate. ParseDialogTemplate drives one
 * Reader, whose position moves on with each value read, so the order of the calls is the layout
 * itself: header, menu, class, title, optional font, items. A read that runs out of bytes returns
 * false, and the first failure ends the parse with nullopt, so a caller never gets half a
 * template.
 */
#include "dialog/dialog_template.h"

#include "hb_text.h"

namespace hb::dialog {
namespace {

class Reader {
 public:
  Reader(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}

  size_t Position() const { return pos_; }
  bool Word(WORD& out) {
    if (pos_ > length_ || length_ - pos_ < 2) return false;
    // Low byte first: the bytes 34 12 read as 0x1234.
    out = WORD(bytes_[pos_] | bytes_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }
  bool Dword(DWORD& out) {
    WORD lo, hi;
    if (!Word(lo) || !Word(hi)) return false;
    out = DWORD(lo) | DWORD(hi) << 16;
    return true;
  }
  bool Short(short& out) {
    WORD w;
    if (!Word(w)) return false;
    out = short(w);
    return true;
  }
  bool AlignTo(size_t n) {
    // Rounds up from the start of the template, not by memory address: with n = 4, position 18
    // becomes 20 and 20 stays.
    size_t next = (pos_ + n - 1) / n * n;
    if (next > length_) return false;
    pos_ = next;
    return true;
  }
  bool Skip(size_t n) {
    // Compared by subtraction so that a large n cannot overflow; this relies on pos_ never passing
    // length_, which each move keeps.
    if (n > length_ - pos_) return false;
    pos_ += n;
    return true;
  }

  // A zero-ended UTF-16 string, turned into the 8-bit code page.
  bool String(std::string& out) {
    out.clear();
    // Running out of bytes before the zero leaves the loop and fails the string.
    for (WORD c; Word(c);) {
      if (c == 0) return true;
      out.push_back(To1252(c));
    }
    return false;
  }

  bool Name(TemplateName& out) {
    WORD first;
    if (!Word(first)) return false;
    out = {};
    if (first == 0) return true;
    if (first == 0xFFFF) {
      out.kind = TemplateName::Kind::Ordinal;
      return Word(out.ordinal);
    }
    // The word just read is the string's first character, so it is given back for String to read.
    pos_ -= 2;
    out.kind = TemplateName::Kind::String;
    return String(out.text);
  }

 private:
  // A character the code page has not got reads as '?'.
  static char To1252(WORD c) {
    const unsigned char byte = hb::CodePageByteOf(c);
    return byte || c == 0 ? char(byte) : '?';
  }

  const uint8_t* bytes_;
  size_t length_;
  size_t pos_ = 0;
};

}  // namespace

const char* PredefinedClassName(WORD ordinal) {
  switch (ordinal) {
    case 0x0080: return "BUTTON";
    case 0x0081: return "EDIT";
    case 0x0082: return "STATIC";
    case 0x0083: return "LISTBOX";
    case 0x0084: return "SCROLLBAR";
    case 0x0085: return "COMBOBOX";
    default: return nullptr;
  }
}

std::optional<DialogTemplate> ParseDialogTemplate(const uint8_t* bytes, size_t length) {
  if (!bytes) return std::nullopt;
  Reader r(bytes, length);
  DialogTemplate t;
  WORD count;
  if (!r.Dword(t.style) || !r.Dword(t.exStyle)) return std::nullopt;
  // The extended layout starts with the words 1, 0xFFFF where the style is.
  if (LOWORD(t.style) == 1 && HIWORD(t.style) == 0xFFFF) return std::nullopt;
  if (!r.Word(count) || !r.Short(t.x) || !r.Short(t.y) || !r.Short(t.cx) || !r.Short(t.cy)) return std::nullopt;
  if (!r.Name(t.menu) || !r.Name(t.cls)) return std::nullopt;
  // The title is a string only; an ordinal title is not a thing.
  if (!r.Name(t.title) || t.title.kind == TemplateName::Kind::Ordinal) return std::nullopt;
  if (t.style & DS_SETFONT) {
    if (!r.Word(t.pointSize) || !r.String(t.face)) return std::nullopt;
  }
  for (WORD i = 0; i < count; ++i) {
    TemplateItem item;
    // Aligned before each item rather than after it, so padding behind the last item is neither
    // required nor counted in the size.
    if (!r.AlignTo(4) || !r.Dword(item.style) || !r.Dword(item.exStyle) || !r.Short(item.x) || !r.Short(item.y) ||
        !r.Short(item.cx) || !r.Short(item.cy) || !r.Word(item.id)) {
      return std::nullopt;
    }
    if (!r.Name(item.cls) || item.cls.kind == TemplateName::Kind::None) return std::nullopt;
    if (item.cls.kind == TemplateName::Kind::Ordinal && !PredefinedClassName(item.cls.ordinal)) return std::nullopt;
    if (!r.Name(item.text)) return std::nullopt;
    // The creation data's first word is its length, that word included.
    size_t at = r.Position();
    WORD dataSize;
    if (!r.Word(dataSize)) return std::nullopt;
    if (dataSize != 0) {
      // A size of 1 could not cover its own word. A size of 6 skips 4 more bytes, and 2 skips
      // none.
      if (dataSize < 2 || !r.Skip(dataSize - 2u)) return std::nullopt;
      // Only the place is kept, not the data, so whoever wants it needs the template's bytes still
      // at hand.
      item.dataOffset = at;
      item.dataSize = dataSize;
    }
    t.items.push_back(std::move(item));
  }
  t.size = r.Position();
  return t;
}

}  // namespace hb::dialog
