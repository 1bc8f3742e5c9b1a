// Where the built-in synthesizer puts a note in its output against the moment
// the note was sent. A thread renders 1024-frame blocks on the audio device's
// schedule (block b at start + b blocks, as the mixer's callback asks for
// them), so sample k of the output stands for the moment start + k / rate;
// another thread sends short notes at known moments, out of step with the
// blocks. Each note's onset is found in the rendered samples (the first
// sample over -40 dBFS after 10 ms under it: every note is cut with All Sound
// Off well before the next), and its offset
// is the onset's moment less the send's. A synthesizer that starts a note at
// the next block shows offsets spread over a whole block; one that places
// notes by their time shows a constant offset, its latency.
//
// usage: bench_note_onsets [NOTES]
#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "backend/sdl/synthesizer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;
constexpr int kBlock = 1024;

uint32_t Msg(int status, int d1, int d2) { return uint32_t(status) | uint32_t(d1) << 8 | uint32_t(d2) << 16; }

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int notes = argc > 1 ? std::max(4, std::atoi(argv[1])) : 40;
  hb::backend::Synthesizer synth(kRate);
  if (!synth.WaitReady()) {
    std::printf("note onsets: not measured: no SoundFont for the synthesizer\n");
    return 0;
  }
  // A piano on channel 1, as dry as the SoundFont lets it be.
  synth.Send(Msg(0xC0, 0, 0));
  synth.Send(Msg(0xB0, 91, 0));
  synth.Send(Msg(0xB0, 93, 0));

  // 137 ms apart: against 23.2 ms blocks the sends fall at every phase.
  const auto gap = std::chrono::microseconds(137000);
  const auto lead = std::chrono::milliseconds(200);
  const int blocks = int((lead + gap * (notes + 1)) / std::chrono::microseconds(1000000 * kBlock / kRate)) + 1;
  std::vector<int16_t> out(size_t(blocks) * kBlock * 2);
  std::vector<Clock::time_point> sent(static_cast<size_t>(notes));
  std::atomic<bool> started{false};
  Clock::time_point start;

  std::thread renderer([&] {
    start = Clock::now();
    started = true;
    for (int b = 0; b < blocks; ++b) {
      std::this_thread::sleep_until(start + std::chrono::nanoseconds(int64_t(b) * kBlock * 1000000000 / kRate));
      synth.Render(out.data() + size_t(b) * kBlock * 2, kBlock);
    }
  });
  while (!started) std::this_thread::yield();
  for (int i = 0; i < notes; ++i) {
    std::this_thread::sleep_until(start + lead + gap * i);
    sent[size_t(i)] = Clock::now();
    synth.Send(Msg(0x90, 60, 100));
    std::this_thread::sleep_until(start + lead + gap * i + std::chrono::milliseconds(70));
    synth.Send(Msg(0xB0, 120, 0));  // All Sound Off: silence at once, for the next onset
  }
  renderer.join();

  // Onsets: the first sample above the threshold after at least 10 ms below
  // it. The threshold (-40 dBFS) lies well above what the reverb leaves after
  // All Sound Off and far below the note's first peak (about -26 dBFS).
  constexpr int kThreshold = 330;
  std::vector<size_t> onsets;
  size_t quiet = 0;
  for (size_t f = 0; f < out.size() / 2; ++f) {
    const bool below = std::abs(out[2 * f]) < kThreshold && std::abs(out[2 * f + 1]) < kThreshold;
    if (!below && quiet >= kRate / 100) onsets.push_back(f);
    quiet = below ? quiet + 1 : 0;
  }
  if (onsets.size() != size_t(notes)) {
    std::printf("note onsets: not measured: %zu onsets found in the output for %d notes sent\n", onsets.size(), notes);
    return 0;
  }
  std::vector<double> offsets;
  for (int i = 0; i < notes; ++i)
    offsets.push_back(1000.0 * double(onsets[size_t(i)]) / kRate - Ms(sent[size_t(i)] - start));
  std::sort(offsets.begin(), offsets.end());
  std::printf("note onsets: %d notes, offset of the onset after the send, ms: shortest %.2f  median %.2f  "
              "longest %.2f  spread %.2f  (blocks of %d frames, %.2f ms)\n",
              notes, offsets.front(), offsets[offsets.size() / 2], offsets.back(), offsets.back() - offsets.front(),
              kBlock, 1000.0 * kBlock / kRate);
  return 0;
}
