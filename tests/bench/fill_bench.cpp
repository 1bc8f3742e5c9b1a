// What a fill and a clear cost: the fill's computing per pixel, bare and with
// the message peek it makes per point, and then a full-page fill and a clear
// run with the program's own pacing on a real display, frame by frame: how
// many frames, the work of the longest one (from the end of one tick wait to
// the start of the next: the points, the peeks, drawing and presenting the
// page), and frames shown later than the tick after the one before.
// tests/bench/fill.sh runs it headless and under virtual displays.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/state.h"
#include "hb_backend.h"
#include "hb_headless.h"
#include "page/animation.h"
#include "page/buffers.h"
#include "page/clear.h"
#include "page/fill.h"
#include "page/page_image.h"
#include "page/palette.h"
#include "page/sounds.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPixels = PAGE_WIDTH * PAGE_HEIGHT;

void BlankPage() { std::memset(lpDib, PAL_UNCOLORED, kPixels); }

void BM_FillCompute(benchmark::State& state, FILLPACE pace) {
  for (auto _ : state) {
    state.PauseTiming();
    BlankPage();
    state.ResumeTiming();
    FillArea(lpDib, PAGE_WIDTH, PAGE_HEIGHT, 330, 230, 29, pace);
  }
  state.SetItemsProcessed(state.iterations() * kPixels);
  state.counters["ns_per_pixel"] =
      benchmark::Counter(double(state.iterations()) * kPixels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One animation's frames as the pacing shows them.
struct FrameLog {
  Clock::time_point workStart;
  double cpuStart = 0;
  std::vector<double> workMs;
  std::vector<double> cpuMs;  // the process's CPU time over the same work (the scaler's helpers too)
  std::vector<DWORD> tickSteps;
  std::vector<double> showMs;  // drawing and presenting the page
  int late = 0;
};
FrameLog frames;

double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void BeforeWait() {
  frames.workMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - frames.workStart).count());
  frames.cpuMs.push_back(ProcessCpuMs() - frames.cpuStart);
}
void AfterWait(DWORD previousTick) {
  const DWORD step = dwNowTick - previousTick;
  frames.tickSteps.push_back(step);
  frames.late += step > 16;  // the system timer ticks every 15 or 16 ms
  frames.workStart = Clock::now();
  frames.cpuStart = ProcessCpuMs();
}

void TimedShowPage() {
  const Clock::time_point t = Clock::now();
  ShowPage();
  frames.showMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
}

void MeasuredFillRefresh() {
  BeforeWait();
  const DWORD previous = dwLastTick;
  WaitNextTick();
  AfterWait(previous);
  StartLoopSoundWhenDue();
  TimedShowPage();
}

void MeasuredClearFrame() {
  BeforeWait();
  const DWORD previous = dwLastTick;
  WaitNextTick();
  AfterWait(previous);
  StartLoopSoundWhenDue();
  TimedShowPage();
  PumpOneMessage();
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[size_t(p * double(v.size() - 1))];
}

std::string display = "headless";  // the display's size, as the summary names it

// `cpuBegan`: the process's CPU time when the animation began; over the
// whole of it, per frame, it counts what no frame's stretch holds: the
// present thread's scaling and sending, which run while the main thread
// waits for the next tick.
void Report(const char* what, Clock::time_point began, double cpuBegan) {
  const double total = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
  const double cpuEach = (ProcessCpuMs() - cpuBegan) / double(std::max<size_t>(frames.workMs.size(), 1));
  const double longest = Percentile(frames.workMs, 1.0);
  std::printf("%-6s %3zu updates in %6.1f ms; frame work: median %5.3f ms, longest %5.3f ms (%4.1f%% of a 15.6 ms tick), "
              "of it drawing and presenting the page: median %5.3f ms, longest %5.3f ms; late %d\n",
              what, frames.tickSteps.size(), total, Percentile(frames.workMs, 0.5), longest, longest / 15.625 * 100,
              Percentile(frames.showMs, 0.5), Percentile(frames.showMs, 1.0), frames.late);
  // Where a long frame's time went: the CPU the process spent in it (its
  // own work, helpers included) against its wall time, the rest being
  // waits (for the X server, or for a core on a loaded machine).
  const size_t slowest = size_t(std::max_element(frames.workMs.begin(), frames.workMs.end()) - frames.workMs.begin());
  const double slowestCpu = slowest < frames.cpuMs.size() ? frames.cpuMs[slowest] : 0;
  // One line per animation and display size, for comparing runs.
  std::printf("summary %-5s %-9s frame work median %6.3f ms, 90%% %6.3f ms, longest %6.3f ms (CPU in it %6.3f ms); "
              "CPU per frame median %6.3f ms, longest %6.3f ms, over the whole animation %6.3f ms; late %d of %zu\n",
              what, display.c_str(), Percentile(frames.workMs, 0.5), Percentile(frames.workMs, 0.9), longest,
              slowestCpu, Percentile(frames.cpuMs, 0.5), Percentile(frames.cpuMs, 1.0), cpuEach, frames.late,
              frames.tickSteps.size());
  if (std::getenv("HB_BENCH_FRAMES")) {
    for (size_t i = 0; i < frames.workMs.size(); ++i)
      std::printf("frame %3zu work %6.3f ms cpu %6.3f ms%s\n", i, frames.workMs[i], frames.cpuMs[i],
                  i < frames.showMs.size() ? (" show " + std::to_string(frames.showMs[i]) + " ms").c_str() : "");
  }
}

