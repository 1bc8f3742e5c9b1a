// The synthesizer: a few soft struck and blown instruments in one style (a
// toy glockenspiel, a harp, a small marimba, a xylophone, a thumb piano, a
// wood block, a water drop, a pop, a spring, a slide whistle), a whoosh of filtered noise,
// and for loops steady tones and a periodic rush whose every part repeats
// exactly once a loop. A small room gives the notes one shared space.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/sndgen/analyse.h"
#include "tools/sndgen/sound.h"

namespace hb::sndgen {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kNyquistUse = 0.45 * kRate;  // partials above this would fold back
constexpr double kFadeIn = 0.0015, kFadeOut = 0.060, kDamp = 0.03;
// Every sound begins with this much silence, so its first millisecond is
// quiet and the first note's own attack is heard whole.
constexpr double kLead = 0.002;

struct Partial {
  double ratio, amplitude, decay;  // decay: seconds to fall to 1/e
};

// A small pseudo-random generator of our own, so that every build makes the
// same bytes.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  double Next() {  // uniform in [-1, 1)
    state_ = state_ * 1664525u + 1013904223u;
    return double(state_ >> 8) / double(1 << 23) - 1.0;
  }

 private:
  uint32_t state_;
};

double Attack(double t, double seconds) {
  if (t >= seconds) return 1;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * t / seconds);
}

// Lower notes a little louder, so a figure sounds even across its range.
double Balance(double hz) { return std::clamp(std::pow(1000.0 / hz, 0.2), 0.7, 1.4); }

void AddPartials(const Note& n, const std::vector<Partial>& partials, double attack, std::vector<double>& out) {
  const int first = int(std::lround(n.at * kRate));
  const double scale = std::pow(880.0 / n.hz, 0.3);  // low notes ring longer
  for (const Partial& p : partials) {
    const double hz = n.hz * p.ratio;
    if (hz >= kNyquistUse) continue;
    const double decay = p.decay * scale;
    for (int i = std::max(first, 0); i < int(out.size()); ++i) {
      const double t = double(i - first) / kRate;
      double env = std::exp(-t / decay) * Attack(t, attack);
      if (n.ring > 0 && t > n.ring) env *= std::exp(-(t - n.ring) / kDamp);
      if (env < 1e-5 && t > attack) break;
      out[size_t(i)] += n.gain * Balance(n.hz) * p.amplitude * env * std::sin(kTwoPi * hz * t);
    }
  }
}

std::vector<Partial> PluckPartials() {
  std::vector<Partial> p;
  for (int k = 1; k <= 12; ++k) {
    // Plucked a fifth of the way along: the harmonics that would have a node
    // there are weak.
    const double shape = std::abs(std::sin(k * std::numbers::pi * 0.2));
    p.push_back({double(k), shape / std::pow(k, 1.6), 0.32 / std::pow(k, 0.7)});
  }
  return p;
}

// A glide or a rising drop: its pitch moves, so its phase is summed as it goes.
void AddGlide(const Note& n, double toHz, double glideSeconds, double attack, double decay, bool vibrato,
              std::vector<double>& out) {
  const int first = int(std::lround(n.at * kRate));
  double phase = 0;
  for (int i = std::max(first, 0); i < int(out.size()); ++i) {
    const double t = double(i - first) / kRate;
    const double u = std::min(t / glideSeconds, 1.0);
    double hz = n.hz * std::pow(toHz / n.hz, u * u * (3 - 2 * u));
    if (vibrato && t > 0.08) hz *= 1 + 0.006 * std::sin(kTwoPi * 6 * (t - 0.08));
    phase += kTwoPi * hz / kRate;
    double env = Attack(t, attack) * (decay > 0 ? std::exp(-t / decay) : 1.0);
    if (n.ring > 0 && t > n.ring) env *= std::exp(-(t - n.ring) / (vibrato ? 0.06 : kDamp));
    if (env < 1e-5 && t > attack) break;
    const double wave = std::sin(phase) + (vibrato ? 0.15 * std::sin(2 * phase) + 0.04 * std::sin(3 * phase) : 0);
    out[size_t(i)] += n.gain * Balance(n.hz) * env * wave;
  }
}

