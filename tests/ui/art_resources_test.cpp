// The pictures and texts the program carries, read the way the program reads
// them: every bitmap at the size and depth the screens are laid out for, the
// palette bitmaps in their two looks and colors, the title bands, the cursor's
// hot spot on its tip, the icon sizes (also those of the desktop entry) and
// the string table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "hb_platform.h"
#include "hb_testing.h"
#include "ui/page_title.h"
#include "page/color_table.h"

hb::kernel::ResourceTable HueberryResources();

namespace {

// A bitmap resource decoded from its packed DIB: 0xRRGGBB, y = 0 the top row.
struct Dib {
  int width = 0, height = 0, bits = 0;
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
};

const unsigned char* Lock(LPCSTR name, LPCSTR type, DWORD* size = nullptr) {
  HMODULE self = GetModuleHandleA(nullptr);
  HRSRC res = FindResourceA(self, name, type);
  if (!res) return nullptr;
  if (size) *size = SizeofResource(self, res);
  return static_cast<const unsigned char*>(LockResource(LoadResource(self, res)));
}

Dib ReadDib(LPCSTR name) {
  Dib d;
  const unsigned char* p = Lock(name, RT_BITMAP);
  if (!p) return d;
  BITMAPINFOHEADER h;
  std::memcpy(&h, p, sizeof h);
  d.width = h.biWidth, d.height = std::abs(h.biHeight), d.bits = h.biBitCount;
  const unsigned char* colors = p + h.biSize;
  const int ncolors = d.bits <= 8 ? (h.biClrUsed ? int(h.biClrUsed) : 1 << d.bits) : 0;
  const unsigned char* bits = colors + 4 * ncolors;
  const size_t stride = ((size_t(d.width) * size_t(d.bits) + 31) / 32) * 4;
  d.px.resize(size_t(d.width) * size_t(d.height));
  for (int y = 0; y < d.height; ++y) {
    const unsigned char* row = bits + stride * size_t(h.biHeight > 0 ? d.height - 1 - y : y);
    for (int x = 0; x < d.width; ++x) {
      const unsigned char* c = d.bits == 8 ? colors + 4 * row[x] : row + size_t(x) * (size_t(d.bits) / 8);
      d.px[size_t(y) * size_t(d.width) + size_t(x)] = uint32_t(c[2]) << 16 | uint32_t(c[1]) << 8 | c[0];
    }
  }
  return d;
}

std::string Id(int id) { return "#" + std::to_string(id); }

// The lettering's dark brown, as antialiasing leaves it inside the strokes.
bool NearInk(uint32_t c) {
  return std::abs(int(c >> 16 & 255) - 0x3A) + std::abs(int(c >> 8 & 255) - 0x21) + std::abs(int(c & 255) - 0x0E) < 60;
}

int Luma(uint32_t c) { return (299 * int(c >> 16 & 255) + 587 * int(c >> 8 & 255) + 114 * int(c & 255)) / 1000; }

class ArtResources : public testing::Test {
 protected:
  void SetUp() override { hb::kernel::InstallResources(HueberryResources()); }
};

TEST_F(ArtResources, EveryBitmapHasItsSizeAndDepth) {
  struct Want { std::string name; int w, h, bits; };  // bits 0: any depth the layer draws
  std::vector<Want> table = {
      {"TopBottomBorder", 800, 140, 24}, {"LeftRightBorder", 140, 460, 24}, {"Titles", TITLE_WIDTH, 510, 8},
      {"DotPattern", 8, 8, 24},          {"DotPatternShadow", 8, 8, 24},    {"IntroBackGrd", 360, 360, 0},
      {"IntroScr", 332, 212, 24},        {"CopyRight", 320, 55, 0},         {"EndingScrn", 800, 600, 24},
      {"QuitBtnUpEnd", 96, 46, 0},       {"QuitBtnDnEnd", 96, 46, 0},       {"OKButtonUp", 96, 46, 0},
      {"OKButtonDown", 96, 46, 0},       {"QuitBtn", 96, 45, 0},            {"QuitBtnDn", 96, 45, 0},
      {"PrintBtn", 79, 45, 0},           {"PrintBtnDn", 79, 45, 0},         {"PrintBtnOff", 79, 45, 0},
      {"ClearBtn", 79, 45, 0},
      {"ClearBtnDn", 79, 45, 0},         {"InfoBtn", 96, 45, 0},            {"InfoBtnDn", 96, 45, 0},
      {"UpBtn", 53, 45, 0},              {"UpBtnDn", 53, 45, 0},            {"DownBtn", 53, 45, 0},
      {"DownBtnDn", 53, 45, 0},          {"AboutUp", 208, 46, 0},           {"AboutDown", 208, 46, 0},
      {"PrintOptUp", 208, 46, 0},        {"PrintOptDown", 208, 46, 0},      {"DoneBtnUp", 208, 46, 0},
      {"DoneBtnDown", 208, 46, 0},       {"AboutTextFrame", 324, 265, 0},   {"PrintOptions", 248, 133, 0},
      {"UndoBtn", 45, 45, 0},            {"UndoBtnDn", 45, 45, 0},          {"UndoBtnOff", 45, 45, 0},
  };
  for (int id = 91; id <= 98; ++id) table.push_back({Id(id), 46, 90, 8});
  for (int id = 101; id <= 324; ++id) table.push_back({Id(id), 46, 90, 8});

  HINSTANCE self = GetModuleHandleA(nullptr);
  for (const Want& want : table) {
    const Dib d = ReadDib(want.name.c_str());
    ASSERT_FALSE(d.px.empty()) << want.name << " is missing";
    EXPECT_EQ(d.width, want.w) << want.name;
    EXPECT_EQ(d.height, want.h) << want.name;
    if (want.bits) {
      EXPECT_EQ(d.bits, want.bits) << want.name;
    }
    // and as the program loads it
    HBITMAP bm = LoadBitmapA(self, want.name.c_str());
    ASSERT_NE(bm, nullptr) << want.name;
    BITMAP info{};
    ASSERT_EQ(GetObjectA(bm, sizeof info, &info), int(sizeof info)) << want.name;
    EXPECT_EQ(info.bmWidth, want.w) << want.name;
    EXPECT_EQ(info.bmHeight, want.h) << want.name;
    DeleteObject(bm);
  }
  // a down face is a picture of its own, not its up face again
  const std::pair<const char*, const char*> faces[] = {
      {"QuitBtn", "QuitBtnDn"},     {"PrintBtn", "PrintBtnDn"},     {"ClearBtn", "ClearBtnDn"},
      {"InfoBtn", "InfoBtnDn"},     {"UpBtn", "UpBtnDn"},           {"DownBtn", "DownBtnDn"},
      {"OKButtonUp", "OKButtonDown"}, {"QuitBtnUpEnd", "QuitBtnDnEnd"}, {"AboutUp", "AboutDown"},
      {"PrintOptUp", "PrintOptDown"}, {"DoneBtnUp", "DoneBtnDown"}, {"UndoBtn", "UndoBtnDn"},
      {"UndoBtn", "UndoBtnOff"},      {"UndoBtnDn", "UndoBtnOff"}, {"PrintBtn", "PrintBtnOff"}};
  for (auto [up, down] : faces) EXPECT_NE(ReadDib(up).px, ReadDib(down).px) << up;
}

TEST_F(ArtResources, FrameHasDarkRulesFacingThePageAndTheShadowIsTheDarkerPattern) {
  const Dib tb = ReadDib("TopBottomBorder"), lr = ReadDib("LeftRightBorder");
  ASSERT_EQ(tb.height, 140);
  ASSERT_EQ(lr.width, 140);
  // the two rows (columns) next to the page, along the page's whole edge
  const struct { const Dib* bitmap; bool rows; int line; const char* where; } rules[] = {
      {&tb, true, 68, "above the page"},  {&tb, true, 69, "above the page"},
      {&tb, true, 70, "below the page"},  {&tb, true, 71, "below the page"},
      {&lr, false, 68, "left of the page"}, {&lr, false, 69, "left of the page"},
      {&lr, false, 70, "right of the page"}, {&lr, false, 71, "right of the page"},
  };
  for (const auto& r : rules) {
    const int length = r.rows ? 660 : 460, start = r.rows ? 70 : 0;
    for (int i = start; i < start + length; ++i) {
      const uint32_t c = r.rows ? r.bitmap->At(i, r.line) : r.bitmap->At(r.line, i);
      ASSERT_LT(Luma(c), 60) << "rule " << r.where << " at " << i;
    }
  }
  // the wood away from the rules is light
  EXPECT_GT(Luma(tb.At(400, 3)), 120);
  EXPECT_GT(Luma(lr.At(35, 3)), 120);

  const Dib dots = ReadDib("DotPattern"), shadow = ReadDib("DotPatternShadow");
  ASSERT_EQ(dots.px.size(), 64u);
  ASSERT_EQ(shadow.px.size(), 64u);
  for (size_t i = 0; i < 64; ++i) {
    const uint32_t c = dots.px[i], d = shadow.px[i];
    EXPECT_GT(c & 255, (c >> 16 & 255)) << "the pattern is blue, pixel " << i;
    EXPECT_LT(Luma(d), Luma(c) * 3 / 4) << "the shadow is darker, pixel " << i;
    EXPECT_GT(d & 255, (d >> 16 & 255)) << "the shadow is blue too, pixel " << i;
  }
}

TEST_F(ArtResources, PicturesLaidOnAnotherShowItInTheirCorners) {
  // Where a picture is drawn over another, its rounded corners are cut from
  // the one beneath, so no seam shows.
  const struct { const char* picture; const char* under; int x, y; } table[] = {
      {"IntroScr", "IntroBackGrd", 14, 14},       {"CopyRight", "IntroBackGrd", 19, 234},
      {"AboutTextFrame", "IntroBackGrd", 18, 20}, {"OKButtonUp", "IntroBackGrd", 128, 300},
      {"OKButtonDown", "IntroBackGrd", 128, 300}, {"AboutUp", "IntroBackGrd", 78, 70},
      {"AboutDown", "IntroBackGrd", 78, 70},      {"PrintOptUp", "IntroBackGrd", 78, 136},
      {"PrintOptDown", "IntroBackGrd", 78, 136},  {"DoneBtnUp", "IntroBackGrd", 78, 248},
      {"DoneBtnDown", "IntroBackGrd", 78, 248},   {"QuitBtnUpEnd", "EndingScrn", 354, 544},
      {"QuitBtnDnEnd", "EndingScrn", 354, 544},
  };
  for (const auto& row : table) {
    const Dib top = ReadDib(row.picture), under = ReadDib(row.under);
    ASSERT_FALSE(top.px.empty()) << row.picture;
    ASSERT_FALSE(under.px.empty()) << row.under;
    const int w = top.width, h = top.height;
    for (auto [cx, cy] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
      EXPECT_EQ(top.At(cx, cy), under.At(row.x + cx, row.y + cy)) << row.picture << " corner " << cx << ", " << cy;
  }
}

TEST_F(ArtResources, OutlinesAndWordsKeepClearOfTheEdges) {
  // The ending screen's hill is outlined along its top only: the picture's
  // side edges below it are grass, not a line drawn down the screen's rim.
  const Dib ending = ReadDib("EndingScrn");
  ASSERT_EQ(ending.width, 800);
  for (int y = 480; y < ending.height; ++y)
    for (int x : {0, 1, 2, ending.width - 3, ending.width - 2, ending.width - 1})
      ASSERT_GT(Luma(ending.At(x, y)), 80) << "an outline at the ending screen's edge, " << x << ", " << y;

  // A word that fills its button keeps at least the air from the rim that
  // the picture keeps from the other side.
  for (const char* face : {"AboutUp", "PrintOptUp", "DoneBtnUp"}) {
    const Dib d = ReadDib(face);
    ASSERT_FALSE(d.px.empty()) << face;
    int inkRight = -1;
    for (int y = 0; y < d.height; ++y)
      for (int x = 52; x < d.width; ++x)
        if (NearInk(d.At(x, y))) inkRight = std::max(inkRight, x);
    ASSERT_GE(inkRight, 0) << face << " has no word";
    EXPECT_GE(d.width - 1 - inkRight, 12) << face << ": the word runs up to the rim";
  }
}

TEST_F(ArtResources, PaletteBitmapsShowTheirColorsInTwoLooks) {
  auto looksDiffer = [](const Dib& d) {
    for (int y = 0; y < 45; ++y)
      for (int x = 0; x < 45; ++x)
        if (d.At(x, y) != d.At(x, y + 45)) return true;
    return false;
  };
  auto holds = [](const Dib& d, int top, uint32_t color) {
    int n = 0;
    for (int y = top; y < top + 45; ++y)
      for (int x = 0; x < 45; ++x) n += d.At(x, y) == color;
    return n;
  };
  for (int p = 1; p <= 224; ++p) {
    const Dib d = ReadDib(Id(100 + p).c_str());
    ASSERT_EQ(d.height, 90);
    const uint32_t color = ColorTable[p] & 0xFFFFFF;
    EXPECT_TRUE(looksDiffer(d)) << "color " << p;
    // the paint blob of the color, unmixed, fills a good part of both looks
    EXPECT_GE(holds(d, 0, color), 200) << "color " << p << " normal look";
    EXPECT_GE(holds(d, 45, color), 200) << "color " << p << " selected look";
  }
  for (int g = 0; g < 8; ++g) {
    const Dib d = ReadDib(Id(91 + g).c_str());
    ASSERT_EQ(d.height, 90);
    EXPECT_TRUE(looksDiffer(d)) << "group " << g;
    int shown = 0;  // colors of its own group that the group button shows
    for (int p = 28 * g + 1; p <= 28 * g + 28; ++p) shown += holds(d, 0, ColorTable[p] & 0xFFFFFF) >= 20;
    EXPECT_GE(shown, 4) << "group " << g;
  }
}

TEST_F(ArtResources, TitleBandsHoldEachTitleInsideItsTenRows) {
  static const char* const kTitles[51] = {
      "BUY ME", "AIRPLANE", "ALPHABET", "ANT", "ART", "BALL", "BASKET", "BEETLE", "BELLS", "BLOCKS", "BONES",
      "BUTTERFLY", "CAKE", "CANDLES", "CANDY", "CHRISTMAS", "CLOCK", "COLLIES", "DESIGN", "DISKS", "DOGS",
      "DUCK", "EGG", "FLOWERS", "FOOTBALL", "FROG", "GUM", "JACK-O-LANTERN", "LADYBUG", "LINES", "MAILBOXES",
      "MAP", "NUMBERS", "PAINT", "PARROTS", "PIG", "PLANE", "PTERODACTYL", "PUMPKIN", "SHARKS", "SNOW",
      "SPIDER", "STAR", "TANK", "TIC-TAC-TOE", "TOOLS", "TREE", "TRICERATOPS", "UMBRELLA", "WHALE", "YARD"};
  const Dib titles = ReadDib("Titles");
  ASSERT_EQ(titles.height, 510);
  // The band's ground is the plate it is copied onto: the plate pixels just
  // left and right of the strip, in the bottom bar's rows.
  const Dib border = ReadDib("TopBottomBorder");
  const uint32_t plate = titles.At(0, 0);
  for (int y = TITLE_TOP; y < TITLE_TOP + TITLE_BAND_HEIGHT; ++y) {
    EXPECT_EQ(border.At(TITLE_LEFT - 1, y - 530 + 70), plate) << "plate row " << y;
    EXPECT_EQ(border.At(TITLE_LEFT + TITLE_WIDTH, y - 530 + 70), plate) << "plate row " << y;
  }
  std::set<std::vector<uint32_t>> distinct;
  for (int band = 0; band < 51; ++band) {
    const std::string title = kTitles[band];
    int left = TITLE_WIDTH, right = -1, dark = 0;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < TITLE_WIDTH; ++x) {
        const uint32_t c = titles.At(x, 10 * band + y);
        if (c == plate) continue;
        // crisp: nothing spills onto the band's first row, into its neighbours
        EXPECT_NE(y, 0) << title << " touches the band above";
        left = std::min(left, x), right = std::max(right, x);
        dark += Luma(c) < 96;
      }
    ASSERT_GE(right, 0) << title << " is empty";
    EXPECT_GE(dark, 8 * int(title.size())) << title << " is faint";
    EXPECT_LE(std::abs((left + right) - (TITLE_WIDTH - 1)), 3) << title << " is not centred";
    // the width fits the word: a band holding another title would not
    const double perLetter = double(right - left + 1) / double(title.size());
    EXPECT_GE(perLetter, 5.0) << title;
    EXPECT_LE(perLetter, 9.5) << title;
    const int bandPixels = TITLE_WIDTH * TITLE_BAND_HEIGHT;
    std::vector<uint32_t> rows(titles.px.begin() + bandPixels * band, titles.px.begin() + bandPixels * (band + 1));
    distinct.insert(rows);
  }
  EXPECT_EQ(distinct.size(), 51u);
}

TEST_F(ArtResources, PrintOptionLabelsAreLevelWithTheRadioButtons) {
  // The picture lies at (54, 82) of the dialog, the radio buttons 210 x 24 at
  // (78, 106), (78, 140) and (78, 174): rows 24, 58 and 92 of the picture.
  const Dib d = ReadDib("PrintOptions");
  ASSERT_EQ(d.height, 133);
  // rows holding lettering right of where the radio buttons draw their dots,
  // below the heading of the group box
  std::vector<std::pair<int, int>> runs;
  for (int y = 20; y < d.height; ++y) {
    bool ink = false;
    for (int x = 44; x < 236; ++x) ink = ink || Luma(d.At(x, y)) < 80;
    if (!ink) continue;
    if (runs.empty() || runs.back().second != y - 1) runs.push_back({y, y});
    else runs.back().second = y;
  }
  ASSERT_EQ(runs.size(), 3u) << "three labels, one to a line";
  for (int i = 0; i < 3; ++i) {
    const int top = 24 + 34 * i, bottom = top + 23;
    EXPECT_GE(runs[size_t(i)].first, top) << "label " << i;
    EXPECT_LE(runs[size_t(i)].second, bottom) << "label " << i;
    EXPECT_LE(std::abs(runs[size_t(i)].first + runs[size_t(i)].second - (top + bottom)), 6) << "label " << i;
  }
}

// The icon and cursor files as embedded: a directory of images, each a DIB
// of 32 bits with its height doubled for the mask.
struct IconImage { int w, h, hotX, hotY; std::vector<uint32_t> argb; };

std::vector<IconImage> ReadIconDir(LPCSTR name, LPCSTR type) {
  DWORD size = 0;
  const unsigned char* p = Lock(name, type, &size);
  std::vector<IconImage> out;
  if (!p || size < 6) return out;
  auto u16 = [&](size_t o) { return int(p[o] | p[o + 1] << 8); };
  auto u32 = [&](size_t o) { return uint32_t(u16(o)) | uint32_t(u16(o + 2)) << 16; };
  for (int i = 0; i < u16(4); ++i) {
    const size_t e = 6 + 16 * size_t(i);
    IconImage im{p[e] ? p[e] : 256, p[e + 1] ? p[e + 1] : 256, u16(e + 4), u16(e + 6), {}};
    const size_t at = u32(e + 12);
    BITMAPINFOHEADER h;
    std::memcpy(&h, p + at, sizeof h);
    if (h.biBitCount == 32 && h.biWidth == im.w)
      for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x)
          im.argb.push_back(u32(at + h.biSize + 4 * (size_t(im.h - 1 - y) * size_t(im.w) + size_t(x))));
    out.push_back(im);
  }
  return out;
}

