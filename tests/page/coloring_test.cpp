// The fill and the clear on small pages in memory, the queue they spread
// through, and the palette selection that chooses the fill color.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "base/state.h"
#include "page/clear.h"
#include "page/fill.h"
#include "page/palette.h"
#include "page/point_queue.h"

// Nothrow allocations fail once this many more have been made (-1: never), so
// that a fill can be shown running out of memory. Everything else allocates
// as usual.
static long nNothrowBudget = -1;

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (nNothrowBudget == 0) return nullptr;
  if (nNothrowBudget > 0) --nNothrowBudget;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

// A page drawn as text, top row first: '#' line, '.' uncolored, 'F' the fill
// color, any other letter a color of its own.
BYTE Index(char c) {
  switch (c) {
    case '#': return PAL_LINE;
    case '.': return PAL_UNCOLORED;
    case 'F': return 29;
    default: return BYTE(100 + (c - 'a'));
  }
}
constexpr BYTE kFill = 29;

struct Page {
  int w = 0, h = 0;
  std::vector<BYTE> pixels;  // bottom row first, as the program keeps them

  explicit Page(const std::vector<std::string>& rows) : w(int(rows[0].size())), h(int(rows.size())) {
    pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) At(x, y) = Index(rows[size_t(y)][size_t(x)]);
  }
  Page(int width, int height, BYTE v) : w(width), h(height), pixels(size_t(w) * size_t(h), v) {}
  BYTE& At(int x, int y) { return pixels[size_t(h - 1 - y) * size_t(w) + size_t(x)]; }
  bool operator==(const Page&) const = default;
};

int nRefreshes, nPoints;
void CountRefresh() { ++nRefreshes; }
void CountPoint() { ++nPoints; }
constexpr FILLPACE kCounting{CountRefresh, CountPoint};

struct FillCase {
  const char* name;
  std::vector<std::string> before;
  int x, y;
  std::vector<std::string> after;
};

TEST(FillArea, FillsExactlyTheAreaOfTheClickedPixel) {
  const FillCase cases[] = {
      {"spreads through the four neighbours, up to the lines and the page's edges",
       {"....#...",
        ".##.#.#.",
        ".#..#.#.",
        "....#..."},
       2, 2,
       {"FFFF#...",
        "F##F#.#.",
        "F#FF#.#.",
        "FFFF#..."}},
      {"two areas touching only at a corner stay apart",
       {"..###",
        "..###",
        "##...",
        "##..."},
       0, 0,
       {"FF###",
        "FF###",
        "##...",
        "##..."}},
      {"pixels of the fill color bound the spread like lines; what lies beyond keeps its colors",
       {"..F.a",
        "..Fb.",
        "FFF..",
        "....."},
       0, 0,
       {"FFF.a",
        "FFFb.",
        "FFF..",
        "....."}},
      {"an area of several colors is repainted whole",
       {"#####",
        "#a.b#",
        "#c.d#",
        "#####"},
       2, 1,
       {"#####",
        "#FFF#",
        "#FFF#",
        "#####"}},
      {"an area whose only pixel is the clicked one stays as it is",
       {"###",
        "#.#",
        "###"},
       1, 1,
       {"###",
        "#.#",
        "###"}},
      {"the same in a corner of the page",
       {".#",
        "##"},
       0, 0,
       {".#",
        "##"}},
  };
  for (const FillCase& c : cases) {
    Page page(c.before);
    nRefreshes = nPoints = 0;
    EXPECT_EQ(FillArea(page.pixels.data(), page.w, page.h, c.x, c.y, kFill, kCounting), 1) << c.name;
    EXPECT_TRUE(page == Page(c.after)) << c.name;
    EXPECT_GE(nPoints, 1) << c.name << ": the fill ran";
    EXPECT_EQ(nRefreshes, 0) << c.name;
  }
}

// The clicked pixel is taken twice, so an area of n pixels takes n + 1 points.
TEST(FillArea, RefreshesOncePerTwoThousandFiveHundredAndOnePointsTaken) {
  const struct { int w, h, refreshes; } cases[] = {
      {2499, 1, 0}, {2500, 1, 1}, {50, 100, 1}, {100, 100, 3}, {660, 460, 121}};
  for (const auto& c : cases) {
    Page page(c.w, c.h, PAL_UNCOLORED);
    nRefreshes = nPoints = 0;
    ASSERT_EQ(FillArea(page.pixels.data(), page.w, page.h, c.w / 2, c.h / 2, kFill, kCounting), 1);
    EXPECT_EQ(nPoints, c.w * c.h + 1) << c.w << " x " << c.h;
    EXPECT_EQ(nRefreshes, c.refreshes) << c.w << " x " << c.h;
    EXPECT_TRUE(page == Page(c.w, c.h, kFill));
  }
}

TEST(FillArea, StopsWhenAPointCannotBeKeptAndKeepsWhatIsColored) {
  Page page(40, 40, PAL_UNCOLORED);
  nNothrowBudget = 100;
  const int result = FillArea(page.pixels.data(), page.w, page.h, 20, 20, kFill, FILLPACE{});
  nNothrowBudget = -1;
  EXPECT_EQ(result, 0);
  int colored = 0;
  for (BYTE v : page.pixels) {
    EXPECT_TRUE(v == kFill || v == PAL_UNCOLORED);
    colored += v == kFill;
  }
  // Every point kept was colored as it was queued; the first one is the start.
  EXPECT_EQ(colored, 99);
}

