// The built-in synthesizer: short messages reach FluidSynth by status, what a
// channel is set to before the SoundFont is in still counts, a reset silences,
// and its gain is heard without clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "backend/sdl/synthesizer.h"

namespace {

using hb::backend::Synthesizer;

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

// What is left of a release and the reverb after they have died away.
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
  // The release and the reverb die away within a few seconds of sound.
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

// A band arrangement at the chosen gain, every part on the same beat: clearly
// heard, never clipped.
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
  double peak = 0;
  for (int root : roots) {
    for (int ch = 0; ch < 6; ++ch)
      for (int i = 0; i < parts[ch].notes; ++i) s->Send(Msg(0x90 | ch, parts[ch].base + root + chord[i], 80));
    for (int drum : {36, 38, 42}) s->Send(Msg(0x99, drum, 90));
    peak = std::max(peak, double(Peak(Render(*s, kRate / 2))));
    for (int ch = 0; ch < 6; ++ch)
      for (int i = 0; i < parts[ch].notes; ++i) s->Send(Msg(0x80 | ch, parts[ch].base + root + chord[i], 0));
  }
  const double dbfs = 20 * std::log10(peak / 32768.0);
  RecordProperty("peak_dbfs", std::to_string(dbfs));
  EXPECT_LT(peak, 32767) << "clipped";
  EXPECT_GT(dbfs, -12.0) << "too quiet to hear at a normal volume";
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