TEST_F(ArtResources, CursorHotSpotIsTheCrayonTip) {
  ASSERT_NE(LoadCursorA(GetModuleHandleA(nullptr), "EditCursor"), nullptr);
  const std::vector<IconImage> images = ReadIconDir("EditCursor", RT_CURSOR);
  ASSERT_EQ(images.size(), 1u);
  const IconImage& c = images[0];
  ASSERT_EQ(c.w, 32);
  ASSERT_EQ(c.h, 32);
  ASSERT_EQ(c.argb.size(), 32u * 32u);
  auto alpha = [&](int x, int y) { return int(c.argb[size_t(y) * 32 + size_t(x)] >> 24); };
  EXPECT_GE(alpha(c.hotX, c.hotY), 128) << "the hot spot is part of the drawing";
  // the tip is the drawing's point nearest the top left, where the crayon points
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (alpha(x, y) >= 128) {
        EXPECT_GE(x + y, c.hotX + c.hotY) << "drawn beyond the tip at " << x << ", " << y;
      }
}

int PngSide(const std::filesystem::path& file, int* height) {
  std::ifstream in(file, std::ios::binary);
  unsigned char b[24] = {};
  in.read(reinterpret_cast<char*>(b), 24);
  if (!in || std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return 0;
  *height = b[20] << 24 | b[21] << 16 | b[22] << 8 | b[23];
  return b[16] << 24 | b[17] << 16 | b[18] << 8 | b[19];
}

TEST_F(ArtResources, IconInEverySizeItIsShownAt) {
  ASSERT_NE(LoadIconA(GetModuleHandleA(nullptr), "HueberryIcon"), nullptr);
  std::set<int> sides;
  for (const IconImage& im : ReadIconDir("HueberryIcon", RT_ICON)) {
    EXPECT_EQ(im.w, im.h);
    EXPECT_EQ(im.argb.size(), size_t(im.w) * size_t(im.h)) << im.w;
    sides.insert(im.w);
  }
  for (int side : {16, 32, 48}) EXPECT_TRUE(sides.count(side)) << side;  // title bar, About box, task switcher

  const std::filesystem::path theme = std::filesystem::path(HB_BINARY_DIR) / "icons" / "hicolor";
  for (int n : {16, 24, 32, 48, 64, 128, 256}) {
    const std::string dir = std::to_string(n) + "x" + std::to_string(n);
    int h = 0;
    EXPECT_EQ(PngSide(theme / dir / "apps" / "hueberry.png", &h), n) << dir;
    EXPECT_EQ(h, n) << dir;
  }
  std::ifstream svg(theme / "scalable" / "apps" / "hueberry.svg");
  std::string head(200, '\0');
  svg.read(head.data(), 200);
  EXPECT_NE(head.find("<svg"), std::string::npos);
}

TEST_F(ArtResources, StringTableHoldsExactlyItsTexts) {
  const struct { UINT id; const char* text; } table[] = {
      {1, "Start Up"},
      {2, "Could not start timer."},
      {3, nullptr},
      {4, nullptr},
      {5, "Hueberry"},
      {6, nullptr},
      {7, "This is not a Hueberry page."},
      {8, "The file %s is missing."},
      {9, "All of the Hueberry pages are missing or damaged. The program is unusable."},
      {10, nullptr},
  };
  for (const auto& row : table) {
    char buf[512] = "unchanged";
    const int n = LoadStringA(GetModuleHandleA(nullptr), row.id, buf, 511);
    if (row.text) {
      EXPECT_STREQ(buf, row.text) << "string " << row.id;
      EXPECT_EQ(n, int(std::strlen(row.text))) << "string " << row.id;
    } else {
      EXPECT_EQ(n, 0) << "string " << row.id << " should not exist";
    }
  }
}

}  // namespace
