// The dialog template parser. Whatever the bytes, it reads none past the end
// it is given; a template it takes lies inside them, and written out again
// from what was read it reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dialog/dialog_template.h"
#include "fuzz_support.h"
#include "hb_text.h"

namespace {

using hb::dialog::DialogTemplate;
using hb::dialog::TemplateItem;
using hb::dialog::TemplateName;

class Writer {
 public:
  std::vector<uint8_t> bytes;

  void Word(WORD w) {
    bytes.push_back(uint8_t(w));
    bytes.push_back(uint8_t(w >> 8));
  }
  void Dword(DWORD d) {
    Word(WORD(d));
    Word(WORD(d >> 16));
  }
  // The code page's characters back to UTF-16, through the reader's own table.
  void String(const std::string& s) {
    for (char ch : s) {
      const WORD w = hb::UnicodeOf1252(static_cast<unsigned char>(ch), 0);
      FUZZ_CHECK(w != 0);  // the reader gives no character it has no UTF-16 for
      Word(w);
    }
    Word(0);
  }
  void Name(const TemplateName& n) {
    if (n.kind == TemplateName::Kind::None) return Word(0);
    if (n.kind == TemplateName::Kind::Ordinal) return Word(0xFFFF), Word(n.ordinal);
    String(n.text);
  }
};

std::vector<uint8_t> Write(const DialogTemplate& t, const uint8_t* original) {
  Writer w;
  w.Dword(t.style);
  w.Dword(t.exStyle);
  w.Word(WORD(t.items.size()));
  for (short v : {t.x, t.y, t.cx, t.cy}) w.Word(WORD(v));
  w.Name(t.menu);
  w.Name(t.cls);
  w.Name(t.title);
  if (t.style & DS_SETFONT) {
    w.Word(t.pointSize);
    w.String(t.face);
  }
  for (const TemplateItem& item : t.items) {
    while (w.bytes.size() % 4) w.bytes.push_back(0);
    w.Dword(item.style);
    w.Dword(item.exStyle);
    for (short v : {item.x, item.y, item.cx, item.cy}) w.Word(WORD(v));
    w.Word(item.id);
    w.Name(item.cls);
    w.Name(item.text);
    if (item.dataSize == 0) {
      w.Word(0);
    } else {
      w.bytes.insert(w.bytes.end(), original + item.dataOffset, original + item.dataOffset + item.dataSize);
    }
  }
  return w.bytes;
}

bool SameItem(const TemplateItem& a, const TemplateItem& b) {
  return a.style == b.style && a.exStyle == b.exStyle && a.x == b.x && a.y == b.y && a.cx == b.cx &&
         a.cy == b.cy && a.id == b.id && a.cls == b.cls && a.text == b.text && a.dataOffset == b.dataOffset &&
         a.dataSize == b.dataSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes, so that a read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  const auto t = hb::dialog::ParseDialogTemplate(bytes.data(), bytes.size());
  if (!t) return 0;
  FUZZ_CHECK(t->size <= size);
  for (const TemplateItem& item : t->items) {
    FUZZ_CHECK(item.dataOffset + item.dataSize <= t->size);
    if (item.cls.kind == TemplateName::Kind::Ordinal)
      FUZZ_CHECK(hb::dialog::PredefinedClassName(item.cls.ordinal) != nullptr);
  }
  FUZZ_CHECK(t->title.kind != TemplateName::Kind::Ordinal);

  const std::vector<uint8_t> again = Write(*t, bytes.data());
  FUZZ_CHECK(again.size() == t->size);
  const auto u = hb::dialog::ParseDialogTemplate(again.data(), again.size());
  FUZZ_CHECK(u.has_value());
  FUZZ_CHECK(u->style == t->style && u->exStyle == t->exStyle && u->x == t->x && u->y == t->y && u->cx == t->cx &&
             u->cy == t->cy && u->menu == t->menu && u->cls == t->cls && u->title == t->title &&
             u->pointSize == t->pointSize && u->face == t->face && u->size == t->size &&
             u->items.size() == t->items.size());
  for (size_t i = 0; i < t->items.size(); ++i) FUZZ_CHECK(SameItem(u->items[i], t->items[i]));
  return 0;
}
