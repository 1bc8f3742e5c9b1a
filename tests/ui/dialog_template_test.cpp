// The dialogs' binary templates, read back field by field and compared with
// the dialogs as they are meant to be: header, strings, and every item's
// alignment, rectangle, id, class and text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/app/app_support.h"
#include "hb_testing.h"
#include "ui/dialogs.h"

namespace {

struct Item {
  size_t offset;
  uint32_t style, exStyle;
  int16_t x, y, cx, cy;
  uint16_t id;
  std::u16string cls, text;
  uint16_t extra;
};

struct Template {
  uint32_t style, exStyle;
  uint16_t count;
  int16_t x, y, cx, cy;
  std::u16string menu, cls, title;
  std::vector<Item> items;
  bool zeroPadding = true;
};

// A reader of the standard layout, independent of the builder.
class Reader {
 public:
  explicit Reader(const unsigned char* p) : p_(p) {}
  uint16_t Word() {
    uint16_t v;
    std::memcpy(&v, p_ + pos_, 2);
    pos_ += 2;
    return v;
  }
  uint32_t Dword() {
    uint32_t v;
    std::memcpy(&v, p_ + pos_, 4);
    pos_ += 4;
    return v;
  }
  std::u16string String() {
    std::u16string s;
    while (uint16_t c = Word()) s.push_back(char16_t(c));
    return s;
  }
  // Skips to the next multiple of 4; whether what it skipped was zero.
  bool Align() {
    bool zero = true;
    while (pos_ % 4) zero &= Word() == 0;
    return zero;
  }
  size_t pos_ = 0;

