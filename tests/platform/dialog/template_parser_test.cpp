// The template reader on hand-made bytes: every field where it belongs, and
// every kind of broken template refused without a read past its end.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "template_writer.h"
#include "dialog/dialog_template.h"

namespace {

using dialog_test::TemplateWriter;
using hb::dialog::DialogTemplate;
using hb::dialog::ParseDialogTemplate;
using Kind = hb::dialog::TemplateName::Kind;

// The copy is gone when this returns, so callers look up creation data by applying a result's
// dataOffset to their own bytes. A refused template comes back as an empty optional.
std::optional<DialogTemplate> Parse(const std::vector<uint8_t>& bytes) {
  // A copy of exactly the template's size, so that a read past it is a fault
  // the address sanitizer sees.
  std::vector<uint8_t> exact(bytes);
  return ParseDialogTemplate(exact.data(), exact.size());
}

TEST(DialogTemplate, ReadsTheHeaderStringsFontAndItems) {
  TemplateWriter w;
  // Written by hand because Header puts zero for the extended style and the menu. The first 3 is
  // the item count and has to match the three items written below.
  w.Dword(WS_POPUP | DS_SETFONT).Dword(WS_EX_TOPMOST).Word(3).Word(5).Word(6).Word(180).Word(90);
  // The menu comes as an ordinal, the word 0xFFFF and then 7, while the class and title are
  // zero-ended strings. The reader has to tell the two forms apart by the first word.
  w.Ordinal(7).String("MyClass").String("Title");
  // The point size and face belong here because the style has DS_SETFONT.
  w.Word(9).String("Tahoma");
  w.Item(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 39, 124, 104, 23, 1, "BUTTON", "&Done");  // odd length text
  w.ItemHead(WS_CHILD | SS_ICON, -2, 3, 16, 16, 2500).Ordinal(0x0082).Ordinal(32512);
  w.Word(6).Word(0xABCD).Word(0x1234);  // six bytes of creation data, the size word included
  w.ItemHead(WS_CHILD | SS_CENTER, 0, 48, 180, 9, 2501).String("static").String("").Word(0);

  auto t = Parse(w.bytes);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->style, DWORD(WS_POPUP | DS_SETFONT));
  EXPECT_EQ(t->exStyle, DWORD(WS_EX_TOPMOST));
  EXPECT_EQ((std::array<int, 4>{t->x, t->y, t->cx, t->cy}), (std::array<int, 4>{5, 6, 180, 90}));
  EXPECT_EQ(t->menu.kind, Kind::Ordinal);
  EXPECT_EQ(t->menu.ordinal, 7);
  EXPECT_EQ(t->cls.text, "MyClass");
  EXPECT_EQ(t->title.text, "Title");
  EXPECT_EQ(t->pointSize, 9);
  EXPECT_EQ(t->face, "Tahoma");
  ASSERT_EQ(t->items.size(), 3u);

  const auto& done = t->items[0];
  EXPECT_EQ(done.style, DWORD(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW));
  EXPECT_EQ((std::array<int, 5>{done.x, done.y, done.cx, done.cy, done.id}),
            (std::array<int, 5>{39, 124, 104, 23, 1}));
  EXPECT_EQ(done.cls.text, "BUTTON");
  EXPECT_EQ(done.text.text, "&Done");
  EXPECT_EQ(done.dataSize, 0);

  const auto& icon = t->items[1];
  // The -2 is stored as the word 0xFFFE, so the reader has to extend its sign; read as unsigned it
  // would be 65534.
  EXPECT_EQ(icon.x, -2);
  EXPECT_EQ(icon.cls.kind, Kind::Ordinal);
  EXPECT_STREQ(hb::dialog::PredefinedClassName(icon.cls.ordinal), "STATIC");
  EXPECT_EQ(icon.text.kind, Kind::Ordinal);
  EXPECT_EQ(icon.text.ordinal, 32512);
  // The size counts its own word: 2 bytes for it and 4 for the two data words. This has to hold
  // before the next check indexes into the data.
  ASSERT_EQ(icon.dataSize, 6);
  // dataOffset points at the size word, so two bytes further on is the low byte of 0xABCD, stored
  // first.
  EXPECT_EQ(w.bytes[icon.dataOffset + 2], 0xCD);

