// The built-in synthesizer: short messages reach FluidSynth by status, what a
// channel is set to before the SoundFont is in still counts, each note sounds
// where it was sent in the rendered sound, a reset fades out and silences,
// and its gain is heard without clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "backend/sdl/sound_mixer.h"
#include "backend/sdl/synthesizer.h"
#include "support/note_onsets.h"

namespace {

using hb::backend::Synthesizer;
using Clock = Synthesizer::Clock;

constexpr int kRate = 44100;

uint32_t Msg(int status, int d1 = 0, int d2 = 0) { return uint32_t(status) | uint32_t(d1) << 8 | uint32_t(d2) << 16; }

std::vector<int16_t> Render(Synthesizer& s, int frames) {
  std::vector<int16_t> out(size_t(frames) * 2);
  for (int done = 0; done < frames; done += 512)
    s.Render(out.data() + size_t(done) * 2, std::min(512, frames - done));
  return out;
}

int Peak(const std::vector<int16_t>& v) {
  int p = 0;
  for (int16_t x : v) p = std::max(p, std::abs(int(x)));
  return p;
}

// What is left of a release and the chorus after they have died away.
constexpr int kSilence = 1;

class SynthesizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Synthesizer::FindSoundFont().empty())
      GTEST_SKIP() << "no General MIDI SoundFont installed (scripts/deps installs timgm6mb-soundfont)";
  }
  std::unique_ptr<Synthesizer> Ready() {
    auto s = std::make_unique<Synthesizer>(kRate);
    EXPECT_TRUE(s->WaitReady());
    return s;
  }
};

TEST_F(SynthesizerTest, ANoteSoundsAndAResetSilencesIt) {
  auto s = Ready();
  EXPECT_EQ(Peak(Render(*s, 4096)), 0) << "silent before any note";
  s->Send(Msg(0x90, 60, 100));
  EXPECT_GT(Peak(Render(*s, 8192)), 1000);
  s->Reset();
  // The release and the chorus die away within a few seconds of sound.
  bool silent = false;
  for (int i = 0; i < 40 && !silent; ++i) silent = Peak(Render(*s, 4410)) <= kSilence;
  EXPECT_TRUE(silent);
}

