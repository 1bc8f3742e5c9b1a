// A parent's settings through the whole program: the settings file in the
// config folder and the command line's switches, each seen where it acts
// (the MIDI device, the sound output, the Print button), beside the program
// without them doing what it always does.
#include <gtest/gtest.h>

#include <string>

#include "app/settings.h"
#include "base/state.h"
#include "scenario/harness.h"

namespace {

using hb::backend::HeadlessMidi;
using scenario::ProgramRun;
using scenario::ResourceBitmap;
using scenario::ShowsBitmap;

constexpr int kGroup3X = 267 + 22, kGroup3Y = 12 + 22;  // a group button's middle
constexpr int kPrintX = 318, kPrintY = 12, kPrintW = 79, kPrintH = 45;

HWND Active(ProgramRun& run) {
  HWND h = nullptr;
  run.OnProgramThread([&] { h = GetActiveWindow(); });
  return h;
}

// One program run a case: each test runs in a process of its own.
struct Case {
  const char* what;
  const char* file;  // settings.ini, or none
  bool offSwitch;    // --no-music, --no-sounds
  bool heard;
  std::vector<uint32_t> volumes;  // set on the output
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class MusicSetting : public ::testing::TestWithParam<Case> {};
INSTANTIATE_TEST_SUITE_P(Settings, MusicSetting,
                         ::testing::Values(Case{"no settings", nullptr, false, true, {}},
                                           Case{"music = off", "music = off\n", false, false, {}},
                                           Case{"--no-music over music = on", "music = on\n", true, false, {}},
                                           Case{"music_volume = 50", "music_volume = 50\n", false, true,
                                                {0x7FFF7FFF}}));

TEST_P(MusicSetting, OffSendsNothingToMidiAndTheVolumeGoesToTheSynthesizer) {
  const Case& c = GetParam();
  {
    ProgramRun run;
    if (c.file) run.WriteSettings(c.file);
    CommandLine = {};
    CommandLine.bNoMusic = c.offSwitch;
    run.StartToPageScreen();
    // Activation goes and comes back: a second chance for music to start.
    run.ui().SetActive(false);
    run.ui().SetActive(true);
    ASSERT_TRUE(run.WaitIdle()) << c.what;
    std::vector<uint32_t> volumes;
    size_t opens = 0;
    for (const HeadlessMidi::Event& e : run.ui().Midi().Events()) {
      if (e.kind == HeadlessMidi::Kind::Volume) volumes.push_back(e.message);
      if (e.kind == HeadlessMidi::Kind::Open) ++opens;
    }
    if (c.heard) {
      EXPECT_GE(opens, 1u) << c.what;
    } else {
      EXPECT_TRUE(run.ui().Midi().Events().empty()) << c.what << ": something reached MIDI";
    }
    EXPECT_EQ(volumes, c.volumes) << c.what;
  }
  CommandLine = {};
}

class SoundsSetting : public ::testing::TestWithParam<Case> {};
INSTANTIATE_TEST_SUITE_P(Settings, SoundsSetting,
                         ::testing::Values(Case{"no settings", nullptr, false, true, {}},
                                           Case{"sounds = off", "sounds = off\n", false, false, {}},
                                           Case{"--no-sounds", nullptr, true, false, {}},
                                           Case{"sounds_volume = 25", "sounds_volume = 25\n", false, true,
                                                {0x3FFF3FFF}}));

TEST_P(SoundsSetting, OffPlaysNothingAndTheVolumeReachesTheOutput) {
  const Case& c = GetParam();
  {
    ProgramRun run;
    if (c.file) run.WriteSettings(c.file);
    CommandLine = {};
    CommandLine.bNoSounds = c.offSwitch;
    run.StartToPageScreen();
    // A group chosen clicks; a fill has its start sound.
    run.ui().Click(kGroup3X, kGroup3Y);
    ASSERT_TRUE(run.WaitIdle()) << c.what;
    run.ui().Click(70 + 30, 70 + 30);
    ASSERT_TRUE(run.WaitIdle()) << c.what;
    const auto sounds = run.ui().Sounds().Sounds();
    if (c.heard)
      EXPECT_GE(sounds.size(), 2u) << c.what;
    else
      EXPECT_TRUE(sounds.empty()) << c.what << ": " << sounds.size() << " sounds played";
    EXPECT_EQ(run.ui().Sounds().Volumes(), c.volumes) << c.what;
  }
  CommandLine = {};
}

class PrintingSetting : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Settings, PrintingSetting, ::testing::Values(false, true),
                         [](const auto& param) { return param.param ? "Hidden" : "Shown"; });

TEST_P(PrintingSetting, HiddenMakesPrintAndPDoNothingWithTheButtonDrawnOff) {
  const bool hidden = GetParam();
  {
    const char* what = hidden ? "printing = hidden" : "printing shown";
    ProgramRun run;
    if (hidden) run.WriteSettings("printing = hidden\n");
    run.StartToPageScreen();
    const ResourceBitmap up("PrintBtn"), off("PrintBtnOff");
    const hb::backend::Surface screen = run.ui().Screen();
    EXPECT_EQ(ShowsBitmap(screen, kPrintX, kPrintY, kPrintW, kPrintH, off), hidden) << what;
    EXPECT_EQ(ShowsBitmap(screen, kPrintX, kPrintY, kPrintW, kPrintH, up), !hidden) << what;

    // P, then a click on the button: each brings up the print dialog, or nothing.
    for (int way = 0; way < 2; ++way) {
      if (way == 0)
        run.ui().Type('P');
      else
        run.ui().Click(kPrintX + kPrintW / 2, kPrintY + kPrintH / 2);
      ASSERT_TRUE(run.WaitIdle());
      const bool dialog = Active(run) != hWndMain;
      EXPECT_EQ(dialog, !hidden) << what << (way == 0 ? ", P" : ", a click");
      if (dialog) {
        run.ui().Type(VK_ESCAPE);
        ASSERT_TRUE(run.WaitIdle());
      }
      EXPECT_TRUE(ShowsBitmap(run.ui().Screen(), kPrintX, kPrintY, kPrintW, kPrintH, hidden ? off : up)) << what;
    }
    EXPECT_TRUE(run.Prints().Jobs().empty()) << what;
  }
}

}  // namespace
