// What the sound effects put into the audio output, recorded by SDL's disk
// driver (raw frames exactly as the device would get them):
//   - the fill sounds' loudness (RMS of each wave as the output plays it),
//   - the steps at cuts: the program's own sequences (a fill's start sound
//     replaced by its loop after 450 ms, the loop stopped at the fill's end;
//     the same for the clear; a click cut by the next click) played through
//     PlaySound, and at each cut the largest sample-to-sample step in the
//     output, against the largest step inside the waves themselves.
// Each sequence starts from silence and ends in silence, so its start and its
// stop are found in the recording exactly; a replacement is where the
// recording leaves the first wave, which lies a known time after the start,
// give or take the device's buffer.
//
// usage: bench_sound RECORDING          (under a display; writes RECORDING)
//        bench_sound --levels FILE [SKIP_SECONDS]
//          RMS and peak of a recording of 44.1 kHz 16-bit stereo
#include <windows.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backend/sdl/sdl_audio.h"
#include "hb_backend.h"
#include "hb_platform.h"
#include "hb_testing.h"
#include "page/sounds.h"

hb::kernel::ResourceTable HueberryResources();

namespace {

static_assert(std::endian::native == std::endian::little);
constexpr uint16_t kS16Sys = 0x8010;  // SDL's AUDIO_S16SYS here: what the output opens
constexpr int kRate = 44100;
constexpr int kBuffer = 1024;  // the output's buffer, in frames

double Db(double v) { return v > 0 ? 20 * std::log10(v / 32768.0) : -INFINITY; }

struct Levels {
  double rms = 0, peak = 0;
};
Levels Measure(const int16_t* s, size_t n) {
  Levels l;
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    sum += double(s[i]) * s[i];
    l.peak = std::max(l.peak, std::abs(double(s[i])));
  }
  l.rms = n ? std::sqrt(sum / double(n)) : 0;
  return l;
}

// The largest step between neighbouring frames of frames [from, to), either
// channel.
double LargestStep(const std::vector<int16_t>& s, size_t from, size_t to) {
  double step = 0;
  to = std::min(to, s.size() / 2);
  for (size_t f = std::max<size_t>(from, 1); f < to; ++f)
    for (int c = 0; c < 2; ++c) step = std::max(step, std::abs(double(s[2 * f + c]) - s[2 * (f - 1) + c]));
  return step;
}

bool ReadRaw(const char* path, std::vector<int16_t>* s) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  s->resize(bytes.size() / 2);
  std::memcpy(s->data(), bytes.data(), s->size() * 2);
  return true;
}

int LevelsOf(const char* path, double skip) {
  std::vector<int16_t> s;
  if (!ReadRaw(path, &s)) {
    std::printf("levels: not measured: no recording %s\n", path);
    return 0;
  }
  const size_t from = std::min(s.size(), size_t(skip * kRate) * 2);
  const Levels l = Measure(s.data() + from, s.size() - from);
  std::printf("levels: RMS %.1f dBFS, peak %.1f dBFS over %.1f s\n", Db(l.rms), Db(l.peak),
              double(s.size() - from) / 2 / kRate);
  return 0;
}

// The wave of a sound id as the output plays it.
std::vector<int16_t> Converted(int id, bool loop) {
  hb::backend::PcmSound pcm;
  const auto* image = static_cast<const uint8_t*>(lpSounds[id]);
  std::vector<uint8_t> out;
  if (!hb::mm::ParseWave(image, hb::mm::DeclaredSize(image), &pcm) ||
      !hb::backend::ConvertSound(pcm, loop, kS16Sys, 2, kRate, &out))
    return {};
  std::vector<int16_t> s(out.size() / 2);
  std::memcpy(s.data(), out.data(), s.size() * 2);
  return s;
}

