// What the audio device's thread costs while the song plays: the delivered
// song sent to the built-in synthesizer and mixed by the output's mixer
// (limiter and all), block by block as the device asks for them, but on a
// clock of its own, so that nothing waits and the figure is the same on an
// idle and a loaded machine (run it under callgrind to see where the time
// goes). Each message is sent at its due time on that clock, as the
// sequencer sends it, and the synthesizer places it there.
//
// Prints the thread's CPU per second of music, the synthesizer's share of it,
// and the output's level. With OUTPUT it writes what the device would get
// (44.1 kHz 16-bit stereo); with REFERENCE, such a recording of another
// build, it also prints how far this one's output lies from it.
//
// usage: bench_music_render SONG [SECONDS] [OUTPUT.raw [REFERENCE.raw]]
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "backend/sdl/sound_mixer.h"
#include "backend/sdl/synthesizer.h"
#include "tests/support/song_events.h"

namespace {

using Clock = hb::backend::Synthesizer::Clock;
constexpr int kRate = 44100;
constexpr int kBlock = 1024;  // as the output opens the device

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Music {
  hb::backend::Synthesizer* synth;
  Clock::time_point now;
  double ms = 0;  // CPU inside the synthesizer
};

void RenderMusic(void* user, float* stereo, int frames) {
  auto* m = static_cast<Music*>(user);
  const double t0 = ThreadCpuMs();
  m->synth->Render(stereo, frames, m->now);
  m->ms += ThreadCpuMs() - t0;
}

double Db(double v) { return v > 0 ? 20 * std::log10(v) : -999; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SONG [SECONDS] [OUTPUT.raw [REFERENCE.raw]]\n", argv[0]);
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 30;
  MIDI_FILE song{};
  if (const char* problem = ReadMidiFile(argv[1], &song)) {
    std::fprintf(stderr, "%s\n", problem);
    return 1;
  }
  std::vector<hb::testing::SongEvent> events;
  std::map<int64_t, uint32_t> tempi;
  hb::testing::WalkSong(song, &events, &tempi);
  std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.tick < b.tick; });
  double songUs = 0;
  for (const auto& e : events) songUs = std::max(songUs, hb::testing::TickToUs(e.tick, song.nDivision, tempi));

  hb::backend::Synthesizer synth(kRate);
  if (!synth.WaitReady()) {
    std::printf("music render: not measured: no SoundFont for the synthesizer\n");
    return 0;
  }
  hb::backend::SoundMixer mixer(kRate);
  const Clock::time_point start = Clock::now();
  Music music{&synth, start};
  mixer.SetMusic(RenderMusic, &music);

  const int blocks = int(seconds * kRate / kBlock);
  std::vector<int16_t> out(size_t(blocks) * kBlock * 2);
  size_t next = 0;
  double loopUs = 0;  // the song starts again where it ends, as the program plays it
  const double cpu0 = ThreadCpuMs();
  for (int b = 0; b < blocks; ++b) {
    const double blockUs = double(b) * kBlock * 1e6 / kRate;
    // What the sequencer sent while the device played the block before.
    for (;;) {
      if (next == events.size()) {
        next = 0;
        loopUs += songUs;
      }
      const double dueUs = loopUs + hb::testing::TickToUs(events[next].tick, song.nDivision, tempi);
      if (dueUs > blockUs) break;
      synth.Send(events[next].message, start + std::chrono::microseconds(int64_t(dueUs)));
      ++next;
    }
    music.now = start + std::chrono::microseconds(int64_t(blockUs));
    mixer.Mix(out.data() + size_t(b) * kBlock * 2, kBlock);
  }
  const double cpu = ThreadCpuMs() - cpu0;
  mixer.SetMusic(nullptr, nullptr);
  FreeMidiFile(&song);

  const double played = double(blocks) * kBlock / kRate;
  double sum = 0;
  int peak = 0;
  for (int16_t s : out) {
    sum += double(s) * s;
    peak = std::max(peak, std::abs(int(s)));
  }
  std::printf("music render: %.1f s of the song in blocks of %d frames: CPU %.2f ms per second of music "
              "(%.3f%% of a core), of it the synthesizer %.2f ms/s, the mixer %.2f ms/s; "
              "output RMS %.1f dBFS, peak %.1f dBFS\n",
              played, kBlock, cpu / played, cpu / played / 10, music.ms / played, (cpu - music.ms) / played,
              Db(std::sqrt(sum / double(out.size())) / 32768), Db(peak / 32768.0));
  if (argc > 3) {
    std::ofstream(argv[3], std::ios::binary).write(reinterpret_cast<const char*>(out.data()),
                                                   std::streamsize(out.size() * 2));
  }
  if (argc > 4) {
    std::ifstream in(argv[4], std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t n = std::min(out.size(), bytes.size() / 2);
    double diff = 0, ref = 0;
    for (size_t i = 0; i < n; ++i) {
      int16_t r;
      std::copy_n(bytes.data() + 2 * i, 2, reinterpret_cast<char*>(&r));
      diff += (double(out[i]) - r) * (double(out[i]) - r);
      ref += double(r) * r;
    }
    std::printf("music render: against %s: difference RMS %.1f dB under the reference's own RMS\n", argv[4],
                n ? -Db(std::sqrt(diff / ref)) : 0.0);
  }
  return 0;
}