// A spring: a twangy tone that drops onto its pitch and wobbles there.
void AddBoing(const Note& n, std::vector<double>& out) {
  const int first = int(std::lround(n.at * kRate));
  double phase = 0;
  for (int i = std::max(first, 0); i < int(out.size()); ++i) {
    const double t = double(i - first) / kRate;
    const double hz = n.hz * (1 + 0.7 * std::exp(-t / 0.025)) * (1 + 0.06 * std::sin(kTwoPi * 13 * t) * std::exp(-t / 0.3));
    phase += kTwoPi * hz / kRate;
    double env = Attack(t, 0.003) * std::exp(-t / 0.16);
    if (n.ring > 0 && t > n.ring) env *= std::exp(-(t - n.ring) / kDamp);
    if (env < 1e-5 && t > 0.003) break;
    const double wave = std::sin(phase) + 0.3 * std::sin(2 * phase) * std::exp(-t / 0.08) + 0.1 * std::sin(3 * phase);
    out[size_t(i)] += n.gain * Balance(n.hz) * env * wave;
  }
}

void AddNote(const Note& n, std::vector<double>& out) {
  if (n.instrument == "chime") {
    AddPartials(n, {{1, 1.0, 0.30}, {2, 0.30, 0.15}, {3, 0.10, 0.08}, {4.16, 0.06, 0.05}}, 0.002, out);
  } else if (n.instrument == "pluck") {
    AddPartials(n, PluckPartials(), 0.001, out);
  } else if (n.instrument == "marimba") {
    AddPartials(n, {{1, 1.0, 0.20}, {3.93, 0.35, 0.035}, {9.2, 0.08, 0.012}}, 0.001, out);
  } else if (n.instrument == "xylo") {
    // Bars tuned so the first overtone is the twelfth: bright and dry.
    AddPartials(n, {{1, 1.0, 0.11}, {3.0, 0.28, 0.035}, {6.1, 0.07, 0.015}}, 0.0008, out);
  } else if (n.instrument == "wood") {
    // A wood block: a dry knock whose partials do not make a chord.
    AddPartials(n, {{1, 1.0, 0.016}, {2.76, 0.45, 0.008}, {5.4, 0.18, 0.004}}, 0.0006, out);
  } else if (n.instrument == "kalimba") {
    AddPartials(n, {{1, 1.0, 0.26}, {2.0, 0.06, 0.08}, {5.9, 0.22, 0.025}, {9.1, 0.05, 0.01}}, 0.0012, out);
  } else if (n.instrument == "bloop") {
    AddGlide(n, n.hz * 1.6, 0.06, 0.003, 0.07, false, out);
  } else if (n.instrument == "pop") {
    // A cork or a soap bubble: a very short tone that falls away.
    AddGlide(n, n.hz * 0.55, 0.025, 0.0015, 0.028, false, out);
  } else if (n.instrument == "boing") {
    AddBoing(n, out);
  } else {  // whistle
    AddGlide(n, n.toHz, n.ring > 0 ? n.ring * 0.8 : 0.25, 0.025, 0, true, out);
  }
}

void AddSweep(const Sweep& w, uint32_t seed, std::vector<double>& out) {
  Noise noise(seed);
  const int first = int(std::lround(w.at * kRate));
  const int count = int(std::lround(w.seconds * kRate));
  double low = 0, band = 0;  // state-variable filter
  for (int j = 0; j < count; ++j) {
    const int i = first + j;
    if (i < 0 || i >= int(out.size())) continue;
    const double u = double(j) / count;
    const double hz = w.fromHz * std::pow(w.toHz / w.fromHz, u);
    const double f = 2 * std::sin(std::numbers::pi * std::min(hz, kNyquistUse) / kRate);
    const double high = noise.Next() - low - band / w.q;
    band += f * high;
    low += f * band;
    const double env = std::sin(std::numbers::pi * u);
    out[size_t(i)] += w.gain * env * env * band / w.q;
  }
}