  // An empty string is a lone zero word, which reads as no name at all rather than as a text of
  // length zero.
  EXPECT_EQ(t->items[2].text.kind, Kind::None);
  // The item padding counts too: 184 bytes here, with two bytes of padding after the font face and
  // two after the first item.
  EXPECT_EQ(t->size, w.bytes.size());
}

// A template's UTF-16 words become the A functions' Windows-1252, whatever
// part of the code page they come from; what it has not got reads as '?'.
TEST(DialogTemplate, TextReadsAsWindows1252) {
  // String widens single bytes and so cannot write characters above 0xFF. The header is therefore
  // laid out by hand up to the title: no items, a size of 10 by 10, and zero words for menu and
  // class.
  TemplateWriter w;
  w.Dword(WS_POPUP).Dword(0).Word(0).Word(0).Word(0).Word(10).Word(10).Word(0).Word(0);
  // The euro sign, U+0160 and U+201E have Windows-1252 bytes (0x80, 0x8A, 0x84) unlike their code
  // points, so cutting each word to its low byte would fail. U+0101 has no place in the code page
  // and 0x81 is unassigned there, hence the two question marks.
  for (uint16_t c : {u'G', u'r', u'\u00FC', u'\u20AC', u'\u0160', u'\u201E', u'\u0101', u'\u0081'}) w.Word(c);
  w.Word(0);
  auto t = Parse(w.bytes);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->title.text, "Gr\xfc\x80\x8a\x84??");
}

// The known ordinals run from 0x80 to 0x85. The value just past them and zero give a null pointer,
// not an empty name.
TEST(DialogTemplate, NamesThePredefinedClasses) {
  struct Case {
    WORD ordinal;
    const char* name;
  } cases[] = {{0x0080, "BUTTON"}, {0x0081, "EDIT"},      {0x0082, "STATIC"}, {0x0083, "LISTBOX"},
               {0x0084, "SCROLLBAR"}, {0x0085, "COMBOBOX"}, {0x0086, nullptr},  {0x0000, nullptr}};
  for (const Case& c : cases) {
    const char* got = hb::dialog::PredefinedClassName(c.ordinal);
    if (c.name) EXPECT_STREQ(got, c.name) << c.ordinal;
    else EXPECT_EQ(got, nullptr) << c.ordinal;
  }
}

TEST(DialogTemplate, ItemsStartOnDwordBoundaries) {
  // Titles of every length mod 4 put the next item at every misalignment.
  for (const std::string title : {"", "a", "ab", "abc"}) {
    TemplateWriter w;
    // With the title "a" the header ends at byte 26 and the first item starts at 28; that item
    // ends at 66 and the second starts at 68. With an empty title the items start at 24 and 60 and
    // need no padding.
    w.Header(WS_POPUP, 2, 0, 0, 10, 10, title);
    w.Item(WS_CHILD, 1, 2, 3, 4, 10, "button", title);
    w.Item(WS_CHILD, 5, 6, 7, 8, 11, "static", "x");
    auto t = Parse(w.bytes);
    ASSERT_TRUE(t) << '"' << title << '"';
    ASSERT_EQ(t->items.size(), 2u);
    EXPECT_EQ(t->items[0].id, 10);
    EXPECT_EQ(t->items[1].id, 11);
    // The second item's numbers all differ, so a reader that is two bytes off picks up a
    // neighbouring field and fails here or at the id.
    EXPECT_EQ(t->items[1].cx, 7);
  }
}

