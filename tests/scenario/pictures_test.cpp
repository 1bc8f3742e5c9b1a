// The child's pictures kept: a colored page saved (a page turn, the ending)
// becomes a PNG in the pictures folder named by its title and the day, read
// back here with cairo's PNG reader and compared with what the screen showed.
#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/pictures.h"
#include "scenario/harness.h"
#include "ui/page_title.h"

namespace {

namespace fs = std::filesystem;
using scenario::Pixel;
using scenario::ProgramRun;
using scenario::ResourceBitmap;

constexpr int kLeftX = 70 + 30, kY = 70 + 30;             // the sky
constexpr int kRightX = 70 + 30, kGroundY = 70 + 430;  // the ground
constexpr int kDownX = 480 + 26, kDownY = 543 + 22, kUpX = 267 + 26, kUpY = 543 + 22;

struct Png {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, top row first
  uint32_t At(int x, int y) const { return rgb[size_t(y) * size_t(width) + size_t(x)]; }
};

Png ReadPng(const fs::path& file) {
  Png png;
  cairo_surface_t* s = cairo_image_surface_create_from_png(file.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    png.width = cairo_image_surface_get_width(s);
    png.height = cairo_image_surface_get_height(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x)
        png.rgb.push_back(reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x] & 0xFFFFFF);
  }
  cairo_surface_destroy(s);
  return png;
}

// The picture is the page as `screen` showed it, then a white margin with
// the page's title band in its middle.
void ExpectPicture(const fs::path& file, const hb::backend::Surface& screen, int page) {
  const Png png = ReadPng(file);
  ASSERT_EQ(png.width, 660) << file;
  ASSERT_EQ(png.height, 480) << file;
  int wrong = 0;
  for (int y = 0; y < 460; ++y)
    for (int x = 0; x < 660; ++x) wrong += png.At(x, y) != Pixel(screen, 70 + x, 70 + y);
  EXPECT_EQ(wrong, 0) << file << ": pixels of the page not as shown";
  const ResourceBitmap titles(scenario::LocalBitmap("Titles").c_str());
  for (int y = 460; y < 480; ++y)
    for (int x = 0; x < 660; ++x) {
      constexpr int left = (660 - TITLE_WIDTH) / 2;
      const bool title = x >= left && x < left + TITLE_WIDTH && y >= 465 && y < 475;
      const uint32_t want = title ? titles.At(x - left, 10 * PageTitleRows[page] + y - 465) : 0xFFFFFF;
      if (png.At(x, y) != want) ++wrong;
    }
  EXPECT_EQ(wrong, 0) << file << ": the margin or the title is not as it should be";
}

