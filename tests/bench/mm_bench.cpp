// The multimedia component's running costs: the 1 ms periodic timer that the
// sequencer runs on (how late its calls come against their schedule, and the
// CPU it takes), the built-in synthesizer rendering a band arrangement
// (CPU per second of sound), and where the notes it is sent land in its
// output against their sending times.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/sdl/synthesizer.h"
#include "tests/support/note_onsets.h"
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

// Forty notes sent from a thread of their own at irregular times, 60 to 200 ms
// apart, to a synthesizer that an "audio device" thread asks for 1,024-frame
// blocks in real time, as the output does. Each note is cut with All Sound
// Off 40 ms on, so that its onset is where the output rises out of silence.
// Reported: how far each onset lies from its sending time after the median
// delay is taken off (median and largest, in ms), the spread of the delays,
// and the median delay itself, and the notes not found in the output
// (missed). Argument 0: messages applied as each block
// starts (what the output did before); 1: placed at their sending times.
void BM_SynthesizerNotePlacement(benchmark::State& state) {
  const bool placed = state.range(0) != 0;
  constexpr int kRate = 44100, kBlock = 1024, kNotes = 40;
  std::vector<double> errors, spreads, delaysAll;
  int missed = 0;
  for (auto _ : state) {
    hb::backend::Synthesizer synth(kRate);
    if (!synth.WaitReady()) {
      state.SkipWithError("no SoundFont");
      return;
    }
    std::vector<double> sentMs;
    unsigned seed = 11;
    double t = 50;
    for (int i = 0; i < kNotes; ++i) {
      sentMs.push_back(t);
      seed = seed * 1103515245u + 12345u;
      t += 60 + double(seed >> 16 & 0x7FFF) / 32767.0 * 140;
    }
    const int blocks = int((t + 300) * kRate / 1000 / kBlock);
    std::vector<float> out(size_t(blocks) * kBlock * 2);
    std::vector<int16_t> shorts(kBlock * 2);
    const auto start = Clock::now() + std::chrono::milliseconds(20);
    auto at = [&](double ms) { return start + std::chrono::microseconds(int64_t(ms * 1000)); };
    std::thread device([&] {
      for (int k = 0; k < blocks; ++k) {
        std::this_thread::sleep_until(at(k * kBlock * 1000.0 / kRate));
        float* block = out.data() + size_t(k) * kBlock * 2;
        if (placed) {
          synth.Render(block, kBlock, Clock::now());
        } else {
          synth.Render(shorts.data(), kBlock);
          for (size_t i = 0; i < shorts.size(); ++i) block[i] = float(shorts[i]) / 32768;
        }
      }
    });
    std::vector<double> sentAt;  // when each Send really ran, in ms from start
    for (double ms : sentMs) {
      std::this_thread::sleep_until(at(ms));
      // The send's own stamp lies between these two readings.
      const auto before = Clock::now();
      synth.Send(0x90 | 60 << 8 | 100 << 16);
      const auto after = Clock::now();
      sentAt.push_back(std::chrono::duration<double, std::milli>(before + (after - before) / 2 - start).count());
      // The cut is stamped with its own time, not with whenever a loaded
      // machine woke this thread: a late one would run into the next note
      // and leave it no silence to rise out of.
      std::this_thread::sleep_until(at(ms + 40));
      synth.Send(0xB0 | 120 << 8, at(ms + 40));
    }
    device.join();
    const std::vector<double> onsets = hb::testing::NoteOnsetsMs(out);
    // Each note's onset is the first one after its send and before the next
    // note's. On a loaded machine a thread may wake so late that a note and
    // its cut fall together and nothing sounds: such a note is counted as
    // missed, not taken for the one after it.
    std::vector<double> delays;
    size_t o = 0;
    for (size_t i = 0; i < sentAt.size(); ++i) {
      const double until = i + 1 < sentAt.size() ? sentAt[i + 1] : sentAt[i] + 200;
      while (o < onsets.size() && onsets[o] < sentAt[i]) ++o;
      if (o < onsets.size() && onsets[o] < until) delays.push_back(onsets[o++] - sentAt[i]);
      else ++missed;
    }
    if (delays.size() < sentAt.size() / 2) {
      state.SkipWithError("fewer than half the notes were found in the output");
      return;
    }
    std::vector<double> sorted = delays;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    for (double d : delays) errors.push_back(std::abs(d - median));
    spreads.push_back(sorted.back() - sorted.front());
    delaysAll.push_back(median);
  }
  std::sort(errors.begin(), errors.end());
  state.counters["off_median_ms"] = errors[errors.size() / 2];
  state.counters["off_max_ms"] = errors.back();
  state.counters["spread_ms"] = *std::max_element(spreads.begin(), spreads.end());
  state.counters["delay_ms"] = delaysAll.front();
  state.counters["notes"] = kNotes;
  state.counters["missed"] = missed;
}
BENCHMARK(BM_SynthesizerNotePlacement)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