// A small room: four combs into two all-passes (a Schroeder reverberator).
void AddRoom(double share, std::vector<double>& out) {
  if (share <= 0) return;
  const double combMs[] = {29.7, 37.1, 41.1, 43.7}, allpassMs[] = {5.0, 1.7};
  std::vector<double> wet(out.size(), 0), comb(out.size(), 0);
  for (double ms : combMs) {
    const size_t d = size_t(ms * kRate / 1000);
    const double g = std::pow(10.0, -3.0 * ms / 1000 / 0.5);  // 0.5 s to fall 60 dB
    for (size_t i = 0; i < out.size(); ++i) {
      comb[i] = out[i] + (i >= d ? g * comb[i - d] : 0);
      wet[i] += comb[i] / 4;
    }
  }
  for (double ms : allpassMs) {
    const size_t d = size_t(ms * kRate / 1000);
    const double g = 0.7;
    std::vector<double> y(wet.size(), 0);
    for (size_t i = 0; i < wet.size(); ++i) {
      const double xd = i >= d ? wet[i - d] : 0, yd = i >= d ? y[i - d] : 0;
      y[i] = -g * wet[i] + xd + g * yd;
    }
    wet = std::move(y);
  }
  for (size_t i = 0; i < out.size(); ++i) out[i] = (1 - share) * out[i] + share * wet[i];
}

void RenderLoop(const Sound& s, std::vector<double>& out) {
  const int n = s.samples;
  const double golden = 0.6180339887498949;
  int index = 0;
  for (const Tone& t : s.tones) {
    const double k = std::max(1.0, std::round(t.hz * n / kRate));
    const double phase = kTwoPi * std::fmod(golden * index, 1.0);
    for (int i = 0; i < n; ++i) {
      const double swell = 1 + t.shimmer * std::cos(kTwoPi * i / n + phase * 1.7);
      out[size_t(i)] += t.gain * swell * std::sin(kTwoPi * k * i / n + phase);
    }
    ++index;
  }
  for (const Hum& h : s.hums) {
    Noise noise(h.seed);
    const int lowK = std::max(1, int(std::ceil(h.lowHz * n / kRate)));
    const int highK = std::min(int(std::floor(h.highHz * n / kRate)), int(kNyquistUse * n / kRate));
    std::vector<double> part(size_t(n), 0);
    for (int k = lowK; k <= highK; ++k) {
      const double where = highK > lowK ? double(k - lowK) / (highK - lowK) : 0.5;
      const double amplitude = std::sin(std::numbers::pi * (0.05 + 0.9 * where)) / std::sqrt(double(k));
      const double phase = std::numbers::pi * (noise.Next() + 1);
      for (int i = 0; i < n; ++i) part[size_t(i)] += amplitude * std::sin(kTwoPi * k * i / n + phase);
    }
    double power = 0;
    for (double v : part) power += v * v;
    const double rms = std::sqrt(power / n);
    if (rms > 0)
      for (int i = 0; i < n; ++i) out[size_t(i)] += h.gain * part[size_t(i)] / rms * 0.5;
  }
  if (s.tremolo > 0)
    for (int i = 0; i < n; ++i)
      out[size_t(i)] *= 1 - s.tremolo * (0.5 - 0.5 * std::cos(kTwoPi * s.tremoloCycles * i / n));
}

// The gain that keeps every sample within `ceiling`: it falls smoothly in
// the 2 ms before a peak and comes back over about 40 ms after it.
void Limit(double ceiling, std::vector<double>& x) {
  const int half = int(0.002 * kRate), n = int(x.size());
  std::vector<double> need(x.size()), low(x.size()), gain(x.size());
  for (int i = 0; i < n; ++i) need[size_t(i)] = std::min(1.0, ceiling / std::max(std::abs(x[size_t(i)]), 1e-12));
  // The least gain within `half` samples either side, then its mean over the
  // same reach: every gain in the mean's window is no more than the sample
  // at the window's centre needs.
  for (int i = 0; i < n; ++i) {
    double m = 1;
    for (int j = std::max(0, i - half); j <= std::min(n - 1, i + half); ++j) m = std::min(m, need[size_t(j)]);
    low[size_t(i)] = m;
  }
  for (int i = 0; i < n; ++i) {
    double sum = 0;
    for (int j = i - half; j <= i + half; ++j) sum += j >= 0 && j < n ? low[size_t(j)] : 1.0;
    gain[size_t(i)] = sum / (2 * half + 1);
  }
  const double release = 1 - std::exp(-1.0 / (0.04 * kRate));
  double g = 1;
  for (int i = 0; i < n; ++i) {
    g = std::min(gain[size_t(i)], g + (1 - g) * release);
    x[size_t(i)] *= g;
  }
}

