// The output device: which device is chosen, what a failed open leaves, and
// an open device kept as it is.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <string>

#include "base/diagnostics.h"
#include "music/midi_messages.h"
#include "support/app/app_support.h"

namespace {

using hb::backend::HeadlessMidi;

struct SelectCase {
  const char* name;
  std::vector<std::string> devices;
  std::vector<int> unreadable;
  int chosen;
};

TEST(MidiDevice, SelectsTheFirstDeviceWithout401InItsNameOrElseTheMapper) {
  const SelectCase cases[] = {
      {"401 first, then another", {"SC-401 Synth", "Port B", "Port C"}, {}, 1},
      {"every name holds 401", {"MPU-401", "401 Out"}, {}, -1},
      {"no devices", {}, {}, -1},
      {"the only device unreadable", {"Port A"}, {0}, -1},
      {"an unreadable device passed over", {"Port A", "Port B"}, {0}, 1},
      {"401 with more digits after it", {"X-4012 Out", "Port B"}, {}, 1},
      {"40 and 1 apart", {"Model 40 1"}, {}, 0},
  };
  HeadlessMidi& midi = apptest::InstallHeadless().Midi();
  for (const SelectCase& c : cases) {
    midi.SetDevices(c.devices);
    for (int id = 0; id < 4; ++id) midi.SetUnreadable(id, false);
    for (int id : c.unreadable) midi.SetUnreadable(id);
    MIDIMESSAGES seq(0);
    seq.SelectDevice();
    EXPECT_EQ(seq.iDevice, c.chosen) << c.name;
  }
}

TEST(MidiDevice, AFailedOpenLeavesNoDeviceAndMarksIt) {
  HeadlessMidi& midi = apptest::InstallHeadless().Midi();
  midi.SetRefused(HeadlessMidi::kSynthesizer);
  MIDIMESSAGES seq(0);
  seq.User_Opendevice(reinterpret_cast<HWND>(uintptr_t(0x1234)));
  EXPECT_EQ(seq.objFile.hMidiOut, nullptr);
  EXPECT_EQ(seq.iDevice, -2);
  seq.CloseDevice();  // nothing open: nothing happens
  EXPECT_TRUE(midi.Events().empty());
}

TEST(MidiDevice, OpeningAgainWhileOpenOnlyWritesItsLogLine) {
  HeadlessMidi& midi = apptest::InstallHeadless().Midi();
  apptest::TempDir dir;
  bLogEnabled = 1;
  midi.SetDevices({"Port A", "Port B"});
  MIDIMESSAGES seq(0);
  HWND first = reinterpret_cast<HWND>(uintptr_t(0x1234));
  seq.User_Opendevice(first);
  ASSERT_NE(seq.objFile.hMidiOut, nullptr);
  const HMIDIOUT open = seq.objFile.hMidiOut;
  // The program changes go on after the open returns; count only once they
  // are out, so that a change arriving late is not taken for a second open.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!MidiDeviceSettled(open) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_TRUE(MidiDeviceSettled(open));
  const size_t events = midi.Events().size();
  midi.SetDevices({"Port B"});  // would be chosen afresh as device 0
  seq.User_Opendevice(reinterpret_cast<HWND>(uintptr_t(0x5678)));
  EXPECT_EQ(seq.objFile.hMidiOut, open);
  EXPECT_EQ(seq.objFile.hWnd, first);
  EXPECT_EQ(seq.iDevice, 0);
  EXPECT_EQ(midi.Events().size(), events);
  seq.CloseDevice();
  bLogEnabled = 0;
  std::ifstream log(dir.path() / "log.txt");
  std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("MIDIMESSAGES::User_Opendevice objFile.hMidiOut 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("MIDIMESSAGES::User_Opendevice objFile.hMidiOut " +
                      std::to_string(int(reinterpret_cast<intptr_t>(open))) + "\n"),
            std::string::npos)
      << text;
}

TEST(MidiDevice, OpeningReturnsBeforeTheProgramChangesAndClosingStopsThem) {
  HeadlessMidi& midi = apptest::InstallHeadless().Midi();
  using Kind = HeadlessMidi::Kind;
  MIDIMESSAGES seq(0);
  seq.User_Opendevice(reinterpret_cast<HWND>(uintptr_t(0x1234)));
  ASSERT_NE(seq.objFile.hMidiOut, nullptr);
  // Open, reset and the first program change are out; the other fifteen
  // follow 10 ms apart, and the device has not settled before they have.
  std::vector<HeadlessMidi::Event> events = midi.Events();
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[2].message, 0xC0u);
  EXPECT_LT(events.size(), 18u) << "opening waited for every program change";
  EXPECT_FALSE(MidiDeviceSettled(seq.objFile.hMidiOut));
  seq.CloseDevice();
  events = midi.Events();
  ASSERT_EQ(events.back().kind, Kind::Close);
  // The changes still to come go with the device.
  EXPECT_FALSE(midi.WaitEvents(events.size() + 1, 300)) << "a program change after the close";

  // Left alone, all sixteen go out and the device settles.
  seq.User_Opendevice(reinterpret_cast<HWND>(uintptr_t(0x1234)));
  const size_t from = midi.Events().size() - 3;
  ASSERT_TRUE(midi.WaitEvents(from + 18, 10000));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!MidiDeviceSettled(seq.objFile.hMidiOut) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(MidiDeviceSettled(seq.objFile.hMidiOut));
  events = midi.Events();
  for (int ch = 0; ch < 16; ++ch) EXPECT_EQ(events[from + 2 + size_t(ch)].message, 0xC0u | unsigned(ch));
  seq.CloseDevice();
}

}  // namespace
