// The family's own pages: what a parent may drop into pages/, each made into
// a good page or skipped with a line saying why; a picture replaced, taken
// away or made before; the titles their names give.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "page/buffers.h"
#include "page/family_pages.h"
#include "page/line_art.h"
#include "page/page_image.h"
#include "page/palette.h"
#include "support/app/app_support.h"

namespace fs = std::filesystem;

namespace {

// A drawing as a child's coloring page has one: a house of a few closed
// shapes, in lines `line` wide, on a w x h canvas.
void DrawHouse(cairo_t* cr, int w, int h, double line) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, line);
  cairo_rectangle(cr, w * 0.2, h * 0.45, w * 0.6, h * 0.45);  // walls
  cairo_stroke(cr);
  cairo_move_to(cr, w * 0.15, h * 0.45);  // roof
  cairo_line_to(cr, w * 0.5, h * 0.1);
  cairo_line_to(cr, w * 0.85, h * 0.45);
  cairo_close_path(cr);
  cairo_stroke(cr);
  cairo_rectangle(cr, w * 0.3, h * 0.55, w * 0.12, h * 0.12);  // window
  cairo_stroke(cr);
  cairo_rectangle(cr, w * 0.55, h * 0.6, w * 0.12, h * 0.3);  // door
  cairo_stroke(cr);
}

void SavePng(cairo_surface_t* s, const fs::path& path) {
  ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
}

cairo_surface_t* WhiteCanvas(int w, int h, cairo_t** cr) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  *cr = cairo_create(s);
  cairo_set_source_rgb(*cr, 1, 1, 1);
  cairo_paint(*cr);
  return s;
}

void WriteDrawing(const fs::path& path, int w, int h, double line) {
  cairo_t* cr;
  cairo_surface_t* s = WhiteCanvas(w, h, &cr);
  DrawHouse(cr, w, h, line);
  cairo_destroy(cr);
  SavePng(s, path);
}

// A photograph: smooth shades from light to dark, no lines at all.
void WritePhoto(const fs::path& path) {
  cairo_t* cr;
  cairo_surface_t* s = WhiteCanvas(800, 600, &cr);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 800, 600);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.95, 0.9, 0.7);
  cairo_pattern_add_color_stop_rgb(sky, 0.5, 0.4, 0.5, 0.8);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.05, 0.1, 0.2);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  cairo_destroy(cr);
  SavePng(s, path);
}

// A scanned drawing: pencil lines of uneven grey on paper that is not white,
// with the scanner's grain over all of it.
void WriteScan(const fs::path& path) {
  cairo_t* cr;
  cairo_surface_t* s = WhiteCanvas(1240, 860, &cr);
  DrawHouse(cr, 1240, 860, 3);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  std::mt19937 noise(7);
  std::uniform_int_distribution<int> grain(-45, 45);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < 860; ++y)
    for (int x = 0; x < 1240; ++x) {
      auto* px = reinterpret_cast<uint32_t*>(data + size_t(y) * stride) + x;
      const int ink = (*px & 0xFF) < 128 ? 70 : 205;  // grey pencil, greyish paper
      const int v = std::clamp(ink + grain(noise), 0, 255);
      *px = uint32_t(v) << 16 | uint32_t(v) << 8 | uint32_t(v);
    }
  cairo_surface_mark_dirty(s);
  SavePng(s, path);
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The page file read back as the loader reads it: line and background only,
// at least three areas, none too small to aim at, no hairline.
void ExpectGoodPage(const std::string& file) {
  ASSERT_EQ(LoadPage(file.c_str()), 1) << file;
  lineart::Page p;
  for (int y = 0; y < lineart::H; ++y)
    for (int x = 0; x < lineart::W; ++x) {
      const BYTE v = lpDib[size_t(lineart::H - 1 - y) * lineart::W + size_t(x)];  // bottom row first
      ASSERT_TRUE(v == PAL_LINE || v == PAL_UNCOLORED) << file;
      p.line[size_t(y) * lineart::W + size_t(x)] = v == PAL_LINE;
    }
  const lineart::Regions r = lineart::regions(p);
  EXPECT_GE(r.size.size(), 3u) << file;
  for (int size : r.size) EXPECT_GE(size, lineart::kSmallestArea) << file;
  int hairlines = 0;
  for (int y = 0; y < lineart::H; ++y)
    for (int x = 0; x < lineart::W; ++x) hairlines += p.isLine(x, y) && !lineart::inFullBlock(p, x, y);
  EXPECT_EQ(hairlines, 0) << file;
}

class FamilyPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(AllocPageBuffers(), 1);
    InitPalette();
    fs::create_directory("pages");
  }
  void TearDown() override {
    FreeLocked(lpDib);
    FreeLocked(lpDibClear);
    FreeLocked(lpDibPrint);
    lpDib = lpDibClear = lpDibPrint = nullptr;
  }
  std::vector<fs::path> PageFilesOnDisk() const {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir_.path()))
      if (e.path().extension() == ".col") files.push_back(e.path().filename());
    std::sort(files.begin(), files.end());
    return files;
  }

  hb::backend::HeadlessBackend& ui_ = apptest::InstallHeadless();
  apptest::BoxAnswerer answerer_{ui_};
  apptest::TempDir dir_;
};

