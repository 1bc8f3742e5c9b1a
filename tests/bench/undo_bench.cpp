// What undo adds to a fill or a clear, and what taking a step back costs, on
// full pages: recording a step (the copy before, the comparison and the hash
// after) for a fill of a page of one area and for the worst page, where every
// pixel had a color of its own, and putting such a step back.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "page/page_image.h"
#include "page/palette.h"
#include "page/undo.h"

namespace {

constexpr size_t kPixels = size_t(PAGE_WIDTH) * PAGE_HEIGHT;

// A page of one color, or of a color a pixel that its neighbours do not share.
std::vector<BYTE> Page(bool speckled, int shift) {
  std::vector<BYTE> page(kPixels, BYTE(1 + shift % 2));
  if (speckled)
    for (size_t i = 0; i < kPixels; ++i) page[i] = BYTE(1 + (i + size_t(shift)) % 200);
  return page;
}

void BM_RecordStep(benchmark::State& state) {
  const bool speckled = state.range(0) != 0;
  const std::vector<BYTE> before = Page(speckled, 0), after = Page(speckled, 1);
  UndoStore store(PAGE_WIDTH, PAGE_HEIGHT);
  for (auto _ : state) {
    store.Begin(0, before.data(), 0);
    benchmark::DoNotOptimize(store.End(after.data()));
  }
  state.counters["step_bytes"] = double(store.Bytes(0)) / store.Steps(0);
}
BENCHMARK(BM_RecordStep)->Arg(0)->Arg(1)->ArgName("speckled")->Unit(benchmark::kMillisecond);

void BM_TakeBack(benchmark::State& state) {
  const bool speckled = state.range(0) != 0;
  const std::vector<BYTE> before = Page(speckled, 0), after = Page(speckled, 1);
  std::vector<BYTE> page;
  UndoStore store(PAGE_WIDTH, PAGE_HEIGHT);
  for (auto _ : state) {
    state.PauseTiming();
    store.Begin(0, before.data(), 0);
    store.End(after.data());
    page = after;
    state.ResumeTiming();
    WORD flag;
    RECT box;
    benchmark::DoNotOptimize(store.Undo(0, page.data(), &flag, &box));
  }
}
BENCHMARK(BM_TakeBack)->Arg(0)->Arg(1)->ArgName("speckled")->Unit(benchmark::kMillisecond);

}  // namespace