TEST(DialogTemplate, RefusesMalformedBytes) {
  // Builds a fresh 68-byte template on each call, so a case can cut its copy without spoiling the
  // next one.
  auto good = [] {
    TemplateWriter w;
    w.Header(WS_POPUP, 1, 0, 0, 10, 10, "t");
    w.Item(WS_CHILD, 1, 2, 3, 4, 10, "button", "OK");
    return w.bytes;
  };
  // The uncut template has to parse first, or the refusals below would prove nothing about the
  // damage.
  ASSERT_TRUE(Parse(good()));
  // Each case breaks one thing. In "padding past the end" the header stops at byte 26 while its
  // one item would start at 28. In "item cut short" 65 of 68 bytes remain, so the text loses half
  // of its closing zero. Creation data of one byte is too short for its own size word, and data of
  // 40 bytes has just two bytes after that word.
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> bytes;
  } cases[] = {
      {"empty", [] { return std::vector<uint8_t>{}; }},
      {"header cut short", [&] { auto b = good(); b.resize(10); return b; }},
      {"title without its end", [] { TemplateWriter w; w.Dword(WS_POPUP).Dword(0).Word(0).Word(0).Word(0).Word(1).Word(1).Word(0).Word(0).Word('a'); return w.bytes; }},
      {"ordinal title", [] { TemplateWriter w; w.Dword(WS_POPUP).Dword(0).Word(0).Word(0).Word(0).Word(1).Word(1).Word(0).Word(0).Ordinal(3); return w.bytes; }},
      {"menu ordinal without its number", [] { TemplateWriter w; w.Dword(WS_POPUP).Dword(0).Word(0).Word(0).Word(0).Word(1).Word(1).Word(0xFFFF); return w.bytes; }},
      {"font face missing", [] { TemplateWriter w; w.Header(WS_POPUP | DS_SETFONT, 0, 0, 0, 1, 1).Word(8); return w.bytes; }},
      {"more items than there are", [] { TemplateWriter w; w.Header(WS_POPUP, 2, 0, 0, 1, 1).Item(WS_CHILD, 0, 0, 1, 1, 1, "button", ""); return w.bytes; }},
      {"item cut short", [&] { auto b = good(); b.resize(b.size() - 3); return b; }},
      {"padding past the end", [] { TemplateWriter w; w.Header(WS_POPUP, 1, 0, 0, 1, 1, "t"); return w.bytes; }},
      {"no class", [] { TemplateWriter w; w.Header(WS_POPUP, 1, 0, 0, 1, 1).ItemHead(WS_CHILD, 0, 0, 1, 1, 1).Word(0).Word(0).Word(0); return w.bytes; }},
      {"unknown class ordinal", [] { TemplateWriter w; w.Header(WS_POPUP, 1, 0, 0, 1, 1).ItemHead(WS_CHILD, 0, 0, 1, 1, 1).Ordinal(0x99).Word(0).Word(0); return w.bytes; }},
      {"creation data longer than the rest", [] { TemplateWriter w; w.Header(WS_POPUP, 1, 0, 0, 1, 1).ItemHead(WS_CHILD, 0, 0, 1, 1, 1).Ordinal(0x80).Word(0).Word(40).Word(1); return w.bytes; }},
      {"creation data of one byte", [] { TemplateWriter w; w.Header(WS_POPUP, 1, 0, 0, 1, 1).ItemHead(WS_CHILD, 0, 0, 1, 1, 1).Ordinal(0x80).Word(0).Word(1); return w.bytes; }},
      {"extended layout", [] { TemplateWriter w; w.Word(1).Word(0xFFFF).Dword(0).Dword(0).Dword(WS_POPUP).Word(0).Word(0).Word(0).Word(1).Word(1).Word(0).Word(0).Word(0); return w.bytes; }},
  };
  for (const Case& c : cases) EXPECT_FALSE(Parse(c.bytes())) << c.what;
  // Every shorter cut of a good template is refused too.
  std::vector<uint8_t> bytes = good();
  // Stops at 67 bytes, one short of the whole. Even the last cuts must fail, because the template
  // ends with the creation data's size word and has no spare bytes.
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(Parse(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)))) << n;
  // Called directly because Parse takes its pointer and length from one vector and cannot pair
  // null with a length of 100.
  EXPECT_FALSE(ParseDialogTemplate(nullptr, 100));
}

}  // namespace
