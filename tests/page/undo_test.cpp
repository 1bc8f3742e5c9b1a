// The undo store: fills and clears taken back pixel for pixel, newest first,
// each page on its own stack, and what its steps cost.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "page/clear.h"
#include "page/fill.h"
#include "page/palette.h"
#include "page/undo.h"

namespace {

// A page drawn as text, top row first: '#' line, '.' uncolored, a letter a color.
struct Page {
  int w = 0, h = 0;
  std::vector<BYTE> pixels;  // bottom row first, as the program keeps them
  WORD flag = 1;

  explicit Page(const std::vector<std::string>& rows)
      : w(int(rows[0].size())), h(int(rows.size())) {
    pixels.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const char c = rows[size_t(y)][size_t(x)];
        At(x, y) = c == '#'   ? BYTE(PAL_LINE)
                   : c == '.' ? BYTE(PAL_UNCOLORED)
                              : BYTE(100 + (c - 'a'));
      }
  }
  Page(int width, int height, BYTE v) : w(width), h(height), pixels(size_t(w) * size_t(h), v) {}
  BYTE& At(int x, int y) { return pixels[size_t(h - 1 - y) * size_t(w) + size_t(x)]; }
};

using Change = std::function<void(Page&)>;

Change Fill(int x, int y, BYTE color) {
  return [=](Page& p) {
    FillArea(p.pixels.data(), p.w, p.h, x, y, color, FILLPACE{nullptr, nullptr});
    p.flag = 0;
  };
}

Change Clear() {
  return [](Page& p) {
    std::vector<BYTE> marks(p.pixels.size());
    ClearArea(p.pixels.data(), marks.data(), p.w, p.h, nullptr);
    p.flag = 1;
  };
}

// One step through the store, as the program takes it.
bool Record(UndoStore& store, int page, Page& p, const Change& change) {
  store.Begin(page, p.pixels.data(), p.flag);
  change(p);
  return store.End(p.pixels.data());
}

// Takes back one step and checks it against the page as it was before that
// step: every pixel, the flag, and every rewritten pixel inside the box given.
void ExpectUndoTo(UndoStore& store, int page, Page& p, const Page& was, const std::string& what) {
  const std::vector<BYTE> shown = p.pixels;
  RECT box{};
  ASSERT_TRUE(store.Undo(page, p.pixels.data(), &p.flag, &box)) << what;
  EXPECT_EQ(p.pixels, was.pixels) << what;
  EXPECT_EQ(p.flag, was.flag) << what;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const size_t at = size_t(p.h - 1 - y) * size_t(p.w) + size_t(x);
      if (shown[at] == p.pixels[at]) continue;
      EXPECT_TRUE(x >= box.left && x < box.right && y >= box.top && y < box.bottom)
          << what << ": (" << x << ", " << y << ") changed outside the box drawn again";
    }
}

struct Case {
  const char* name;
  std::vector<std::string> page;
  std::vector<Change> steps;
};

TEST(UndoStore, TakesBackEveryStepNewestFirstPixelForPixel) {
  const Case cases[] = {
      {"fills of separate areas, then one repainted",
       {"....#...", ".##.#.#.", ".#..#.#.", "....#..."},
       {Fill(0, 0, 30), Fill(5, 0, 31), Fill(0, 0, 32)}},
      {"a fill across an area of several colors",
       {"#####", "#a.b#", "#c.d#", "#####"},
       {Fill(2, 1, 40)}},
      {"a clear of a page colored in many pieces, then a fill of the cleared page",
       {"ab#cd", "#e#f.", "gh#.i", "j.#kl"},
       {Clear(), Fill(0, 0, 50)}},
      {"a comb: one run a pixel, kept as a mask",
       {"........", ".#.#.#.#", ".#.#.#.#", ".#.#.#.#"},
       {Fill(0, 0, 60), Fill(0, 0, 61), Clear()}},
      {"fills and clears in turn",
       {"..#..", "..#..", "#####", "....."},
       {Fill(0, 0, 70), Fill(4, 3, 71), Clear(), Fill(3, 0, 72), Clear()}},
  };
  for (const Case& c : cases) {
    UndoStore store(int(c.page[0].size()), int(c.page.size()));
    Page page(c.page);
    std::vector<Page> before;
    for (const Change& step : c.steps) {
      before.push_back(page);
      ASSERT_TRUE(Record(store, 0, page, step)) << c.name;
    }
    EXPECT_EQ(store.Steps(0), int(c.steps.size())) << c.name;
    for (size_t i = before.size(); i-- > 0;)
      ExpectUndoTo(store, 0, page, before[i], std::string(c.name) + ", step " + std::to_string(i));
    EXPECT_FALSE(store.CanUndo(0)) << c.name;
    RECT box{};
    EXPECT_FALSE(store.Undo(0, page.pixels.data(), &page.flag, &box)) << c.name;
  }
}

TEST(UndoStore, AnOperationThatChangesNoPixelIsNoStep) {
  UndoStore store(3, 3);
  Page page({"###", "#.#", "###"});
  EXPECT_FALSE(Record(store, 0, page, Fill(1, 1, 30)));  // its only pixel stays
  EXPECT_FALSE(Record(store, 0, page, Clear()));          // nothing colored
  EXPECT_FALSE(store.CanUndo(0));
  EXPECT_FALSE(store.End(page.pixels.data())) << "End without Begin";
}

