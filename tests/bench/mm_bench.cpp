// The multimedia component's running costs: the 1 ms periodic timer that the
// sequencer runs on (how late its calls come against their schedule, and the
// CPU it takes), and the built-in synthesizer rendering a band arrangement
// (CPU per second of sound).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "backend/sdl/synthesizer.h"
#include "win_mm.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Run {
  std::mutex m;
  std::condition_variable cv;
  std::vector<Clock::time_point> calls;
  size_t want = 0;
};

void CALLBACK OnTimer(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* r = reinterpret_cast<Run*>(user);
  const auto now = Clock::now();
  std::lock_guard lock(r->m);
  if (r->calls.size() < r->want) r->calls.push_back(now);
  if (r->calls.size() == r->want) r->cv.notify_all();
}

// One second of a 1 ms timer per iteration.
void BM_PeriodicTimer1ms(benchmark::State& state) {
  std::vector<double> lateUs;
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    Run run;
    run.want = 1000;
    const double cpu0 = CpuSeconds();
    const auto start = Clock::now();
    UINT id = timeSetEvent(1, 0, OnTimer, DWORD_PTR(&run), TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
    {
      std::unique_lock lock(run.m);
      run.cv.wait(lock, [&] { return run.calls.size() == run.want; });
    }
    timeKillEvent(id);
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    cpu += CpuSeconds() - cpu0;
    for (size_t k = 0; k < run.calls.size(); ++k)
      lateUs.push_back(std::chrono::duration<double, std::micro>(run.calls[k] - (start + std::chrono::milliseconds(k + 1))).count());
  }
  std::sort(lateUs.begin(), lateUs.end());
  auto at = [&](double q) { return lateUs[std::min(lateUs.size() - 1, size_t(q * double(lateUs.size())))]; };
  state.counters["late_median_us"] = at(0.5);
  state.counters["late_p99_us"] = at(0.99);
  state.counters["late_max_us"] = lateUs.back();
  state.counters["cpu_percent_of_a_core"] = 100 * cpu / wall;
}
BENCHMARK(BM_PeriodicTimer1ms)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One second of sound (44.1 kHz stereo in 1024-frame blocks, as the audio
// output asks for it) per iteration, with six parts and drums playing.
void BM_SynthesizerRender(benchmark::State& state) {
  hb::backend::Synthesizer synth(44100);
  if (!synth.WaitReady()) {
    state.SkipWithError("no SoundFont");
    return;
  }
  auto msg = [](int s, int a, int b) { return uint32_t(s) | uint32_t(a) << 8 | uint32_t(b) << 16; };
  const int programs[] = {0, 48, 32, 73, 24, 19};
  for (int ch = 0; ch < 6; ++ch) synth.Send(msg(0xC0 | ch, programs[ch], 0));
  std::vector<int16_t> block(2048);
  int beat = 0;
  const double cpu0 = CpuSeconds();
  for (auto _ : state) {
    for (int b = 0; b < 44100 / 1024; ++b) {
      if (b % 11 == 0) {  // a new chord about every quarter second
        const int root = (beat++ * 5) % 12;
        for (int ch = 0; ch < 6; ++ch) {
          synth.Send(msg(0xB0 | ch, 123, 0));
          for (int n : {0, 4, 7}) synth.Send(msg(0x90 | ch, 48 + ch * 4 + root + n, 80));
        }
        synth.Send(msg(0x99, 36 + beat % 3, 90));
      }
      synth.Render(block.data(), 1024);
      benchmark::DoNotOptimize(block.data());
    }
  }
  // CPU per second of sound, as a share of one core.
  state.counters["cpu_percent_of_a_core"] = 100 * (CpuSeconds() - cpu0) / double(state.iterations());
}
BENCHMARK(BM_SynthesizerRender)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