 private:
  const unsigned char* p_;
};

Template Read(HGLOBAL h) {
  const auto* p = static_cast<const unsigned char*>(GlobalLock(h));
  Reader r(p);
  Template t{};
  t.style = r.Dword();
  t.exStyle = r.Dword();
  t.count = r.Word();
  t.x = int16_t(r.Word());
  t.y = int16_t(r.Word());
  t.cx = int16_t(r.Word());
  t.cy = int16_t(r.Word());
  t.menu = r.String();
  t.cls = r.String();
  t.title = r.String();
  for (int i = 0; i < t.count; ++i) {
    t.zeroPadding &= r.Align();
    Item it{};
    it.offset = r.pos_;
    it.style = r.Dword();
    it.exStyle = r.Dword();
    it.x = int16_t(r.Word());
    it.y = int16_t(r.Word());
    it.cx = int16_t(r.Word());
    it.cy = int16_t(r.Word());
    it.id = r.Word();
    it.cls = r.String();
    it.text = r.String();
    it.extra = r.Word();
    t.items.push_back(it);
  }
  GlobalUnlock(h);
  return t;
}

struct Expected {
  int id;
  const char16_t* cls;
  DWORD style;
  int x, y, cx, cy;  // stored units: with base units of 8 x 16 the template's own
  const char16_t* text;
};

constexpr DWORD kDrawn = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
constexpr DWORD kRadio = WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON;
constexpr DWORD kText = WS_CHILD | WS_VISIBLE | SS_CENTER;

const std::vector<Expected> kInfo = {
    {1, u"BUTTON", kDrawn, 39, 124, 104, 23, u"&Done"},
    {110, u"BUTTON", kDrawn, 39, 35, 104, 23, u"&About"},
    {111, u"BUTTON", kDrawn, 39, 68, 104, 23, u"&Printing Options"},
};
const std::vector<Expected> kPrintOptions = {
    {112, u"BUTTON", kRadio, 39, 53, 105, 12, u""},
    {113, u"BUTTON", kRadio, 39, 70, 105, 12, u""},
    {114, u"BUTTON", kRadio, 39, 87, 105, 12, u""},
    {1, u"BUTTON", kDrawn, 64, 150, 48, 23, u"&OK"},
};
// The credit lines' texts are the program's own; only their places bind.
const std::vector<Expected> kAbout = {
    {2500, u"STATIC", WS_CHILD | WS_VISIBLE | SS_ICON, 82, 22, 16, 16, u"HueberryIcon"},
    {2501, u"STATIC", kText, 0, 48, 180, 9, u"Hueberry"},
    {2502, u"STATIC", kText, 0, 58, 180, 9, u"Version 4.22"},
    {2503, u"STATIC", kText, 0, 80, 180, 9, nullptr},
    {2504, u"STATIC", kText, 0, 102, 180, 9, nullptr},
    {2505, u"STATIC", kText, 0, 111, 180, 9, nullptr},
    {2506, u"STATIC", kText, 0, 89, 180, 9, nullptr},
    {2509, u"STATIC", kText, 0, 125, 180, 9, nullptr},
    {1, u"BUTTON", kDrawn, 64, 150, 48, 23, u"&OK"},
};
const std::vector<Expected> kEnding = {
    {1, u"BUTTON", kDrawn, 177, 272, 48, 23, u"&OK"},
};

struct DialogCase {
  int index;
  const char* name;
  int cx, cy;
  const std::vector<Expected>* items;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class DialogTemplate : public ::testing::TestWithParam<DialogCase> {
 protected:
  void SetUp() override {
    apptest::InstallHeadless();
    InitDialogTable();
  }
};

TEST_P(DialogTemplate, MatchesItsDescriptionFieldByField) {
  const DialogCase& c = GetParam();
  ASSERT_EQ(GetDialogBaseUnits(), MAKELONG(8, 16));
  HGLOBAL h = BuildDialogTemplate(c.index);
  ASSERT_NE(h, nullptr);
  const Template t = Read(h);
  GlobalFree(h);

  EXPECT_EQ(t.style, DWORD(WS_POPUP));
  EXPECT_EQ(t.exStyle, 0u);
  EXPECT_EQ(t.x, 0);
  EXPECT_EQ(t.y, 0);
  EXPECT_EQ(t.cx, c.cx);
  EXPECT_EQ(t.cy, c.cy);
  EXPECT_EQ(t.menu, u"");
  EXPECT_EQ(t.cls, u"");
  EXPECT_EQ(t.title, u"");
  EXPECT_TRUE(t.zeroPadding);
  ASSERT_EQ(t.items.size(), c.items->size());
  for (size_t i = 0; i < t.items.size(); ++i) {
    const Item& got = t.items[i];
    const Expected& want = (*c.items)[i];
    SCOPED_TRACE(std::string(c.name) + " item " + std::to_string(i));
    EXPECT_EQ(got.offset % 4, 0u);
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.style, want.style);
    EXPECT_EQ(got.exStyle, 0u);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.cx, want.cx);
    EXPECT_EQ(got.cy, want.cy);
    EXPECT_EQ(got.cls, want.cls);
    if (want.text)
      EXPECT_EQ(got.text, want.text);
    else
      EXPECT_FALSE(got.text.empty());
    EXPECT_EQ(got.extra, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(All, DialogTemplate,
                         ::testing::Values(DialogCase{0, "Info", 180, 180, &kInfo},
                                           DialogCase{1, "PrintOptions", 180, 180, &kPrintOptions},
                                           DialogCase{2, "About", 180, 180, &kAbout},
                                           DialogCase{3, "Ending", 400, 300, &kEnding}),
                         [](const auto& p) { return std::string(p.param.name); });

// Other base units scale every rectangle, truncating towards zero; the
// dialog's position is copied as it is.
TEST(DialogTemplateUnits, OtherBaseUnitsScaleAndTruncate) {
  apptest::InstallHeadless();
  InitDialogTable();
  HGLOBAL h = BuildDialogTemplate(DIALOG_INFO, MAKELONG(6, 13));
  ASSERT_NE(h, nullptr);
  const Template t = Read(h);
  GlobalFree(h);
  EXPECT_EQ(t.cx, 180 * 8 / 6);
  EXPECT_EQ(t.cy, 180 * 16 / 13);
  ASSERT_EQ(t.items.size(), 3u);
  EXPECT_EQ(t.items[0].x, 39 * 8 / 6);      // 52
  EXPECT_EQ(t.items[0].y, 124 * 16 / 13);   // 152.6 -> 152
  EXPECT_EQ(t.items[0].cx, 104 * 8 / 6);    // 138.6 -> 138
  EXPECT_EQ(t.items[0].cy, 23 * 16 / 13);   // 28.3 -> 28
}

// A template that would pass the end of its block is an internal fault: it
// is reported and not built, and nothing is written beyond the block.
TEST(DialogTemplateUnits, TemplateLargerThanItsBlockIsRefused) {
  auto& ui = apptest::InstallHeadless();
  InitDialogTable();
  apptest::BoxAnswerer answer(ui);
  EXPECT_EQ(BuildDialogTemplate(DIALOG_ABOUT, MAKELONG(8, 16), 200), nullptr);
  const auto boxes = answer.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("ASSERTION FAILURE|", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("fits its block"), std::string::npos) << boxes[0];
  // The largest template fits its real block with room to spare.
  HGLOBAL h = BuildDialogTemplate(DIALOG_ABOUT, MAKELONG(8, 16));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Read(h).items.size(), 9u);
  GlobalFree(h);
  EXPECT_EQ(answer.Boxes().size(), 1u);
}

// Without memory for the template the user is told, no dialog shows and the
// caller goes on as if it had been dismissed.
TEST(DialogTemplateUnits, NoMemoryShowsTheBoxAndRunsNothing) {
  auto& ui = apptest::InstallHeadless();
  InitDialogTable();
  apptest::BoxAnswerer answer(ui);
  static bool procCalled;
  hb::kernel::FailNextGlobalAllocs(1);
  const INT_PTR result = RunDialog(nullptr, DIALOG_INFO,
                                   [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR {
                                     procCalled = true;
                                     return 0;
                                   },
                                   0);
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(procCalled);
  const auto boxes = answer.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].substr(0, boxes[0].find('|', boxes[0].find('|') + 1)), "Hueberry|Insufficient memory.");
}

}  // namespace