struct Sequence {
  const char* name;
  int first;
  DWORD replaceAfterMs;  // then `second` replaces it
  int second;
  bool secondLoops;
  DWORD stopAfterMs;  // then it is stopped
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--levels") == 0) return LevelsOf(argv[2], argc > 3 ? std::atof(argv[3]) : 0);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s RECORDING | --levels FILE [SKIP_SECONDS]\n", argv[0]);
    return 2;
  }
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", argv[1], 1);
  auto backend = hb::backend::CreateSdlBackend(/*windowed=*/false);
  if (!backend) {
    std::printf("cuts: not measured: the SDL backend did not start (no display?)\n");
    return 0;
  }
  hb::backend::Install(std::move(backend));
  hb::backend::Current()->Open(800, 600, "Hueberry bench");
  if (!hb::backend::Current()->Audio()) {
    std::printf("cuts: not measured: SDL's disk audio driver did not open\n");
    return 0;
  }
  hb::kernel::InstallResources(HueberryResources());
  hb::kernel::SetProgramInstance(reinterpret_cast<HINSTANCE>(uintptr_t(0x400000)));
  LoadSounds(GetModuleHandleA(nullptr));

  // The fill sounds' loudness, and each wave's own largest step.
  std::vector<double> startRms;
  double ownStep[SOUND_COUNT] = {};
  std::vector<int16_t> waves[SOUND_COUNT];  // played once, as converted
  for (int id = SOUND_FILL_FIRST; id <= SOUND_CLICK; ++id) {
    const bool loop = id == SOUND_FILL_LOOP || id == SOUND_CLEAR_LOOP;
    const std::vector<int16_t> w = Converted(id, loop);
    if (!loop) waves[id] = w;
    ownStep[id] = LargestStep(w, 0, w.size() / 2);
    if (id <= SOUND_FILL_LAST) startRms.push_back(Measure(w.data(), w.size()).rms);
    if (id == SOUND_FILL_LOOP)
      std::printf("fill sounds: the loop: RMS %.1f dBFS, peak %.1f dBFS\n", Db(Measure(w.data(), w.size()).rms),
                  Db(Measure(w.data(), w.size()).peak));
  }
  std::sort(startRms.begin(), startRms.end());
  std::printf("fill sounds: %zu start sounds: RMS median %.1f dBFS, quietest %.1f, loudest %.1f\n", startRms.size(),
              Db(startRms[startRms.size() / 2]), Db(startRms.front()), Db(startRms.back()));

  // The sequences, as the program plays them. Start sounds 1, 12 and 23 stand
  // for the 34.
  const Sequence sequences[] = {
      {"fill", 1, 450, SOUND_FILL_LOOP, true, 1000},
      {"fill", 12, 450, SOUND_FILL_LOOP, true, 700},
      {"fill", 23, 450, SOUND_FILL_LOOP, true, 1300},
      {"clear", SOUND_CLEAR_START, 450, SOUND_CLEAR_LOOP, true, 900},
      {"click", SOUND_CLICK, 40, SOUND_CLICK, false, 60},
  };
  Sleep(300);
  for (const Sequence& q : sequences) {
    PlaySoundOnce(q.first);
    Sleep(q.replaceAfterMs);
    q.secondLoops ? PlaySoundLoop(q.second) : PlaySoundOnce(q.second);
    Sleep(q.stopAfterMs);
    StopSound();
    Sleep(400);
  }
  hb::backend::Install(nullptr);  // closes the device: the recording is complete

  std::vector<int16_t> rec;
  if (!ReadRaw(argv[1], &rec)) {
    std::printf("cuts: not measured: no recording\n");
    return 0;
  }
  // The sounding stretches: from a frame off zero to the last one before at
  // least 150 ms of zeros.
  struct Stretch {
    size_t begin, end;
  };
  std::vector<Stretch> stretches;
  const size_t frames = rec.size() / 2, quiet = kRate * 15 / 100;
  size_t zeros = quiet;
  for (size_t f = 0; f < frames; ++f) {
    const bool silent = rec[2 * f] == 0 && rec[2 * f + 1] == 0;
    if (!silent && zeros >= quiet) stretches.push_back({f, f + 1});
    if (!silent) stretches.back().end = f + 1;
    zeros = silent ? zeros + 1 : 0;
  }
  const size_t count = std::size(sequences);
  if (stretches.size() != count) {
    std::printf("cuts: not measured: %zu sounding stretches in the recording for %zu sequences\n", stretches.size(),
                count);
    return 0;
  }
  // A replacement: where the recording leaves the first sound (the output
  // plays one sound unchanged: until the cut the recording is that wave from
  // its first frame off zero), when that lies where it is due; else the due
  // moment, give or take a buffer and a half. Then the largest step from
  // there over 10 ms, room for a short fade or a cross-fade.
  double replaced = 0, stopped = 0, own = 0;
  size_t exact = 0;
  std::string each;
  const size_t slack = kBuffer * 3 / 2, fade = kRate / 100;
  for (size_t i = 0; i < count; ++i) {
    const Sequence& q = sequences[i];
    const Stretch& s = stretches[i];
    const size_t due = s.begin + size_t(q.replaceAfterMs) * kRate / 1000;
    const std::vector<int16_t>& a = waves[q.first];
    size_t lead = 0;
    while (lead < a.size() / 2 && a[2 * lead] == 0 && a[2 * lead + 1] == 0) ++lead;
    size_t k = 0;
    while (lead + k < a.size() / 2 && s.begin + k < frames && rec[2 * (s.begin + k)] == a[2 * (lead + k)] &&
           rec[2 * (s.begin + k) + 1] == a[2 * (lead + k) + 1])
      ++k;
    const size_t left = s.begin + k;
    // A first sound that ended before its replacement was due is not cut: the
    // step is then where the second one begins, after the silence between.
    const bool ended = lead + k == a.size() / 2;
    const bool found = !ended && left + slack >= due && left <= due + slack;
    exact += found;
    const double r = found  ? LargestStep(rec, left, left + fade)
                     : ended ? LargestStep(rec, left, due + slack + fade)
                             : LargestStep(rec, due > slack ? due - slack : 0, due + slack);
    // A stop: the last 10 ms before the silence, and the step into it.
    const double t = LargestStep(rec, s.end - std::min(s.end, fade), s.end + 1);
    replaced = std::max(replaced, r);
    stopped = std::max(stopped, t);
    char line[160];
    std::snprintf(line, sizeof line, "%s%s %d: replaced %.1f%s, stopped %.1f", each.empty() ? "" : "; ", q.name,
                  q.first, Db(r), found ? "" : ended ? " (it had ended)" : " (in the window)", Db(t));
    each += line;
    own = std::max({own, ownStep[q.first], ownStep[q.second]});
  }
  std::printf("cuts: largest step at a sound replaced: %.1f dBFS; at a sound stopped: %.1f dBFS; "
              "the waves' own largest step: %.1f dBFS (%zu sequences, %zu replacements found to the frame)\n",
              Db(replaced), Db(stopped), Db(own), count, exact);
  std::printf("cuts: each sequence, dBFS: %s\n", each.c_str());
  return 0;
}