TEST(PointQueue, GivesPointsBackInTheOrderTaken) {
  PointQueue queue(1, 2);
  queue.Push(3, 4);
  queue.Push(-5, 6);
  std::vector<std::pair<int, int>> taken;
  while (!queue.Empty()) {
    taken.emplace_back(queue.Head()->x, queue.Head()->y);
    queue.Pop();
  }
  EXPECT_EQ(taken, (std::vector<std::pair<int, int>>{{1, 2}, {3, 4}, {-5, 6}}));
  queue.Pop();  // nothing to take: nothing happens
  EXPECT_TRUE(queue.Empty());
  queue.Push(7, 8);  // an emptied queue takes points again
  queue.Push(9, 10);
  ASSERT_FALSE(queue.Empty());
  EXPECT_EQ(queue.Head()->x, 7);
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
}

// What the clear has reached after each frame, as the smallest city-block
// radius from the centre not wholly reached and the largest one touched.
const BYTE* pMarks;
int nW, nH;
std::vector<std::pair<int, int>> rings;
void RecordRings() {
  int whole = 1 << 30, touched = -1;
  for (int y = 0; y < nH; ++y)
    for (int x = 0; x < nW; ++x) {
      const int r = std::abs(x - nW / 2) + std::abs(y - nH / 2);
      if (pMarks[size_t(nH - 1 - y) * size_t(nW) + size_t(x)] == 225)
        touched = std::max(touched, r);
      else
        whole = std::min(whole, r);
    }
  rings.emplace_back(whole, touched);
}

TEST(ClearArea, LeavesOnlyLinesAndUncoloredInNinetyFourFramesOfAGrowingDiamond) {
  // Lines in a grid of closed boxes, and every color of the palette in them.
  Page page(660, 460, 0);
  for (int y = 0; y < 460; ++y)
    for (int x = 0; x < 660; ++x)
      page.At(x, y) = x % 50 == 7 || y % 40 == 3 ? BYTE(PAL_LINE) : BYTE(1 + (x + 3 * y) % 225);
  const Page before = page;
  std::vector<BYTE> marks(660 * 460);
  pMarks = marks.data();
  nW = 660;
  nH = 460;
  rings.clear();
  EXPECT_EQ(ClearArea(page.pixels.data(), marks.data(), 660, 460, RecordRings), 94);
  for (size_t i = 0; i < page.pixels.size(); ++i)
    ASSERT_EQ(page.pixels[i], before.pixels[i] == PAL_LINE ? PAL_LINE : PAL_UNCOLORED) << "pixel " << i;
  ASSERT_EQ(rings.size(), 94u);
  for (size_t f = 0; f < rings.size(); ++f) {
    // A diamond with at most its outer ring partly done, six rings further
    // each frame until it meets the nearest corner.
    EXPECT_LE(rings[f].second, rings[f].first + 1) << "frame " << f;
    if (f > 0 && f + 2 < rings.size()) {
      EXPECT_EQ(rings[f].first - rings[f - 1].first, 6) << "frame " << f;
    }
  }
  EXPECT_EQ(rings.back().second, 560) << "the last frame reaches the far corners";
}

TEST(ClearArea, TouchesNothingOnAPageWithoutACentre) {
  std::vector<BYTE> pixels(4, 42), marks(4, 7);
  EXPECT_EQ(ClearArea(pixels.data(), marks.data(), 0, 4, nullptr), 0);
  EXPECT_EQ(ClearArea(pixels.data(), marks.data(), 4, -1, nullptr), 0);
  EXPECT_EQ(pixels, std::vector<BYTE>(4, 42));
  EXPECT_EQ(marks, std::vector<BYTE>(4, 7));
  // Two pixels: the centre is reached back from its one neighbour.
  EXPECT_EQ(ClearArea(pixels.data(), marks.data(), 2, 1, nullptr), 1);
  EXPECT_EQ(pixels, (std::vector<BYTE>{PAL_UNCOLORED, PAL_UNCOLORED, 42, 42}));
}

TEST(Palette, GroupThenColorChoosesTheIndexItStandsFor) {
  SelectGroup(IDC_GROUP_FIRST + 3);
  SelectColor(IDC_COLOR_FIRST + 0);
  EXPECT_EQ(iCurrentColor, 85);
  InitPalette();
  EXPECT_EQ(MasterPalette[85].red | MasterPalette[85].green | MasterPalette[85].blue, 0)
      << "black like a line, yet not the line index";

  SelectColor(IDC_COLOR_FIRST + 5);
  SelectGroup(IDC_GROUP_FIRST + 7);
  EXPECT_EQ(iCurrentColor, 202);
  EXPECT_EQ(idCurrentColor, IDC_COLOR_FIRST + 5) << "the color button stays where it was";
  EXPECT_EQ(iColorBase, 196);
}

}  // namespace
