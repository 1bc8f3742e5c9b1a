// What reaching the display costs: a present of the whole screen (all of it
// again, and all of it changed), of the page area and of a button-sized change, and an empty PeekMessageA (the fill peeks once per
// point it takes). Runs on the SDL backend when a display can be opened and
// on the headless one otherwise (or with HUEBERRY_HEADLESS=1);
// tests/bench/present.sh runs it under virtual displays of several sizes and
// with each renderer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hb_backend.h"
#include "hb_headless.h"
#include "backend/sdl/sdl_scaler.h"
#include "server_copy.h"
#include "windows.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;
bool g_sdl = false;

void BM_EmptyPeek(benchmark::State& state) {
  MSG msg;
  for (auto _ : state) benchmark::DoNotOptimize(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Every present shows something new, as a fill's frames do.
void Present(benchmark::State& state, const std::vector<hb::backend::ScreenArea>& changed) {
  hb::backend::Backend* b = hb::backend::Current();
  hb::backend::Surface screen(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) screen.Row(y)[x] = uint32_t(x * 0x10301 + y * 0x20103) & 0xFFFFFF;
  b->Present(screen, {});
  uint32_t n = 0;
  for (auto _ : state) {
    ++n;
    for (const auto& a : changed.empty() ? std::vector<hb::backend::ScreenArea>{{0, 0, kWidth, kHeight}} : changed)
      for (int y = a.top; y < a.bottom; ++y) screen.Row(y)[a.left + int(n % uint32_t(a.right - a.left))] ^= 0xFFFFFF;
    b->Present(screen, changed);
  }
}

// All of it again, letterbox too, as after the desktop lost what it showed.
void BM_PresentFullScreen(benchmark::State& state) { Present(state, {}); }
// All of the screen changed, as going from one screen to another presents it.
void BM_PresentScreenChange(benchmark::State& state) { Present(state, {{0, 0, kWidth, kHeight}}); }
// A colour button's size, as a press repaints it.
void BM_PresentButton(benchmark::State& state) { Present(state, {{12, 100, 12 + 46, 100 + 46}}); }
// The page area, as each frame of a full-page fill presents it.
void BM_PresentPageArea(benchmark::State& state) { Present(state, {{70, 70, 730, 530}}); }

// The scaler for an output of the benchmark's size, a patterned screen and
// the output to scale it into.
struct Scaling {
  explicit Scaling(const benchmark::State& state)
      : ow(int(state.range(0))), oh(int(state.range(1))), src(size_t(kWidth) * kHeight), out(size_t(ow) * size_t(oh)) {
    scaler.Configure(kWidth, kHeight, ow, oh);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  }
  const int ow, oh;
  hb::backend::ScreenScaler scaler;
  std::vector<uint32_t> src, out;
};

// The scaling alone, without a display: the page area at each size.
void BM_ScalePageArea(benchmark::State& state) {
  Scaling s(state);
  auto& [ow, oh, scaler, src, out] = s;
  const hb::backend::PixelRect r = scaler.OutputOf({70, 70, 660, 460});
  for (auto _ : state) {
    scaler.Render(src.data(), kWidth, r, out.data() + size_t(r.y) * size_t(ow) + size_t(r.x), ow);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * r.w * r.h);
}

// The scaling of a fill's frame: some forty separate runs of changed tiles
// (three 16-pixel tiles across each), in a new place every frame as the
// fill's front moves on, so that the output they reach is not in the cache;
// their source pixels are written just before, as composing them does.
void BM_ScaleFillFrame(benchmark::State& state) {
  Scaling s(state);
  auto& [ow, oh, scaler, src, out] = s;
  constexpr int kRuns = 39, kFrames = 16;
  std::vector<std::vector<hb::backend::ScreenScaler::Area>> frames(kFrames);
  std::vector<std::vector<hb::backend::PixelRect>> changes(kFrames);
  int64_t pixels = 0;
  for (int f = 0; f < kFrames; ++f) {
    for (int i = 0; i < kRuns; ++i) {
      const int tx = 4 + (i % 6) * 7 + f % 7, ty = 4 + (i / 6) * 4 + f / 7;
      changes[size_t(f)].push_back({tx * 16, ty * 16, 48, 16});
      const hb::backend::PixelRect r = scaler.OutputOf(changes[size_t(f)].back());
      frames[size_t(f)].push_back({r, out.data() + size_t(r.y) * size_t(ow) + size_t(r.x)});
      if (f == 0) pixels += int64_t(r.w) * r.h;
    }
  }
  size_t f = 0;
  for (auto _ : state) {
    for (const hb::backend::PixelRect& c : changes[f])
      for (int y = c.y; y < c.y + c.h; ++y)
        for (int x = c.x; x < c.x + c.w; ++x) src[size_t(y) * kWidth + size_t(x)] ^= 0x010101;
    scaler.RenderAll(src.data(), kWidth, frames[f], ow);
    f = (f + 1) % kFrames;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
}

}  // namespace

int main(int argc, char** argv) {
  const char* headless = std::getenv("HUEBERRY_HEADLESS");
  std::unique_ptr<hb::backend::Backend> backend;
  if (!(headless && std::strcmp(headless, "1") == 0)) backend = hb::backend::CreateSdlBackend(/*windowed=*/false);
  g_sdl = backend != nullptr;
  if (!backend) backend = std::make_unique<hb::backend::HeadlessBackend>();
  hb::backend::Install(std::move(backend));
  hb::backend::Backend* b = hb::backend::Current();
  b->Open(kWidth, kHeight, "Hueberry bench");
  b->SetFullScreen(true);

  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "BENCH";
  RegisterClassA(&wc);
  CreateWindowExA(0, "BENCH", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                  nullptr);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);

  const std::string where = g_sdl ? "sdl" : "headless";
  if (!g_sdl)
    benchmark::RegisterBenchmark("ScalePageArea", BM_ScalePageArea)
        ->Args({800, 600})->Args({1366, 768})->Args({1920, 1080})->Args({3840, 2160})
        ->Unit(benchmark::kMillisecond);
  if (!g_sdl)
    benchmark::RegisterBenchmark("ScaleFillFrame", BM_ScaleFillFrame)
        ->Args({1920, 1080})->Args({3840, 2160})
        ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(("EmptyPeek/" + where).c_str(), BM_EmptyPeek);
  if (g_sdl) {
    benchmark::RegisterBenchmark("Present/full", BM_PresentFullScreen)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Present/screen", BM_PresentScreenChange)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Present/page", BM_PresentPageArea)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Present/button", BM_PresentButton)->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // What none of ours is in: the server copying a whole screen it shares
  // with a client, as often as it can.
  if (g_sdl) {
    const double copy = ServerCopyMs(60);
    if (copy >= 0) std::printf("ServerCopy/full %10.2f ms\n", copy);
  }
  hb::backend::Install(nullptr);
  return 0;
}
