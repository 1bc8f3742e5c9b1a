// The family's own pages in the running program: they join the circle after
// the six delivered pages, in the order of their pictures' names, each shown
// with its title on the plate; a picture that makes no page is only a line in
// the log.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "page/family_pages.h"
#include "page/page_list.h"
#include "scenario/harness.h"
#include "ui/page_title.h"

namespace fs = std::filesystem;

namespace {

using scenario::Pixel;
using scenario::ProgramRun;
using scenario::ResourceBitmap;
using scenario::ShowsBitmap;

constexpr uint32_t kPlate = 0xF8EDCF;

// A line drawing of `rings` nested rings and a cross: plenty of areas.
std::string Drawing(int rings) {
  std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 400 300'>";
  for (int r = 1; r <= rings; ++r)
    svg += "<circle cx='200' cy='150' r='" + std::to_string(r * 30) +
           "' fill='none' stroke='black' stroke-width='5'/>";
  svg += "<path d='M200 0V300M0 150H400' stroke='black' stroke-width='5'/></svg>";
  return svg;
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

int FamilyPagesJoined(ProgramRun& run) {
  int count = 0;
  run.OnProgramThread([&] { count = FamilyPageCount(); });
  return count;
}

// The family pages are made on a thread of their own: waits, without a
// fixed pause, until `count` of them have joined.
bool WaitForFamilyPages(ProgramRun& run, int count) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (FamilyPagesJoined(run) < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    run.WaitIdle();
  }
  return FamilyPagesJoined(run) == count;
}

bool PageShown(const hb::backend::Surface& s, const fs::path& file) {
  const std::vector<uint32_t> page = scenario::PageColors(file);
  for (int y = 0; y < 460; ++y)
    for (int x = 0; x < 660; ++x)
      if (Pixel(s, 70 + x, 70 + y) != page[size_t(y) * 660 + size_t(x)]) return false;
  return true;
}

bool DeliveredTitleShown(const hb::backend::Surface& s, int page) {
  return ShowsBitmap(s, TITLE_LEFT, TITLE_TOP, TITLE_WIDTH, TITLE_BAND_HEIGHT, ResourceBitmap("Titles"), 0,
                    TITLE_BAND_HEIGHT * PageTitleRows[page]);
}

// The strip shows lettering on the plate: the plate's color at both ends,
// dark ink between, and nothing outside the strip touched.
struct Lettering {
  int inked = 0, left = TITLE_WIDTH, right = -1;
};
Lettering LetteringOnPlate(const hb::backend::Surface& s) {
  Lettering l;
  for (int y = TITLE_TOP; y < TITLE_TOP + TITLE_BAND_HEIGHT; ++y)
    for (int x = TITLE_LEFT; x < TITLE_LEFT + TITLE_WIDTH; ++x) {
      const uint32_t c = Pixel(s, x, y);
      if ((c >> 16) < 0x80) {
        ++l.inked;
        l.left = std::min(l.left, x - TITLE_LEFT);
        l.right = std::max(l.right, x - TITLE_LEFT);
      }
    }
  return l;
}

TEST(FamilyPages, JoinTheCircleAfterTheSixInNameOrderWithTheirTitles) {
  ProgramRun run({}, {{"HUEBERRY_LOG", "1"}});
  fs::create_directory(run.dir() / "pages");
  Write(run.dir() / "pages" / "zebra.svg", Drawing(3));
  Write(run.dir() / "pages" / "a_very_long-name_for_a_little_picture_of_rings.svg", Drawing(4));
  Write(run.dir() / "pages" / "broken.png", "");
  run.StartToPageScreen();
  ASSERT_TRUE(WaitForFamilyPages(run, 2));
  std::string files[2], titles[2];
  run.OnProgramThread([&] {
    for (int i = 0; i < 2; ++i) files[i] = FamilyPageAt(i).file, titles[i] = FamilyPageAt(i).title;
  });
  EXPECT_EQ(titles[0], "A very long name for a little picture of rings");
  EXPECT_EQ(titles[1], "Zebra");

  // The plate around the strip as a delivered title leaves it.
  auto around = [](const hb::backend::Surface& s) {
    std::vector<uint32_t> px;
    constexpr int right = TITLE_LEFT + TITLE_WIDTH, bottom = TITLE_TOP + TITLE_BAND_HEIGHT;
    for (int y = TITLE_TOP - 10; y < bottom + 12; ++y)
      for (int x = TITLE_LEFT - 8; x < right + 8; ++x)
        if (y < TITLE_TOP || y >= bottom || x < TITLE_LEFT || x >= right) px.push_back(Pixel(s, x, y));
    return px;
  };
  const std::vector<uint32_t> plate = around(run.ui().Screen());

  // Down through the whole circle: the six, the two family pages, the first again.
  for (int step = 1; step <= PAGE_COUNT + 2; ++step) {
    run.ui().Type(VK_DOWN);
    ASSERT_TRUE(run.WaitIdle());
    const hb::backend::Surface s = run.ui().Screen();
    const int shown = step % (PAGE_COUNT + 2);
    if (shown < PAGE_COUNT) {
      EXPECT_TRUE(DeliveredTitleShown(s, shown)) << "step " << step;
      EXPECT_TRUE(PageShown(s, run.dir() / PageFiles[shown])) << "step " << step;
      continue;
    }
    const int family = shown - PAGE_COUNT;
    SCOPED_TRACE(titles[family]);
    EXPECT_TRUE(PageShown(s, run.dir() / files[family]));
    for (int t = 0; t < PAGE_COUNT; ++t) EXPECT_FALSE(DeliveredTitleShown(s, t));
    const Lettering l = LetteringOnPlate(s);
    EXPECT_GT(l.inked, 15);
    EXPECT_EQ(Pixel(s, TITLE_LEFT, TITLE_TOP), kPlate);
    EXPECT_EQ(Pixel(s, TITLE_LEFT + TITLE_WIDTH - 1, TITLE_TOP + TITLE_BAND_HEIGHT - 1), kPlate);
    // what reaches below the baseline (the g and y of the long name) stays in the strip
    EXPECT_TRUE(around(s) == plate);
    // centred; the long name cut to fit, so its lettering runs nearly across
    EXPECT_LE(std::abs((l.left + l.right) - (TITLE_WIDTH - 1)), 3) << l.left << ".." << l.right;
    if (family == 0) {
      EXPECT_GT(l.right - l.left, TITLE_WIDTH - 20);
    } else {
      EXPECT_LT(l.right - l.left, TITLE_WIDTH / 2);
    }
    run.SaveScreen(family == 0 ? "family-page-long-title" : "family-page-title");
  }
  EXPECT_TRUE(run.MessageBoxes().empty());

  // A family page left is saved as any page is: as an 8-bit page, colors and all.
  std::ifstream saved(run.dir() / files[0], std::ios::binary);
  std::vector<char> b{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
  EXPECT_EQ(b.size(), 304678u);

  run.ui().Type('Q');
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
  std::ifstream log(run.dir() / "log.txt");
  const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("pages/broken.png skipped: the file is empty"), std::string::npos) << text;
}

TEST(FamilyPages, WithoutAPagesFolderTheCircleIsTheSix) {
  ProgramRun run;
  run.StartToPageScreen();
  run.ui().Type(VK_PRIOR);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(DeliveredTitleShown(run.ui().Screen(), PAGE_COUNT - 1));
  EXPECT_EQ(FamilyPagesJoined(run), 0);
}

}  // namespace