TEST(UndoStore, EachPageKeepsItsOwnSteps) {
  UndoStore store(4, 2);
  Page first({"..#.", "..#."}), second({"....", "...."});
  const Page firstBlank = first, secondBlank = second;
  ASSERT_TRUE(Record(store, 0, first, Fill(0, 0, 30)));
  const Page firstOnce = first;
  ASSERT_TRUE(Record(store, 3, second, Fill(0, 0, 31)));
  ASSERT_TRUE(Record(store, 0, first, Fill(3, 0, 32)));
  EXPECT_EQ(store.Steps(0), 2);
  EXPECT_EQ(store.Steps(3), 1);
  ExpectUndoTo(store, 3, second, secondBlank, "the second page");
  ExpectUndoTo(store, 0, first, firstOnce, "the first page, newest");
  ExpectUndoTo(store, 0, first, firstBlank, "the first page, oldest");
}

TEST(UndoStore, KeepsTheNewestStepsAndDropsTheOldest) {
  UndoStore store(2, 1);
  Page page(2, 1, PAL_UNCOLORED);
  std::vector<Page> before;
  const int total = UndoStore::STEPS_KEPT + 5;
  for (int i = 0; i < total; ++i) {
    before.push_back(page);
    ASSERT_TRUE(Record(store, 0, page, Fill(0, 0, BYTE(1 + i))));
  }
  EXPECT_EQ(store.Steps(0), UndoStore::STEPS_KEPT);
  for (int i = total - 1; i >= total - UndoStore::STEPS_KEPT; --i)
    ExpectUndoTo(store, 0, page, before[size_t(i)], "step " + std::to_string(i));
  EXPECT_FALSE(store.CanUndo(0));
}

// A page that came back from its file other than it was left (its save
// failed) is not the page the steps were taken on.
TEST(UndoStore, APageChangedBehindTheStoreDropsItsStepsAndStaysAsItIs) {
  UndoStore store(3, 1);
  Page page(3, 1, PAL_UNCOLORED);
  ASSERT_TRUE(Record(store, 0, page, Fill(0, 0, 30)));
  ASSERT_TRUE(Record(store, 0, page, Fill(0, 0, 31)));
  page.At(1, 0) = 90;
  const std::vector<BYTE> shown = page.pixels;
  RECT box{};
  EXPECT_FALSE(store.Undo(0, page.pixels.data(), &page.flag, &box));
  EXPECT_EQ(page.pixels, shown);
  EXPECT_FALSE(store.CanUndo(0));

  // and a step recorded on such a page starts the stack afresh
  ASSERT_TRUE(Record(store, 0, page, Fill(0, 0, 30)));
  page.At(2, 0) = 91;
  ASSERT_TRUE(Record(store, 0, page, Fill(0, 0, 32)));
  EXPECT_EQ(store.Steps(0), 1);
}

// The bound is a property of the store's forms, measured by its own accounting
// on full pages: the cheapest case, a page of one area, and the two worst a
// fill or a clear can meet, one run a pixel and one old index a pixel.
TEST(UndoStore, ThirtyTwoFullPageStepsCostUnderTwelveMegabytes) {
  constexpr int W = 660, H = 460;
  constexpr size_t kBound = 12u << 20;
  Page blank(W, H, PAL_UNCOLORED);
  Page comb = blank;  // a line in every other column, joined along the top row
  for (int y = 1; y < H; ++y)
    for (int x = 1; x < W; x += 2) comb.At(x, y) = PAL_LINE;
  Page speckled = blank;  // then every pixel a color its neighbours do not share
  const struct {
    const char* name;
    Page page;
    std::function<void(Page&, int)> step;
  } cases[] = {
      {"full-page fills of a page without lines", blank,
       [](Page& p, int i) { Fill(0, 0, BYTE(1 + i % 2))(p); }},
      {"full-page fills of a comb", comb, [](Page& p, int i) { Fill(0, 0, BYTE(1 + i % 2))(p); }},
      {"every pixel recolored one by one", speckled,
       [](Page& p, int i) {
         for (int y = 0; y < p.h; ++y)
           for (int x = 0; x < p.w; ++x)
             if (p.At(x, y) != PAL_LINE) p.At(x, y) = BYTE(1 + (x + 3 * y + i) % 200);
       }},
  };
  for (const auto& c : cases) {
    UndoStore store(W, H);
    Page page = c.page;
    for (int i = 0; i < UndoStore::STEPS_KEPT + 2; ++i) {
      store.Begin(0, page.pixels.data(), page.flag);
      c.step(page, i);
      ASSERT_TRUE(store.End(page.pixels.data())) << c.name;
    }
    ASSERT_EQ(store.Steps(0), UndoStore::STEPS_KEPT) << c.name;
    EXPECT_LT(store.Bytes(0), kBound) << c.name;
    // what it holds is what changed: far less than the pages themselves where little did
    if (&c == &cases[0]) {
      EXPECT_LT(store.Bytes(0), size_t(W) * H) << c.name;
    }
  }
}

}  // namespace
