// The music manager: the path it builds, and what each activation does
// before and after start-up.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

#include "base/diagnostics.h"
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

// One note, then the end a quarter later.
miditest::Bytes OneNote(int key) {
  return miditest::Song(96, {{0x00, 0x90, uint8_t(key), 0x7F, 0x60, 0xFF, 0x2F, 0x00}});
}

std::string LogText() {
  const std::vector<unsigned char> bytes = apptest::ReadFile("log.txt");
  return std::string(bytes.begin(), bytes.end());
}

TEST(MidiManager, PlaysFromAnyFolderTheSystemOpensAndLogsWhyNotBeyond) {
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
  // The path is the folder, a backslash and "hueberry.mid" (13 characters
  // more); the longest the system opens is PATH_MAX less its terminator.
  struct Case {
    const char* name;
    size_t length;
    bool fits;
  } cases[] = {{"the folder itself", base.size(), true},
               {"deeper than 260 characters", 300, true},
               {"the longest path the system opens", PATH_MAX - 1 - 13, true},
               {"one character longer", PATH_MAX - 13, false}};
  MidiManager.ActivateApp(TRUE, kWindow);
  bLogEnabled = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LT(base.size() + 2, 300u);
    const fs::path folder = Folder(c.length);
    ASSERT_EQ(folder.string().size(), c.length);
    fs::create_directories(folder);
    fs::current_path(folder);
    miditest::WriteFile("hueberry.mid", OneNote(0x40));
    MidiManager.InitializeFileNames(MidiFileNames, kWindow);
    const std::string expected = c.fits ? folder.string() + "\\hueberry.mid" : "";
    EXPECT_EQ(MidiManager.aSongFiles[0].szPath, expected);
    EXPECT_STREQ(MidiManager.aSongFiles[0].pszFileName, "hueberry.mid");
    EXPECT_EQ(Playing(), c.fits);
    EXPECT_EQ(LogText().find("no music: the path of hueberry.mid is too long") != std::string::npos, !c.fits)
        << LogText();
    MidiManager.StopMusic();
  }
  bLogEnabled = 0;
  fs::current_path(base);
}

TEST(MidiManager, AFolderWhoseNameHoldsABackslashPlaysItsOwnSong) {
  HeadlessMidi& midi = apptest::InstallHeadless().Midi();
  apptest::TempDir dir;
  // The folder's own song, and another where the backslash read as a
  // separator would lead.
  const fs::path folder = dir.path() / "songs\\new";
  fs::create_directories(folder);
  fs::create_directories(dir.path() / "songs" / "new");
  miditest::WriteFile(folder / "hueberry.mid", OneNote(0x40));
  miditest::WriteFile(dir.path() / "songs" / "new" / "hueberry.mid", OneNote(0x50));
  fs::current_path(folder);

  MidiManager.ActivateApp(TRUE, kWindow);
  MidiManager.InitializeFileNames(MidiFileNames, kWindow);
  EXPECT_EQ(MidiManager.aSongFiles[0].szPath, folder.string() + "\\hueberry.mid");
  EXPECT_TRUE(Playing());
  // The device's opening: one reset and sixteen program changes; then the song.
  ASSERT_TRUE(midi.WaitEvents(19));
  EXPECT_EQ(midi.Messages().at(16), 0x7F4090u);
  MidiManager.StopMusic();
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