TEST_F(FamilyPagesTest, EachKindOfPictureBecomesAGoodPageOrIsSkippedWithAReason) {
  WriteDrawing("pages/a_house.png", 660, 460, 4);
  WritePhoto("pages/b_photo.png");
  WriteScan("pages/c_scan.png");
  WriteDrawing("pages/d_huge.png", 6000, 4000, 14);
  WriteText("pages/e_words.svg",
            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 300 200'>"
            "<rect x='10' y='10' width='280' height='180' fill='none' stroke='black' stroke-width='4'/>"
            "<circle cx='80' cy='100' r='50' fill='none' stroke='black' stroke-width='4'/>"
            "<text x='150' y='120' font-family='Liberation Sans' font-size='60' font-weight='bold'>HI</text>"
            "</svg>");
  WriteDrawing("whole.png", 660, 460, 4);
  const std::string whole = ReadAll("whole.png");
  WriteText("pages/f_cut.png", whole.substr(0, whole.size() * 2 / 3));
  WriteText("pages/g_empty.png", "");
  fs::create_directory("pages/x.png");
  WriteText("pages/notes.txt", "not a picture, not looked at");

  const FamilyPages made = PrepareFamilyPages("pages");

  std::vector<std::string> titles;
  for (const FamilyPage& page : made.pages) {
    titles.push_back(page.title);
    ExpectGoodPage(page.file);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"A house", "C scan", "D huge", "E words"}));
  const std::vector<std::string> skippedStart = {"pages/b_photo.png skipped: only", "pages/f_cut.png skipped: ",
                                                 "pages/g_empty.png skipped: ", "pages/x.png skipped: "};
  ASSERT_EQ(made.skipped.size(), skippedStart.size());
  for (size_t i = 0; i < skippedStart.size(); ++i)
    EXPECT_EQ(made.skipped[i].rfind(skippedStart[i], 0), 0u) << made.skipped[i];
  EXPECT_TRUE(answerer_.Boxes().empty());
}

TEST_F(FamilyPagesTest, APictureMadeBeforeIsNotMadeAgainAndKeepsItsColors) {
  WriteDrawing("pages/house.png", 660, 460, 4);
  const FamilyPages first = PrepareFamilyPages("pages");
  ASSERT_EQ(first.pages.size(), 1u);
  // the child colors it: the page is saved 8-bit under the same name
  ASSERT_EQ(LoadPage(first.pages[0].file.c_str()), 1);
  lpDib[303599 / 2] = 7;
  ASSERT_EQ(SavePage(first.pages[0].file.c_str()), 1);
  const std::string colored = ReadAll(first.pages[0].file);

  const FamilyPages again = PrepareFamilyPages("pages");
  ASSERT_EQ(again.pages.size(), 1u);
  EXPECT_EQ(again.pages[0].file, first.pages[0].file);
  EXPECT_EQ(ReadAll(again.pages[0].file), colored);
}

TEST_F(FamilyPagesTest, AReplacedPictureStartsANewPageAndARemovedOneDropsOutItsPageKept) {
  WriteDrawing("pages/house.png", 660, 460, 4);
  WriteDrawing("pages/tent.png", 500, 500, 6);
  const FamilyPages first = PrepareFamilyPages("pages");
  ASSERT_EQ(first.pages.size(), 2u);

  WriteDrawing("pages/house.png", 900, 500, 8);  // replaced by the parent
  fs::remove("pages/tent.png");
  const FamilyPages later = PrepareFamilyPages("pages");
  ASSERT_EQ(later.pages.size(), 1u);
  EXPECT_NE(later.pages[0].file, first.pages[0].file);
  EXPECT_EQ(later.pages[0].title, "House");
  ExpectGoodPage(later.pages[0].file);
  // 1-bit line art: a page nobody has colored yet
  EXPECT_EQ(ReadAll(later.pages[0].file)[28], 1);
  // nothing is deleted: the old house and the tent stay on the disk
  EXPECT_EQ(PageFilesOnDisk().size(), 3u);
  EXPECT_TRUE(fs::exists(first.pages[0].file));
  EXPECT_TRUE(fs::exists(first.pages[1].file));
}

TEST(FamilyPageTitle, ComesFromTheFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"grandma_s-cat.png", "Grandma s cat"}, {"duck.SVG", "Duck"}, {"2024_trip.jpeg", "2024 trip"},
      {"my.little.horse.jpg", "My.little.horse"}, {"élan.png", "élan"}};
  for (auto [name, title] : cases) EXPECT_EQ(FamilyPageTitle(name), title) << name;
}

}  // namespace
