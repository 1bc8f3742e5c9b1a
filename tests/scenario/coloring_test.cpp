// Coloring on the page screen: a click fills an area and the screen shows it
// spreading, Clear takes the colors off once, and nothing the child does while
// either runs is kept; an ending asked for meanwhile waits for them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>

#include "base/state.h"
#include "hb_platform.h"
#include "page/buffers.h"
#include "page/page_image.h"
#include "page/page_list.h"
#include "page/palette.h"
#include "page/sounds.h"
#include "scenario/harness.h"
#include "support/png_writer.h"
#include "ui/buttons.h"

hb::kernel::ResourceTable HueberryResources();

namespace {

using hb::backend::HeadlessAudio;
using scenario::HashOfSound;
using scenario::Pixel;
using scenario::ProgramRun;
using Bytes = std::vector<unsigned char>;

constexpr uint32_t kColor29 = 0x202022;  // the color a run starts with
constexpr uint32_t kUncolored = 0xEFEFEF;
constexpr int kPagePixels = 660 * 460;

Bytes ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Line art of 660 x 460 without lines, but for a vertical one at page column
// `lineX` when it is not negative: one area, or two halves.
void WriteLineArt(const std::filesystem::path& file, int lineX = -1) {
  constexpr size_t kRow = 84;
  Bytes b(62 + kRow * 460, 0);
  b[0] = 'C';
  b[1] = 'O';
  Put32(b, 2, uint32_t(b.size()));
  Put32(b, 10, 62);
  Put32(b, 14, 40);
  Put32(b, 18, 660);
  Put32(b, 22, 460);
  b[26] = 1;
  b[28] = 1;
  Put32(b, 58, 0x00FFFFFF);
  for (size_t row = 0; row < 460; ++row)
    for (int x = 0; x < 660; ++x)
      if (x != lineX) b[62 + row * kRow + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

Bytes PagePixels(ProgramRun& run) {
  Bytes pixels;
  run.OnProgramThread([&] { pixels.assign(lpDib, lpDib + kPagePixels); });
  return pixels;
}

BYTE PagePixel(const Bytes& pixels, int x, int y) { return pixels[size_t(459 - y) * 660 + size_t(x)]; }

int ClearedFlag(ProgramRun& run) {
  int flag = -1;
  run.OnProgramThread([&] { flag = bmfPage.bfReserved1; });
  return flag;
}

void SetClearedFlag(ProgramRun& run, int flag) {
  run.OnProgramThread([flag] { bmfPage.bfReserved1 = WORD(flag); });
}

bool IsFillStartSound(const HeadlessAudio::Sound& sound) {
  for (int id = SOUND_FILL_FIRST; id <= SOUND_FILL_LAST; ++id)
    if (sound.hash == HashOfSound(id)) return !sound.loop;
  return false;
}

// The sounds started from the `from`-th on.
std::vector<HeadlessAudio::Sound> SoundsSince(ProgramRun& run, size_t from) {
  std::vector<HeadlessAudio::Sound> all = run.ui().Sounds().Sounds();
  return {all.begin() + std::ptrdiff_t(std::min(from, all.size())), all.end()};
}

size_t Count(const Bytes& pixels, BYTE v) { return size_t(std::count(pixels.begin(), pixels.end(), v)); }

TEST(Coloring, FirstClickFillsAnUncoloredAreaWithTheStartColor) {
  ProgramRun run;
  run.StartToPageScreen();
  const std::vector<uint32_t> page = scenario::PageColors(run.dir() / "bones.col");
  // The uncolored pixel nearest the page's centre.
  int px = -1, py = -1;
  for (int r = 0; px < 0; ++r)
    for (int y = 230 - r; y <= 230 + r && px < 0; ++y)
      for (int x = 330 - r; x <= 330 + r && px < 0; ++x)
        if (page[size_t(y) * 660 + size_t(x)] == kUncolored) px = x, py = y;
  run.ui().Click(70 + px, 70 + py);
  ASSERT_TRUE(run.WaitIdle());
  const hb::backend::Surface s = run.ui().Screen();
  EXPECT_EQ(Pixel(s, 70 + px, 70 + py), kColor29);
  int changed = 0;
  for (int y = 0; y < 460; ++y)
    for (int x = 0; x < 660; ++x) {
      const uint32_t was = page[size_t(y) * 660 + size_t(x)], now = Pixel(s, 70 + x, 70 + y);
      if (now != was) {
        ++changed;
        ASSERT_EQ(now, kColor29) << x << "," << y;
        ASSERT_EQ(was, kUncolored) << x << "," << y;
      }
    }
  EXPECT_GT(changed, 100);
  EXPECT_EQ(PagePixel(PagePixels(run), px, py), 29);
  EXPECT_EQ(ClearedFlag(run), 0);
  EXPECT_TRUE(run.ui().CursorIsPicture()) << "the edit cursor is back over the page";
  run.SaveScreen("coloring-first-fill");
}

// The number of pixels of the fill color in a row of a watched frame.
int FilledInRow(const hb::backend::Surface& frame, uint32_t color) {
  int n = 0;
  for (int x = 0; x < frame.width; ++x) n += Pixel(frame, x, 0) == color;
  return n;
}

TEST(Coloring, AFullPageAreaIsSeenSpreadingOverAboutAHundredAndTwentyFrames) {
  ProgramRun run;
  WriteLineArt(run.dir() / "bones.col");
  run.StartToPageScreen();
  run.ui().WatchRegion(70, 300, 660, 1);
  const int before = run.ui().PresentCount();
  run.ui().Click(400, 300);
  ASSERT_TRUE(run.WaitIdle());
  const int frames = run.ui().PresentCount() - before;
  EXPECT_GE(frames, 115);
  EXPECT_LE(frames, 135);
  // The row through the clicked point fills from the middle out, step by step.
  int last = 0, steps = 0;
  for (const hb::backend::Surface& frame : run.ui().WatchedFrames()) {
    const int n = FilledInRow(frame, kColor29);
    EXPECT_GE(n, last);
    steps += n > last;
    last = n;
  }
  EXPECT_EQ(last, 660);
  EXPECT_GE(steps, 20);
  EXPECT_EQ(Count(PagePixels(run), 29), size_t(kPagePixels));
  // A start sound, then the loop once the fill is 450 ms old, which stops
  // when the fill ends.
  const std::vector<HeadlessAudio::Sound> sounds = SoundsSince(run, 0);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_TRUE(IsFillStartSound(sounds[0]));
  EXPECT_EQ(sounds[1].hash, HashOfSound(SOUND_FILL_LOOP));
  EXPECT_TRUE(sounds[1].loop);
  EXPECT_EQ(sounds[1].end, HeadlessAudio::End::Stopped);
  const auto loopAfter = std::chrono::duration_cast<std::chrono::milliseconds>(sounds[1].started - sounds[0].started);
  // The tick count steps every 15.6 ms, so it can say 450 ms a step early.
  EXPECT_GE(loopAfter.count(), 450 - 16);
  EXPECT_LE(loopAfter.count(), 1000);
}

TEST(Coloring, SpreadInProgressAndFinishedLookRight) {
  ProgramRun run;
  WriteLineArt(run.dir() / "bones.col");
  run.StartToPageScreen();
  // A moment of the spread: the screen when the fill's loop takes its 15th
  // timer message, about 750 ms into a fill of about two seconds.
  hb::backend::Surface midway;
  int updates = 0;
  std::function<void()> watch;
  watch = [&] {
    if (++updates == 15) {
      midway = run.ui().Screen();
      return;
    }
    run.BeforeNextMessage(WM_TIMER, watch);
  };
  run.BeforeNextMessage(WM_LBUTTONDOWN, [&] { run.BeforeNextMessage(WM_TIMER, watch); });
  run.ui().Click(400, 300);
  ASSERT_TRUE(run.WaitIdle());
  ASSERT_EQ(midway.width, 800) << "the fill was over before it was seen";
  // Midway: a diamond around the clicked point, the corners still uncolored.
  EXPECT_EQ(Pixel(midway, 400, 300), kColor29);
  EXPECT_EQ(Pixel(midway, 70, 70), kUncolored);
  EXPECT_EQ(Pixel(midway, 729, 529), kUncolored);
  const auto png = std::filesystem::path(HB_BINARY_DIR) / "tests" / "artifacts" / "coloring-fill-midway.png";
  hb::testing::WritePng(png.string(), midway.pixels.data(), midway.width, midway.height);
  const hb::backend::Surface done = run.ui().Screen();
  EXPECT_EQ(Pixel(done, 70, 70), kColor29);
  EXPECT_EQ(Pixel(done, 729, 529), kColor29);
  run.SaveScreen("coloring-fill-finished");
}

}  // namespace

namespace {

struct Click {
  const char* what;
  int x, y;
};

// Split page: the line at page column 330 is screen column 400.
TEST(Coloring, AClickWithNothingToFillDoesNothing) {
  ProgramRun run;
  WriteLineArt(run.dir() / "bones.col", 330);
  run.StartToPageScreen();
  run.ui().Click(200, 300);  // the left half gets the current color
  ASSERT_TRUE(run.WaitIdle());
  SetClearedFlag(run, 1);
  const Bytes pixels = PagePixels(run);
  const Click clicks[] = {{"left of the page", 69, 70},   {"right of the page", 730, 70},
                          {"above the page", 70, 69},     {"below the page", 70, 530},
                          {"on the line", 400, 300},      {"on the current color", 100, 100}};
  for (const Click& c : clicks) {
    const int presents = run.ui().PresentCount();
    const size_t sounds = run.ui().Sounds().Sounds().size();
    run.ui().Click(c.x, c.y);
    ASSERT_TRUE(run.WaitIdle());
    EXPECT_EQ(run.ui().PresentCount(), presents) << c.what;
    EXPECT_TRUE(PagePixels(run) == pixels) << c.what;
    EXPECT_EQ(ClearedFlag(run), 1) << c.what;
    EXPECT_EQ(run.ui().Sounds().Sounds().size(), sounds) << c.what << ": no sound";
  }
  // The page's first pixel is on the page: the right half fills from there.
  run.ui().Click(730 - 1, 70);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(Count(PagePixels(run), 29), size_t(kPagePixels - 460));
  EXPECT_EQ(ClearedFlag(run), 0);
}

// Walls the uncolored page pixel (100, 100), screen (170, 170), in with lines:
// a click there is a fill of that pixel alone, which colors nothing.
void WallInOnePixel(ProgramRun& run) {
  run.OnProgramThread([] {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) lpDib[size_t(459 - (100 + dy)) * 660 + size_t(100 + dx)] = dx || dy ? 0 : 225;
  });
}

TEST(Coloring, AnAreaOfTheClickedPixelAloneIsAFillThatChangesNothing) {
  ProgramRun run;
  WriteLineArt(run.dir() / "bones.col");
  run.StartToPageScreen();
  WallInOnePixel(run);
  SetClearedFlag(run, 1);
  const Bytes pixels = PagePixels(run);
  run.ui().Click(170, 170);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(PagePixels(run) == pixels);
  EXPECT_EQ(ClearedFlag(run), 0);
  // Over at once: the start sound alone, left to finish.
  const std::vector<HeadlessAudio::Sound> sounds = SoundsSince(run, 0);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_TRUE(IsFillStartSound(sounds[0]));
  EXPECT_EQ(run.ui().Sounds().Stops(), 0);
}

TEST(Coloring, ThirtyFourFillsPlayEveryStartSoundOnce) {
  ProgramRun run;
  WriteLineArt(run.dir() / "bones.col");
  run.StartToPageScreen();
  WallInOnePixel(run);
  for (int i = 0; i < SOUND_FILL_LAST; ++i) {
    run.ui().Click(170, 170);
    ASSERT_TRUE(run.WaitIdle());
  }
  const std::vector<HeadlessAudio::Sound> sounds = SoundsSince(run, 0);
  ASSERT_EQ(sounds.size(), size_t(SOUND_FILL_LAST));
  std::set<uint64_t> played;
  for (const HeadlessAudio::Sound& sound : sounds) {
    EXPECT_TRUE(IsFillStartSound(sound)) << "sound " << sound.serial;
    played.insert(sound.hash);
  }
  EXPECT_EQ(played.size(), size_t(SOUND_FILL_LAST)) << "each of the 34 start sounds once";
}

// Whether the screen's page area shows the page, left half and right half.
bool HalvesShow(const hb::backend::Surface& s, uint32_t left, uint32_t right) {
  return Pixel(s, 200, 300) == left && Pixel(s, 70, 70) == left && Pixel(s, 600, 300) == right &&
         Pixel(s, 729, 529) == right;
}

TEST(Coloring, ClicksAndKeysGivenDuringAFillAreDiscarded) {
  ProgramRun run;
  WriteLineArt(run.dir() / "bones.col", 330);
  run.StartToPageScreen();
  // Queued behind the click, so taken while the fill runs.
  run.BeforeNextMessage(WM_LBUTTONDOWN, [&run] {
    run.ui().Click(600, 300);
    run.ui().Type(VK_DOWN);
    run.ui().Type('C');
    run.ui().Type('Q');
    run.ui().Click(114 + 20, 12 + 20);  // group 0
  });
  run.ui().Click(200, 300);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(HalvesShow(run.ui().Screen(), kColor29, kUncolored));
  EXPECT_EQ(Count(PagePixels(run), 29), size_t(330 * 460));
  EXPECT_TRUE(run.Running());
  int current = 0, page = -1;
  run.OnProgramThread([&] {
    current = iCurrentColor;
    page = iCurrentPage;
  });
  EXPECT_EQ(current, 29);
  EXPECT_EQ(page, 0);
  // The input after the fill is the child's again.
  run.ui().Click(600, 300);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(HalvesShow(run.ui().Screen(), kColor29, kColor29));
}

bool OnlyLinesAndUncolored(const Bytes& pixels) {
  return Count(pixels, 0) + Count(pixels, 225) == pixels.size();
}

TEST(Coloring, ClearRunsOnceUntilTheNextFillAndItsFlagTravelsWithThePage) {
  ProgramRun run;
  run.StartToPageScreen();
  const Bytes lineArt = PagePixels(run);
  // Delivered line art has its flag clear: the first Clear runs, even on an uncolored page.
  int presents = run.ui().PresentCount();
  run.ui().Type('C');
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_GE(run.ui().PresentCount() - presents, 94) << "the diamond's frames";
  EXPECT_TRUE(PagePixels(run) == lineArt);
  EXPECT_EQ(ClearedFlag(run), 1);
  std::vector<HeadlessAudio::Sound> sounds = SoundsSince(run, 0);
  ASSERT_EQ(sounds.size(), 2u) << "the clear's start and, as it lasts, its loop";
  EXPECT_EQ(sounds[0].hash, HashOfSound(SOUND_CLEAR_START));
  EXPECT_EQ(sounds[1].hash, HashOfSound(SOUND_CLEAR_LOOP));
  EXPECT_TRUE(sounds[1].loop);
  EXPECT_EQ(sounds[1].end, HeadlessAudio::End::Stopped);

  auto colorAPixel = [&run] { run.OnProgramThread([] { lpDib[230 * 660 + 330] = 42; }); };
  colorAPixel();
  presents = run.ui().PresentCount();
  run.ui().Type('C');
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_LT(run.ui().PresentCount() - presents, 10) << "only the button's flash";
  EXPECT_EQ(PagePixels(run)[230 * 660 + 330], 42) << "the second Clear did nothing";
  EXPECT_EQ(SoundsSince(run, 2).size(), 0u) << "and played nothing";

  // A fill, and Clear takes every color off again, lines kept.
  run.ui().Click(75, 75);
  ASSERT_TRUE(run.WaitIdle());
  ASSERT_EQ(ClearedFlag(run), 0);
  run.ui().Type('C', hb::backend::kModShift);
  ASSERT_TRUE(run.WaitIdle());
  const Bytes cleared = PagePixels(run);
  EXPECT_TRUE(OnlyLinesAndUncolored(cleared));
  EXPECT_TRUE(cleared == lineArt);
  EXPECT_EQ(ClearedFlag(run), 1);
  run.SaveScreen("coloring-cleared");

  // The flag goes to the file with the page and comes back from it.
  run.ui().Type(VK_DOWN);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(ReadAll(run.dir() / "bones.col")[6], 1);
  run.ui().Type(VK_UP);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(ClearedFlag(run), 1);
  colorAPixel();
  run.ui().Type('C');
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(PagePixels(run)[230 * 660 + 330], 42);
}

TEST(Coloring, ClearDuringAFillAndAFillDuringAClearAreDropped) {
  ProgramRun run;
  WriteLineArt(run.dir() / "bones.col", 330);
  run.StartToPageScreen();
  // Straight to the window procedure, as a command queued before the window
  // was disabled would be.
  run.BeforeNextMessage(WM_LBUTTONDOWN, [] { PostMessageA(hWndMain, WM_COMMAND, IDC_CLEAR, 0); });
  run.ui().Click(200, 300);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(Count(PagePixels(run), 29), size_t(330 * 460));
  EXPECT_EQ(ClearedFlag(run), 0);

  run.BeforeNextMessage(WM_COMMAND, [] {
    PostMessageA(hWndMain, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(600, 300));
    PostMessageA(hWndMain, WM_COMMAND, IDC_CLEAR, 0);
  });
  run.ui().Type('C');
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(OnlyLinesAndUncolored(PagePixels(run)));
  EXPECT_EQ(ClearedFlag(run), 1);
}

TEST(Coloring, ACloseAndARepaintDuringAFillWaitForItAndDownMeanwhileDoesNothing) {
  ProgramRun run;
  WriteLineArt(run.dir() / "bones.col");
  const Bytes duck = ReadAll(run.dir() / "duck.col");
  run.StartToPageScreen();
  run.ui().WatchRegion(480, 543, 53, 45);  // Down
  run.BeforeNextMessage(WM_LBUTTONDOWN, [&run] {
    PostMessageA(hWndMain, WM_CLOSE, 0, 0);
    InvalidateRect(hWndMain, nullptr, FALSE);
    // The repaint enables the window under the fill; the key comes after it.
    run.BeforeNextMessage(WM_PAINT, [&run] {
      run.BeforeNextMessage(WM_TIMER, [&run] { run.ui().Type(VK_DOWN); });
    });
  });
  run.ui().Click(400, 300);
  run.PassEndingScreen();  // the close, carried out once the fill is done
  EXPECT_EQ(run.ExitCode(), 0);
  const scenario::ResourceBitmap downFace("DownBtnDn");
  bool flashed = false;
  for (const hb::backend::Surface& frame : run.ui().WatchedFrames())
    flashed = flashed || scenario::ShowsBitmap(frame, 0, 0, 53, 45, downFace);
  EXPECT_TRUE(flashed) << "Down reached the program during the fill";
  const Bytes saved = ReadAll(run.dir() / "bones.col");
  ASSERT_EQ(saved.size(), size_t(1078 + kPagePixels));
  EXPECT_EQ(size_t(std::count(saved.begin() + 1078, saved.end(), 29)), size_t(kPagePixels))
      << "the whole fill is saved";
  EXPECT_TRUE(ReadAll(run.dir() / "duck.col") == duck) << "no page was stepped to";
}

TEST(Coloring, AQuitPostedDuringAFillStillEndsTheProgram) {
  ProgramRun run;
  WriteLineArt(run.dir() / "bones.col");
  run.StartToPageScreen();
  run.BeforeNextMessage(WM_LBUTTONDOWN, [] { PostQuitMessage(0); });
  run.ui().Click(400, 300);
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_TRUE(HalvesShow(run.ui().Screen(), kColor29, kColor29)) << "the fill was finished first";
}

TEST(Coloring, TheFillPaintsWithTheChosenIndex) {
  ProgramRun run;
  WriteLineArt(run.dir() / "bones.col", 330);
  run.StartToPageScreen();
  auto choose = [&run](int x, int y) {
    run.ui().Click(x, y);
    run.ui().MoveMouse(400, 300);
    ASSERT_TRUE(run.WaitIdle());
  };
  auto fill = [&run](int x) {
    run.ui().Click(x, 300);
    EXPECT_TRUE(run.WaitIdle());
    return PagePixel(PagePixels(run), x - 70, 230);
  };
  choose(267 + 20, 12 + 20);  // group 3
  choose(12 + 22, 84 + 22);   // its first color
  EXPECT_EQ(fill(200), 85);
  EXPECT_EQ(Pixel(run.ui().Screen(), 200, 300), 0x000000u) << "black, as a line looks";
  choose(12 + 22, 135 + 22);  // the next color recolors it: it is no line
  EXPECT_EQ(fill(200), 86);
  choose(12 + 22, 339 + 22);  // color button 5
  choose(641 + 20, 12 + 20);  // group 7
  EXPECT_EQ(fill(600), 202);
}

}  // namespace

// ---- undo ------------------------------------------------------------------

namespace {

constexpr RECT kUndoButton{429, 543, 429 + 45, 543 + 45};

// What a step is taken back to: the page pixels, the cleared flag and the page
// area of the screen.
struct Shown {
  Bytes pixels;
  int flag;
  std::vector<uint32_t> screen;
  bool operator==(const Shown&) const = default;
};

Shown Now(ProgramRun& run) {
  const hb::backend::Surface s = run.ui().Screen();
  Shown now{PagePixels(run), ClearedFlag(run), {}};
  for (int y = 70; y < 530; ++y)
    for (int x = 70; x < 730; ++x) now.screen.push_back(Pixel(s, x, y));
  return now;
}

bool UndoUsable(ProgramRun& run) {
  bool usable = false;
  run.OnProgramThread([&] { usable = IsWindowEnabled(MainButtonWindow(IDC_UNDO)) != FALSE; });
  return usable;
}

bool UndoShows(ProgramRun& run, const char* face) {
  return scenario::ShowsBitmap(run.ui().Screen(), kUndoButton.left, kUndoButton.top, 45, 45,
                               scenario::ResourceBitmap(face));
}

// A click on the page, and the fill it starts, over.
void FillAt(ProgramRun& run, int x, int y) {
  run.ui().Click(x, y);
  ASSERT_TRUE(run.WaitIdle());
}

// The three ways to take a step back.
enum class Way { CTRL_Z, BACKSPACE, BUTTON };
void TakeBack(ProgramRun& run, Way way) {
  if (way == Way::CTRL_Z) run.ui().Type('Z', hb::backend::kModCtrl);
  if (way == Way::BACKSPACE) run.ui().Type(VK_BACK);
  if (way == Way::BUTTON) run.ui().Click(kUndoButton.left + 22, kUndoButton.top + 22);
  ASSERT_TRUE(run.WaitIdle());
}

// The pixels of an 8-bit page file.
Bytes SavedPixels(const std::filesystem::path& file) {
  const Bytes b = ReadAll(file);
  const size_t at = size_t(b[10]) | size_t(b[11]) << 8;
  return Bytes(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + kPagePixels));
}

// On the delivered page: fills of several areas, a second color over the
// first, a Clear, a fill of the cleared page; then each step taken back, by
// each of the three ways in turn, to the page as it was before it.
TEST(Undo, TakesBackEachFillAndClearNewestFirstAsThePageWasBeforeIt) {
  ProgramRun run;
  run.StartToPageScreen();
  EXPECT_FALSE(UndoUsable(run));
  EXPECT_TRUE(UndoShows(run, "UndoBtnOff"));
  run.SaveScreen("undo-out-of-use");

  struct Step {
    const char* what;
    std::function<void()> act;
  };
  auto click = [&run](int x, int y) { return [&run, x, y] { run.ui().Click(x, y); }; };
  const Step steps[] = {
      {"the sky", click(75, 75)},
      {"a second color over the sky", [&run] {
         run.ui().Click(12 + 22, 135 + 22);
         ASSERT_TRUE(run.WaitIdle());
         run.ui().Click(75, 75);
       }},
      {"the ground", click(100, 520)},
      {"the clear", [&run] { run.ui().Type('C'); }},
      {"the cleared page's sky", click(75, 75)},
  };
  std::vector<Shown> before;
  for (const Step& step : steps) {
    before.push_back(Now(run));
    step.act();
    ASSERT_TRUE(run.WaitIdle());
    ASSERT_NE(Now(run).pixels, before.back().pixels) << step.what << " changed nothing";
    EXPECT_TRUE(UndoUsable(run)) << step.what;
  }
  EXPECT_TRUE(UndoShows(run, "UndoBtn"));
  run.SaveScreen("undo-usable");

  const Way ways[] = {Way::CTRL_Z, Way::BACKSPACE, Way::BUTTON};
  for (size_t i = before.size(); i-- > 0;) {
    TakeBack(run, ways[i % 3]);
    EXPECT_TRUE(Now(run) == before[i]) << "after taking back " << steps[i].what;
  }
  EXPECT_FALSE(UndoUsable(run));
  EXPECT_TRUE(UndoShows(run, "UndoBtnOff"));
  // with nothing left, neither a key nor the button changes anything
  for (Way way : ways) {
    TakeBack(run, way);
    EXPECT_TRUE(Now(run) == before[0]);
  }
}

// The cleared flag is part of the step: a Clear taken back can be made again.
TEST(Undo, AClearTakenBackGivesBackTheColoringAndClearWorksAgain) {
  ProgramRun run;
  run.StartToPageScreen();
  FillAt(run, 75, 75);
  const Shown colored = Now(run);
  run.ui().Type('C');
  ASSERT_TRUE(run.WaitIdle());
  const Shown cleared = Now(run);
  ASSERT_EQ(cleared.flag, 1);
  TakeBack(run, Way::CTRL_Z);
  EXPECT_TRUE(Now(run) == colored);
  run.ui().Type('C');
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(Now(run) == cleared) << "the Clear ran again";
}

TEST(Undo, EachPageTakesBackItsOwnStepsAcrossAPageTurn) {
  ProgramRun run;
  run.StartToPageScreen();
  const Shown first = Now(run);
  FillAt(run, 75, 75);
  run.ui().Type(VK_DOWN);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_FALSE(UndoUsable(run)) << "the next page has no steps";
  const Shown second = Now(run);
  FillAt(run, 75, 75);
  const Shown secondFilled = Now(run);

  run.ui().Type(VK_UP);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(UndoUsable(run));
  TakeBack(run, Way::BACKSPACE);
  EXPECT_TRUE(Now(run) == first);
  EXPECT_FALSE(UndoUsable(run));

  run.ui().Type(VK_DOWN);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_TRUE(Now(run) == secondFilled) << "the first page's undo left this one alone";
  TakeBack(run, Way::BUTTON);
  EXPECT_TRUE(Now(run) == second);
}

// Only what the step changed reaches the screen again: on the split page,
// taking back the right half's fill presents the right half and the button.
TEST(Undo, DrawsAgainOnlyWhatTheStepChanged) {
  ProgramRun run;
  WriteLineArt(run.dir() / "bones.col", 330);
  run.StartToPageScreen();
  FillAt(run, 200, 300);
  const Shown leftFilled = Now(run);
  FillAt(run, 600, 300);
  const size_t before = run.ui().ChangedAreas().size();
  TakeBack(run, Way::BACKSPACE);
  EXPECT_TRUE(Now(run) == leftFilled);
  const std::vector<std::vector<hb::backend::ScreenArea>> presents = run.ui().ChangedAreas();
  ASSERT_GT(presents.size(), before);
  auto inside = [](const hb::backend::ScreenArea& a, const RECT& r) {
    return a.left >= r.left && a.top >= r.top && a.right <= r.right && a.bottom <= r.bottom;
  };
  constexpr RECT kRightHalf{70 + 331, 70, 730, 530};
  bool halfShown = false;
  for (size_t i = before; i < presents.size(); ++i) {
    ASSERT_FALSE(presents[i].empty()) << "the whole screen was presented";
    for (const hb::backend::ScreenArea& a : presents[i]) {
      EXPECT_TRUE(inside(a, kRightHalf) || inside(a, kUndoButton))
          << "(" << a.left << ", " << a.top << ")-(" << a.right << ", " << a.bottom << ")";
      halfShown = halfShown || inside(a, kRightHalf);
    }
  }
  EXPECT_TRUE(halfShown);
}

// Taking back during a fill: the command from the button and the keys are
// dropped as every other command is; the steps are all still there afterwards.
TEST(Undo, NothingIsTakenBackWhileAFillRuns) {
  ProgramRun run;
  WriteLineArt(run.dir() / "bones.col", 330);
  run.StartToPageScreen();
  const Shown blank = Now(run);
  FillAt(run, 200, 300);
  const Shown leftFilled = Now(run);
  run.BeforeNextMessage(WM_LBUTTONDOWN, [&run] {
    PostMessageA(hWndMain, WM_COMMAND, IDC_UNDO, 0);
    run.ui().Type('Z', hb::backend::kModCtrl);
    run.ui().Type(VK_BACK);
    run.ui().Click(kUndoButton.left + 22, kUndoButton.top + 22);
  });
  FillAt(run, 600, 300);
  EXPECT_EQ(Count(PagePixels(run), 29), size_t(kPagePixels - 460)) << "both halves filled";
  TakeBack(run, Way::CTRL_Z);
  EXPECT_TRUE(Now(run) == leftFilled);
  TakeBack(run, Way::CTRL_Z);
  EXPECT_TRUE(Now(run) == blank);
}

// The key presses the button for a moment, as the other shortcuts do.
TEST(Undo, TheShortcutFlashesTheButton) {
  ProgramRun run;
  run.StartToPageScreen();
  FillAt(run, 75, 75);
  FillAt(run, 100, 520);
  run.ui().WatchRegion(kUndoButton.left, kUndoButton.top, 45, 45);
  run.ui().Type('Z', hb::backend::kModCtrl);
  ASSERT_TRUE(run.WaitIdle());
  const scenario::ResourceBitmap down("UndoBtnDn");
  int pressed = 0;
  for (const hb::backend::Surface& frame : run.ui().WatchedFrames())
    pressed += scenario::ShowsBitmap(frame, 0, 0, 45, 45, down);
  EXPECT_GE(pressed, 1);
  EXPECT_TRUE(UndoShows(run, "UndoBtn")) << "one step is left";
}

// What is saved is what is shown: on a page turn and on the way out.
TEST(Undo, ThePageSavedIsThePageShownWithItsStepsTakenBack) {
  ProgramRun run;
  run.StartToPageScreen();
  FillAt(run, 75, 75);
  const Bytes once = PagePixels(run);
  FillAt(run, 100, 520);
  TakeBack(run, Way::CTRL_Z);
  ASSERT_EQ(PagePixels(run), once);
  run.ui().Type(VK_DOWN);
  ASSERT_TRUE(run.WaitIdle());
  EXPECT_EQ(SavedPixels(run.dir() / "bones.col"), once);

  run.ui().Type(VK_UP);
  ASSERT_TRUE(run.WaitIdle());
  TakeBack(run, Way::BUTTON);
  const Bytes none = PagePixels(run);
  EXPECT_NE(none, once);
  run.ui().RequestQuit();
  run.PassEndingScreen();
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(SavedPixels(run.dir() / "bones.col"), none);
}

}  // namespace