// Each case plays a held note on channel 0 and then sends one message: the
// note must end (or go on) as that message says.
TEST_F(SynthesizerTest, MessagesReachTheSynthesizerByStatus) {
  struct Case {
    const char* what;
    uint32_t message;
    bool silences;
  } cases[] = {
      {"note off", Msg(0x80, 60, 64), true},
      {"note on at velocity 0", Msg(0x90, 60, 0), true},
      {"volume controller to 0", Msg(0xB0, 7, 0), true},
      {"all sound off controller", Msg(0xB0, 120, 0), true},
      {"note off on another channel", Msg(0x81, 60, 64), false},
      {"note off of another key", Msg(0x80, 61, 64), false},
      {"running status: note on at velocity 0", Msg(60, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = Ready();
    s->Send(Msg(0xC0, 19));  // a church organ: it holds as long as the key is down
    s->Send(Msg(0x90, 60, 100));
    Render(*s, 4096);
    s->Send(c.message);
    bool silent = false;
    for (int i = 0; i < 40 && !silent; ++i) silent = Peak(Render(*s, 4410)) <= kSilence;
    EXPECT_EQ(silent, c.silences);
  }
}

// Messages that change the sound: the output differs from the plain note's.
TEST_F(SynthesizerTest, ProgramBendAndPressureChangeTheSound) {
  auto plain = [&](uint32_t before, uint32_t after) {
    auto s = Ready();
    if (before) s->Send(before);
    s->Send(Msg(0x90, 60, 100));
    if (after) s->Send(after);
    return Render(*s, 8192);
  };
  const auto reference = plain(0, 0);
  EXPECT_EQ(plain(0, 0), reference) << "rendering is repeatable";
  EXPECT_NE(plain(Msg(0xC0, 73), 0), reference) << "program change";
  EXPECT_NE(plain(0, Msg(0xE0, 0, 0x60)), reference) << "pitch bend";
  EXPECT_NE(plain(Msg(0xB0, 10, 0), 0), reference) << "pan";
  EXPECT_NE(plain(0, Msg(0xD0, 127)), reference) << "channel pressure";
}

// A preset's samples are read only when a channel takes it up: programs
// across the set, and drum kits on channel 10, sound at their first note
// after the change, on one synthesizer, one after another, each against
// what the same note sounds like on a fresh one.
TEST_F(SynthesizerTest, EveryPresetSoundsAtItsFirstNoteAfterTheChange) {
  auto s = Ready();
  struct Change {
    int channel, bank, program, note;
  };
  std::vector<Change> changes;
  for (int program = 0; program < 128; program += 7) changes.push_back({0, 0, program, 60});
  for (int program : {0, 8, 16, 25, 40}) changes.push_back({9, 128, program, 38});
  for (const Change& c : changes) {
    SCOPED_TRACE("channel " + std::to_string(c.channel + 1) + ", program " + std::to_string(c.program));
    s->Send(Msg(0xB0 | c.channel, 0, c.channel == 9 ? 0 : c.bank));
    s->Send(Msg(0xC0 | c.channel, c.program));
    s->Send(Msg(0x90 | c.channel, c.note, 110));
    const auto sound = Render(*s, 8192);
    s->Reset();
    for (int i = 0; i < 40 && Peak(Render(*s, 4410)) > kSilence; ++i) {
    }
    auto fresh = Ready();
    fresh->Send(Msg(0xC0 | c.channel, c.program));
    fresh->Send(Msg(0x90 | c.channel, c.note, 110));
    const auto reference = Render(*fresh, 8192);
    // As loud as on a fresh one, give or take what the chorus, which has run
    // on, adds to it.
    EXPECT_GT(Peak(sound), 100);
    EXPECT_GT(Peak(sound), Peak(reference) * 2 / 3);
    EXPECT_LT(Peak(sound), Peak(reference) * 3 / 2);
  }
}

// The chorus runs only once something may send to it, and then as it
// always would: a note on a preset that sends to it sounds the same as on a
// synthesizer whose chorus another channel's depth has started, and a note
// on one that sends nothing sounds the same on both.
TEST_F(SynthesizerTest, TheChorusRunsOnceAPresetOrADepthSendsToIt) {
  hb::backend::ChorusSends sends;
  ASSERT_TRUE(hb::backend::ReadChorusSends(Synthesizer::FindSoundFont(), &sends));
  int sending = -1, silent = -1;
  for (int p = 0; p < 128; ++p) (sends.melodic[size_t(p)] ? sending : silent) = p;
  if (sending < 0 || silent < 0) GTEST_SKIP() << "this SoundFont's presets all send, or none does";
  for (int program : {sending, silent}) {
    SCOPED_TRACE("program " + std::to_string(program) + (program == sending ? ", which sends" : ", which does not"));
    auto play = [&](bool depthElsewhere) {
      auto s = Ready();
      if (depthElsewhere) s->Send(Msg(0xB2, 93, 40));  // channel 3 plays nothing
      s->Send(Msg(0xC0, program));
      s->Send(Msg(0x90, 64, 110));
      return Render(*s, 22050);
    };
    const auto alone = play(false), started = play(true);
    EXPECT_GT(Peak(alone), 100);
    EXPECT_EQ(alone, started);
  }
}

// Settings sent while the SoundFont is still loading are the synthesizer's
// when it starts: the same sound as when they are sent after.
TEST_F(SynthesizerTest, ChannelSettingsBeforeTheFontIsInAreKept) {
  const uint32_t settings[] = {Msg(0xC0, 73), Msg(0xB0, 7, 60), Msg(0xB0, 10, 20), Msg(0xE0, 0, 0x50),
                               Msg(0xC9, 0)};
  auto early = std::make_unique<Synthesizer>(kRate);
  for (uint32_t m : settings) early->Send(m);
  early->Send(Msg(0x90, 50, 100));  // may be dropped: it is not looked at below
  ASSERT_TRUE(early->WaitReady());
  early->Reset();
  for (int i = 0; i < 40 && Peak(Render(*early, 4410)) > kSilence; ++i) {
  }

  auto late = Ready();
  for (uint32_t m : settings) late->Send(m);
  late->Reset();
  for (int i = 0; i < 40 && Peak(Render(*late, 4410)) > kSilence; ++i) {
  }

  early->Send(Msg(0x90, 60, 100));
  late->Send(Msg(0x90, 60, 100));
  const auto a = Render(*early, 8192), b = Render(*late, 8192);
  EXPECT_GT(Peak(a), 100);
  // Both play the flute, as quiet, as far left and as bent.
  double diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff = std::max(diff, std::abs(double(a[i]) - double(b[i])));
  EXPECT_LE(diff, kSilence);
}

// A band arrangement at the chosen gain, every part on the same beat, as
// the audio output plays it (through its limiter): clearly heard, never
// clipped.
TEST_F(SynthesizerTest, AFullArrangementIsLoudWithoutClipping) {
  auto s = Ready();
  struct Part {
    int program, base, notes;
  } parts[] = {{0, 60, 3}, {48, 55, 3}, {32, 36, 1}, {73, 72, 1}, {24, 48, 3}, {19, 60, 3}};
  const int chord[] = {0, 4, 7};
  const int roots[] = {0, 5, 7, 0, 9, 5, 7, 0};
  for (int ch = 0; ch < 6; ++ch) {
    s->Send(Msg(0xC0 | ch, parts[ch].program));
    s->Send(Msg(0xB0 | ch, 7, 100));  // General MIDI's default channel volume
  }
  hb::backend::Limiter limiter(kRate);
  std::vector<float> block(2 * 1024);
  double peak = 0, unlimited = 0;
  for (int root : roots) {
    for (int ch = 0; ch < 6; ++ch)
      for (int i = 0; i < parts[ch].notes; ++i) s->Send(Msg(0x90 | ch, parts[ch].base + root + chord[i], 80));
    for (int drum : {36, 38, 42}) s->Send(Msg(0x99, drum, 90));
    for (int b = 0; b < kRate / 2 / 1024; ++b) {
      s->Render(block.data(), 1024, Clock::now());
      for (float v : block) unlimited = std::max(unlimited, double(std::abs(v)));
      limiter.Process(block.data(), 1024);
      for (float v : block) peak = std::max(peak, double(std::abs(v)));
    }
    for (int ch = 0; ch < 6; ++ch)
      for (int i = 0; i < parts[ch].notes; ++i) s->Send(Msg(0x80 | ch, parts[ch].base + root + chord[i], 0));
  }
  const double dbfs = 20 * std::log10(peak);
  RecordProperty("peak_dbfs", std::to_string(dbfs));
  RecordProperty("unlimited_peak_dbfs", std::to_string(20 * std::log10(unlimited)));
  EXPECT_LT(peak, 32767.0 / 32768) << "clipped";
  EXPECT_GT(dbfs, -6.0) << "too quiet to hear at a normal volume";
}

// A short song sent at known times while the audio device asks for blocks of
// 1,024 frames (as the output does): every note starts in the rendered sound
// at its sending time, a constant delay later, within 1 ms. Each note is cut
// with All Sound Off well before the next, so that its onset is where the
// sound rises out of silence. The device's requests come regularly, and then
// up to 2 ms early or late, as a loaded machine's do.
// (Notes applied as each block starts are up to a block, 23 ms, off.)
TEST_F(SynthesizerTest, EachNoteSoundsAtItsSendingTime) {
  // The long gap lets FluidSynth rest before the next note wakes it.
  const double gapsMs[] = {0, 97.3, 131.9, 55.1, 211.7, 77.4, 64.2, 143.8, 2500, 58.6, 180.3, 71.1, 99.9};
  constexpr int kBlock = 1024;
  for (double jitterMs : {0.0, 2.0}) {
    SCOPED_TRACE("requests off by up to " + std::to_string(jitterMs) + " ms");
    auto s = Ready();
    const Clock::time_point start{};  // the clock is the test's own
    auto at = [&](double ms) { return start + std::chrono::nanoseconds(int64_t(ms * 1e6)); };
    struct Sent {
      double ms;
      uint32_t message;
    };
    std::vector<Sent> song;
    std::vector<double> notes;
    double t = 30;
    for (double gap : gapsMs) {
      t += gap;
      notes.push_back(t);
      song.push_back({t, Msg(0x90, 60, 100)});
      song.push_back({t + 40, Msg(0xB0, 120, 0)});
    }
    // Block k is asked for at about k * 1024 frames; what is sent while it
    // plays goes before the next request.
    std::vector<float> out;
    size_t next = 0;
    unsigned seed = 7;
    for (int k = 0; next < song.size() || k * kBlock < (t + 200) * kRate / 1000; ++k) {
      seed = seed * 1103515245u + 12345u;
      const double jitter = jitterMs * (double(seed >> 16 & 0x7FFF) / 16383.5 - 1);
      const double asked = k * kBlock * 1000.0 / kRate + (k > 0 ? jitter : 0);
      out.resize(out.size() + 2 * kBlock);
      s->Render(out.data() + out.size() - 2 * kBlock, kBlock, at(asked));
      const double nextAsked = (k + 1) * kBlock * 1000.0 / kRate;
      for (; next < song.size() && song[next].ms < nextAsked; ++next) s->Send(song[next].message, at(song[next].ms));
    }
    const std::vector<double> onsets = hb::testing::NoteOnsetsMs(out);
    ASSERT_EQ(onsets.size(), notes.size());
    std::vector<double> delays;
    for (size_t i = 0; i < notes.size(); ++i) delays.push_back(onsets[i] - notes[i]);
    // FluidSynth starts a note only between its 64-frame blocks (1.45 ms):
    // at the nearest one, a note is at most 0.73 ms off, and the requests'
    // jitter adds a little to that.
    const auto [low, high] = std::minmax_element(delays.begin(), delays.end());
    const double delay = (*low + *high) / 2;
    for (size_t i = 0; i < notes.size(); ++i)
      EXPECT_NEAR(delays[i], delay, 1.0) << "note " << i << " sent at " << notes[i] << " ms";
    EXPECT_LT(delay, 50) << "the constant delay, in ms";
  }
}

// A reset while a held note sounds: the output fades out over 3 to 10 ms,
// with no step larger than the wave's own, and is silent after; the next
// note sounds again.
TEST_F(SynthesizerTest, AResetFadesOutWithinMilliseconds) {
  auto s = Ready();
  const Clock::time_point start{};
  auto at = [&](int frame) { return start + std::chrono::nanoseconds(int64_t(frame * 1e9 / kRate)); };
  constexpr int kBlock = 1024;
  s->Send(Msg(0xC0, 19), at(0));  // a church organ: it holds as long as the key is down
  s->Send(Msg(0x90, 60, 100), at(0));
  std::vector<float> out;
  auto render = [&](int blocks) {
    for (int i = 0; i < blocks; ++i) {
      const int k = int(out.size() / 2 / kBlock);
      out.resize(out.size() + 2 * kBlock);
      s->Render(out.data() + out.size() - 2 * kBlock, kBlock, at(k * kBlock));
    }
  };
  render(40);
  const size_t held = out.size() / 2;
  float ownStep = 0, level = 0;  // of the held note
  for (size_t f = held - 4096; f < held; ++f) {
    ownStep = std::max(ownStep, std::abs(out[2 * f] - out[2 * f - 2]));
    level = std::max(level, std::abs(out[2 * f]));
  }
  s->Reset(at(int(held) + 300));
  render(4);
  float step = 0;
  for (size_t f = held; f < out.size() / 2; ++f) step = std::max(step, std::abs(out[2 * f] - out[2 * f - 2]));
  EXPECT_LE(step, ownStep * 1.05f) << "a step at the reset";
  // The fade: from where a cycle of the note (170 frames) first peaks under
  // 80 % of the held level to where it peaks under 10 %, it falls in a
  // straight line over 3 to 10 ms; then nothing sounds.
  auto peak = [&](size_t from, size_t to) {
    float p = 0;
    for (size_t f = from; f < std::min(to, out.size() / 2); ++f) p = std::max(p, std::abs(out[2 * f]));
    return p;
  };
  float heldLow = level;
  for (size_t f = held - 4096; f + 170 < held; f += 50) heldLow = std::min(heldLow, peak(f, f + 170));
  size_t high = held, low;
  while (high < out.size() / 2 && peak(high, high + 170) >= 0.8f * heldLow) ++high;
  for (low = high; low < out.size() / 2 && peak(low, low + 170) >= 0.1f * heldLow;) ++low;
  ASSERT_LT(low, out.size() / 2) << "it did not fade";
  EXPECT_GE(low - high, size_t(0.7 * 132 * 0.8)) << "faded faster than 3 ms";
  EXPECT_LE(low - high, size_t(0.7 * 441)) << "faded slower than 10 ms";
  EXPECT_EQ(peak(low + 441, out.size() / 2), 0.0f) << "still sounding 10 ms on";
  s->Send(Msg(0x90, 64, 100), at(int(out.size() / 2)));
  render(8);
  EXPECT_GT(peak(out.size() / 2 - 4096, out.size() / 2), level * 0.3f) << "the next note";
}

// FluidSynth rests once nothing sounds, and not before: a held note keeps it
// rendering, however long; an ended one lets it rest once its release has
// died away, and not a frame heard is cut for it; the next note wakes it and
// sounds in full.
TEST_F(SynthesizerTest, ItRestsOnlyOnceNothingSounds) {
  auto s = Ready();
  const int16_t fresh = int16_t(Peak([&] {
    auto other = Ready();
    other->Send(Msg(0x90, 64, 100));
    return Render(*other, 8192);
  }()));
  Render(*s, 22050);
  EXPECT_TRUE(s->Resting()) << "silent from the start";

  s->Send(Msg(0xC0, 19));  // a church organ: it holds as long as the key is down
  s->Send(Msg(0x90, 60, 30));
  for (int i = 0; i < 10; ++i) {
    EXPECT_GT(Peak(Render(*s, 22050)), 0) << "held, at " << i * 0.5 << " s";
    EXPECT_FALSE(s->Resting()) << "held, at " << i * 0.5 << " s";
  }
  s->Send(Msg(0x80, 60, 0));
  // What it rendered after the note, up to the block in which it came to rest.
  std::vector<int16_t> tail;
  for (int i = 0; i < 400 && !s->Resting(); ++i) {
    const auto more = Render(*s, 1024);
    tail.insert(tail.end(), more.begin(), more.end());
  }
  ASSERT_TRUE(s->Resting()) << "still rendering 9 s after the note ended";
  // Its last quarter second was silence, and before it the note died away.
  ASSERT_GT(tail.size(), size_t(2 * 22050));
  EXPECT_EQ(Peak(std::vector<int16_t>(tail.end() - 2 * 11025, tail.end())), 0);
  EXPECT_GT(Peak(std::vector<int16_t>(tail.begin(), tail.begin() + 2048)), 0);
  EXPECT_EQ(Peak(Render(*s, 44100)), 0) << "resting";

  s->Send(Msg(0xC0, 0));
  s->Send(Msg(0x90, 64, 100));
  EXPECT_NEAR(Peak(Render(*s, 8192)), fresh, fresh * 0.1) << "the note after the rest, against a fresh synthesizer's";
  EXPECT_FALSE(s->Resting());
}

TEST(SynthesizerWithoutFont, StaysSilentAndTakesMessages) {
  Synthesizer s(kRate, "/nonexistent/font.sf2");
  EXPECT_FALSE(s.WaitReady());
  s.Send(Msg(0x90, 60, 100));
  s.Reset();
  std::vector<int16_t> out(2048, 7);
  s.Render(out.data(), 1024);
  EXPECT_EQ(Peak(out), 0);
  Synthesizer none(kRate, "");
  EXPECT_FALSE(none.WaitReady());
}

}  // namespace