std::vector<std::string> Files(const fs::path& folder) {
  std::vector<std::string> names;
  if (fs::is_directory(folder))
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Under a French desktop the picture is named by the French title, in UTF-8
// as file names are, and carries the French title band.
TEST(Pictures, KeptUnderTheTitleInTheDesktopsLanguage) {
  ProgramRun run({}, {{"LANG", "fr_FR.UTF-8"}});
  const fs::path kept = run.pictures() / "Hueberry";
  SetPictureDay("2026-12-21");
  run.StartToPageScreen();
  run.ui().Click(kUpX, kUpY);  // round to the last page, Buy Me
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Click(kLeftX, kY);
  ASSERT_TRUE(run.WaitIdle());
  const hb::backend::Surface colored = run.ui().Screen();
  run.ui().Click(kDownX, kDownY);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(Files(kept), std::vector<std::string>{"Ach\xc3\xa8te-moi 2026-12-21.png"});
  ExpectPicture(kept / "Ach\xc3\xa8te-moi 2026-12-21.png", colored, PAGE_COUNT - 1);
  run.ui().RequestQuit();
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
}

TEST(Pictures, EachColoredPageSavedIsKeptByTitleAndDayAndReplacedTheSameDay) {
  ProgramRun run;
  const fs::path kept = run.pictures() / "Hueberry";
  SetPictureDay("2026-12-21");
  run.StartToPageScreen();

  // Looked at, not colored: no picture, neither of bones nor of duck.
  run.ui().Click(kDownX, kDownY);
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Click(kUpX, kUpY);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(Files(kept), std::vector<std::string>{});

  // Colored and turned: the picture of the page as the child left it.
  run.ui().Click(kLeftX, kY);
  ASSERT_TRUE(run.WaitIdle());
  const hb::backend::Surface first = run.ui().Screen();
  run.ui().Click(kDownX, kDownY);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(Files(kept), std::vector<std::string>{"Bones 2026-12-21.png"});
  ExpectPicture(kept / "Bones 2026-12-21.png", first, 0);

  // Back on it and away again uncolored: the page read back is no new picture.
  fs::remove(kept / "Bones 2026-12-21.png");
  run.ui().Click(kUpX, kUpY);
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Click(kDownX, kDownY);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(Files(kept), std::vector<std::string>{});

  // Colored again the same day: that day's picture is replaced.
  run.ui().Click(kUpX, kUpY);
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Click(kRightX, kGroundY);
  ASSERT_TRUE(run.WaitIdle());
  const hb::backend::Surface second = run.ui().Screen();
  ASSERT_NE(Pixel(second, kRightX, kGroundY), Pixel(first, kRightX, kGroundY)) << "the second fill changed nothing";
  run.ui().Click(kDownX, kDownY);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(Files(kept), std::vector<std::string>{"Bones 2026-12-21.png"});
  ExpectPicture(kept / "Bones 2026-12-21.png", second, 0);

  // Another day, another color, and the ending saves it: a picture of its
  // own, the day before's kept as it was.
  run.OnProgramThread([] { SetPictureDay("2026-12-22"); });
  run.ui().Click(kUpX, kUpY);
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Click(12 + 22, 135 + 22);  // the second color of the group
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Click(kLeftX, kY);
  ASSERT_TRUE(run.WaitIdle());
  const hb::backend::Surface third = run.ui().Screen();
  ASSERT_NE(Pixel(third, kLeftX, kY), Pixel(second, kLeftX, kY)) << "the third fill changed nothing";
  run.ui().Type('Q');
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(Files(kept), (std::vector<std::string>{"Bones 2026-12-21.png", "Bones 2026-12-22.png"}));
  ExpectPicture(kept / "Bones 2026-12-21.png", second, 0);
  ExpectPicture(kept / "Bones 2026-12-22.png", third, 0);
}

TEST(Pictures, NoneAreKeptWhenAParentSwitchesThemOff) {
  ProgramRun run;
  run.WriteSettings("keep_pictures = off\n");
  run.StartToPageScreen();
  run.ui().Click(kLeftX, kY);
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Click(kDownX, kDownY);
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Type('Q');
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_FALSE(fs::exists(run.pictures())) << "not even the folder is made";
}

// No folder can be made for them (a file stands where it would go): the
// program goes on, the page is saved with its colors, and the log says why.
TEST(Pictures, APictureThatCannotBeWrittenIsLoggedAndStopsNothing) {
  ProgramRun run({}, {{"HUEBERRY_LOG", "1"}});
  std::ofstream(run.pictures()) << "not a folder";
  run.StartToPageScreen();
  run.ui().Click(kLeftX, kY);
  ASSERT_TRUE(run.WaitIdle());
  const uint32_t colored = Pixel(run.ui().Screen(), kLeftX, kY);
  run.ui().Click(kDownX, kDownY);
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Click(kUpX, kUpY);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(Pixel(run.ui().Screen(), kLeftX, kY), colored) << "the page was not saved with its colors";
  EXPECT_EQ(scenario::PageColors(run.dir() / "bones.col")[30 * 660 + 30], colored);
  std::ifstream log(run.dir() / "log.txt");
  const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("Picture of bones.col not kept"), std::string::npos) << text;
  EXPECT_TRUE(fs::is_regular_file(run.pictures()));
}

}  // namespace
