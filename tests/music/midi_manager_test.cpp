// The music manager: the path it builds, and what each activation does
// before and after start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "music/midi_manager.h"
#include "support/app/app_support.h"
#include "tests/music/midi_song.h"

namespace {

namespace fs = std::filesystem;
using hb::backend::HeadlessMidi;

const HWND kWindow = reinterpret_cast<HWND>(uintptr_t(0x1234));

size_t Opens(HeadlessMidi& midi) {
  size_t n = 0;
  for (const auto& e : midi.Events()) n += e.kind == HeadlessMidi::Kind::Open;
  return n;
}

bool Playing() {
  auto hold = HoldSong();
  return MidiMessages.objFile.bTimerActive && MidiMessages.objFile.pTracks;
}

TEST(MidiManager, BuildsThePathFromTheCurrentDirectoryOrLeavesNoneThatDoesNotFit) {
  apptest::InstallHeadless();
  apptest::TempDir dir;
  const std::string base = fs::current_path().string();
  // A folder whose full name is `length` characters long, under this one.
  auto Folder = [&](size_t length) {
    fs::path folder = base;
    // Each folder adds a slash and up to 30 letters; none leaves one character over.
    while (folder.string().size() < length) {
      const size_t left = length - folder.string().size();
      const size_t letters = left <= 31 ? left - 1 : left == 32 ? 29 : 30;
      folder /= std::string(letters, 'd');
    }
    return folder;
  };
  // The field holds 259 characters: the folder, a backslash and "hueberry.mid".
  struct Case {
    const char* name;
    size_t length;
    bool fits;
  } cases[] = {{"the folder itself", base.size(), true},
               {"the longest path that fits", 259 - 13, true},
               {"the folder fits, the path with the name does not", 259 - 12, false},
               {"the folder itself too long to read", 300, false}};
  for (const Case& c : cases) {
    ASSERT_LT(base.size() + 2, 259u - 13);
    const fs::path folder = Folder(c.length);
    ASSERT_EQ(folder.string().size(), c.length) << c.name;
    fs::create_directories(folder);
    fs::current_path(folder);
    MidiManager.InitializeFileNames(MidiFileNames, kWindow);
    const std::string expected = c.fits ? folder.string() + "\\hueberry.mid" : "";
    EXPECT_EQ(MidiManager.aSongFiles[0].szPath, expected) << c.name;
    EXPECT_STREQ(MidiManager.aSongFiles[0].pszFileName, "hueberry.mid") << c.name;
    MidiManager.StopMusic();
  }
  fs::current_path(base);
}

TEST(MidiManager, ActivationBeforeStartUpOnlyRecordsAndLaterOnesStartTheSong) {
  HeadlessMidi& midi = apptest::InstallHeadless().Midi();
  apptest::TempDir dir;
  miditest::WriteFile("hueberry.mid", miditest::Song(96, {{0x00, 0x90, 0x40, 0x7F, 0x60, 0xFF, 0x2F, 0x00}}));

  // Started in the background: the device is opened, the song waits.
  MidiManager.ActivateApp(FALSE, kWindow);
  MidiManager.InitializeFileNames(MidiFileNames, kWindow);
  MidiManager.InitializedMIDI();
  EXPECT_EQ(Opens(midi), 1u);
  EXPECT_FALSE(Playing());

  // Any flag but 0 is active.
  MidiManager.ActivateApp(7, kWindow);
  EXPECT_EQ(MidiManager.bActive, 7);
  EXPECT_TRUE(Playing());
  EXPECT_EQ(Opens(midi), 1u) << "the open device is kept";

  MidiManager.ActivateApp(FALSE, kWindow);
  EXPECT_FALSE(Playing());
  EXPECT_EQ(midi.OpenPorts(), 0);
  EXPECT_EQ(midi.Events().back().kind, HeadlessMidi::Kind::Close);

  // Before start-up has finished an activation records its flag and nothing more.
  MidiManager.bMidiInitialized = 0;
  const size_t events = midi.Events().size();
  MidiManager.ActivateApp(TRUE, kWindow);
  EXPECT_EQ(MidiManager.bActive, 1);
  EXPECT_EQ(midi.Events().size(), events);
  EXPECT_FALSE(Playing());
}

}  // namespace