// A child clicks a while after the page came up, not while it is still on
// its way to the screen: a whole page's present at 4K keeps the present
// thread, its helpers and the X server busy for some milliseconds.
void ShowPageAndPause() {
  ShowPage();
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

void AnimatedFill() {
  BlankPage();
  ShowPageAndPause();
  frames = {};
  const Clock::time_point began = Clock::now();
  const double cpuBegan = ProcessCpuMs();
  StartAnimation(SOUND_FILL_LOOP);
  frames.workStart = Clock::now();
  frames.cpuStart = ProcessCpuMs();
  FillArea(lpDib, PAGE_WIDTH, PAGE_HEIGHT, 330, 230, 29, FILLPACE{MeasuredFillRefresh, PumpOneMessage});
  BeforeWait();  // the last frame's work, up to the final update
  EndAnimation();
  Report("fill", began, cpuBegan);
}

void AnimatedClear() {
  for (int i = 0; i < kPixels; ++i) lpDib[i] = BYTE(1 + i % 224);
  ShowPageAndPause();
  frames = {};
  const Clock::time_point began = Clock::now();
  const double cpuBegan = ProcessCpuMs();
  StartAnimation(SOUND_CLEAR_LOOP);
  frames.workStart = Clock::now();
  frames.cpuStart = ProcessCpuMs();
  ClearArea(lpDib, lpDibClear, PAGE_WIDTH, PAGE_HEIGHT, MeasuredClearFrame);
  BeforeWait();
  EndAnimation();
  Report("clear", began, cpuBegan);
}

}  // namespace

int main(int argc, char** argv) {
  const char* headless = std::getenv("HUEBERRY_HEADLESS");
  std::unique_ptr<hb::backend::Backend> backend;
  if (!(headless && std::strcmp(headless, "1") == 0)) backend = hb::backend::CreateSdlBackend(/*windowed=*/false);
  const bool sdl = backend != nullptr;
  if (!backend) backend = std::make_unique<hb::backend::HeadlessBackend>();
  hb::backend::Install(std::move(backend));
  hb::backend::Current()->Open(800, 600, "Hueberry bench");
  hb::backend::Current()->SetFullScreen(true);

  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "BENCH";
  RegisterClassA(&wc);
  hWndMain = CreateWindowExA(0, "BENCH", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr,
                             nullptr);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  AllocPageBuffers();
  InitPalette();
  BITMAPINFOHEADER& h = bmiPage.bmiHeader;
  h.biSize = 40;
  h.biWidth = PAGE_WIDTH;
  h.biHeight = PAGE_HEIGHT;
  h.biPlanes = 1;
  h.biBitCount = 8;
  h.biSizeImage = kPixels;

  std::printf("backend: %s\n", sdl ? "sdl" : "headless");
  if (const char* size = std::getenv("HB_BENCH_DISPLAY"); size && sdl) display = size;
  AnimatedFill();
  AnimatedClear();

  benchmark::RegisterBenchmark("FillCompute/bare", BM_FillCompute, FILLPACE{})->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("FillCompute/peek_per_point", BM_FillCompute, FILLPACE{nullptr, PumpOneMessage})
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