// Takes away any DC offset with a smooth bump that is zero at both ends, so
// that the start and the end stay at rest.
void RemoveOffset(std::vector<double>& x) {
  const size_t n = x.size();
  double sum = 0, weight = 0;
  std::vector<double> bump(n);
  for (size_t i = 0; i < n; ++i) {
    const double s = std::sin(std::numbers::pi * double(i) / double(n - 1));
    bump[i] = s * s;
    sum += x[i];
    weight += bump[i];
  }
  for (size_t i = 0; i < n; ++i) x[i] -= sum / weight * bump[i];
}

}  // namespace

std::vector<double> Render(const Sound& s) {
  std::vector<double> out(size_t(s.samples), 0);
  if (s.loop) {
    RenderLoop(s, out);
  } else {
    for (Note n : s.notes) {
      n.at += kLead;
      AddNote(n, out);
    }
    uint32_t seed = uint32_t(s.id) * 7919u;
    for (Sweep w : s.sweeps) {
      w.at += kLead;
      AddSweep(w, seed++, out);
    }
    AddRoom(s.room, out);
    // Begin and end at rest: no click as the sound starts or is left.
    const int lead = int(std::lround(kLead * kRate));
    for (size_t i = 0; i < out.size(); ++i) {
      const double t = (double(i) - lead) / kRate, left = double(out.size() - 1 - i) / kRate;
      out[i] *= (t < 0 ? 0 : Attack(t, kFadeIn)) * Attack(left, kFadeOut);
    }
    RemoveOffset(out);
  }
  double peak = 0;
  for (double v : out) peak = std::max(peak, std::abs(v));
  if (peak < 1e-9) throw DescriptionError(s.where + ": the sound is silent");
  const double ceiling = std::pow(10.0, s.peakDb / 20);
  if (!s.leveled) {
    for (double& v : out) v *= ceiling / peak;
    return out;
  }
  // Bring the sound to its level; where that would lift a peak past the
  // ceiling, the limiter holds it back, and the level is sought again.
  for (int round = 0; round < 6; ++round) {
    const double gain = std::pow(10.0, (s.levelDb - ActiveLevelDb(out, kRate)) / 20);
    for (double& v : out) v *= gain;
    Limit(ceiling, out);
  }
  for (double v : out)
    if (std::abs(v) > ceiling * 1.0001) throw DescriptionError(s.where + ": the limiter let a peak through");
  return out;
}

std::vector<uint8_t> WaveFile(const std::vector<double>& samples, int bits) {
  const uint32_t bytesPerSample = uint32_t(bits / 8);
  const uint32_t dataBytes = uint32_t(samples.size()) * bytesPerSample;
  const uint32_t pad = dataBytes & 1;
  std::vector<uint8_t> f;
  f.reserve(44 + dataBytes + pad);
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f.push_back(uint8_t(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { f.push_back(uint8_t(v)); f.push_back(uint8_t(v >> 8)); };
  auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) f.push_back(uint8_t(t[i])); };
  tag("RIFF");
  put32(36 + dataBytes + pad);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(kRate);
  put32(kRate * bytesPerSample);
  put16(uint16_t(bytesPerSample));
  put16(uint16_t(bits));
  tag("data");
  put32(dataBytes);
  // 8 bits leave only 48 dB between full scale and the step: without help a
  // ringing note would end in a rasp. Triangular dither of two steps turns
  // that into a soft, even hiss, and it follows the sound: where the sound
  // has stopped (half a step, held for 5 ms) nothing is added, so silence
  // stays silent.
  Noise dither(12345);
  const double step = 1.0 / 127;
  std::vector<double> active(samples.size(), 0);
  const int hold = int(0.005 * kRate);
  for (int i = 0, last = -hold - 1; i < int(samples.size()); ++i) {
    if (std::abs(samples[size_t(i)]) >= step / 2) last = i;
    active[size_t(i)] = i - last <= hold ? 1 : 0;
  }
  for (int i = int(samples.size()) - 1, next = INT32_MAX / 2; i >= 0; --i) {
    if (std::abs(samples[size_t(i)]) >= step / 2) next = i;
    if (next - i <= hold) active[size_t(i)] = 1;
  }
  for (size_t i = 0; i < samples.size(); ++i) {
    const double v = samples[i];
    if (bits == 8) {
      const double d = active[i] * (dither.Next() + dither.Next()) * 0.5 * step;
      f.push_back(uint8_t(128 + std::clamp(std::lround((v + d) * 127), -127l, 127l)));
    } else {
      put16(uint16_t(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767))));
    }
  }
  if (pad) f.push_back(0);
  return f;
}

}  // namespace hb::sndgen
