// MIDI output through the headless backend's recorder: the devices a test
// offers, their capability records, and every open, message, reset and close.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "hb_headless.h"
#include "mm/mm_shutdown.h"
#include "win_mm.h"

namespace {

using hb::backend::HeadlessMidi;
using Kind = HeadlessMidi::Kind;

// Runs the midiOut calls against a headless backend and checks both their results and the events
// its recorder keeps. The fixture installs a fresh backend for each of its tests and takes it away
// afterwards, so ports, refusals and events do not carry over. A test describes its ports through
// Midi(), makes the calls, then compares what was recorded. The layout test needs no backend, and
// the last test relies on none being installed.
class MidiOut : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = std::make_unique<hb::backend::HeadlessBackend>();
    // Taken before the move: the backend stays at its address when the unique_ptr changes hands,
    // so the pointer holds until TearDown.
    midi_ = &b->Midi();
    hb::backend::Install(std::move(b));
  }
  void TearDown() override { hb::backend::Install(nullptr); }
  HeadlessMidi& Midi() { return *midi_; }

 private:
  HeadlessMidi* midi_ = nullptr;
};

TEST(MidiOutCaps, TheRecordHasItsDocumentedLayout) {
  EXPECT_EQ(sizeof(MIDIOUTCAPSA), 52u);
  EXPECT_EQ(offsetof(MIDIOUTCAPSA, wMid), 0u);
  EXPECT_EQ(offsetof(MIDIOUTCAPSA, wPid), 2u);
  EXPECT_EQ(offsetof(MIDIOUTCAPSA, vDriverVersion), 4u);
  // The name takes the 32 bytes from 8 to 40; four two-byte fields then lead to 48, and the last
  // four bytes end the record at 52.
  EXPECT_EQ(offsetof(MIDIOUTCAPSA, szPname), 8u);
  EXPECT_EQ(offsetof(MIDIOUTCAPSA, wTechnology), 40u);
  EXPECT_EQ(offsetof(MIDIOUTCAPSA, wVoices), 42u);
  EXPECT_EQ(offsetof(MIDIOUTCAPSA, wNotes), 44u);
  EXPECT_EQ(offsetof(MIDIOUTCAPSA, wChannelMask), 46u);
  EXPECT_EQ(offsetof(MIDIOUTCAPSA, dwSupport), 48u);
  EXPECT_EQ(MIDI_MAPPER, 0xFFFFFFFFu);
}

// The mapper is not counted among the devices, yet it answers for its capabilities; with no ports,
// id 0 is already out of range.
TEST_F(MidiOut, ByDefaultThereIsOnlyTheMapper) {
  EXPECT_EQ(midiOutGetNumDevs(), 0u);
  MIDIOUTCAPSA caps;
  EXPECT_EQ(midiOutGetDevCapsA(0, &caps, sizeof caps), MMRESULT(MMSYSERR_BADDEVICEID));
  ASSERT_EQ(midiOutGetDevCapsA(MIDI_MAPPER, &caps, sizeof caps), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_EQ(caps.wTechnology, MOD_MAPPER);
  EXPECT_STRNE(caps.szPname, "");
}

TEST_F(MidiOut, CapabilitiesNameTheDevicesInOrderCutTo31Characters) {
  const std::string longName(40, 'x');
  Midi().SetDevices({"Port A", longName, "Port C"});
  // The port still counts as a device, but asking for its record fails with MMSYSERR_NODRIVER; id
  // 3, past the end, gives MMSYSERR_BADDEVICEID instead.
  Midi().SetUnreadable(2);
  ASSERT_EQ(midiOutGetNumDevs(), 3u);

  struct Case {
    UINT id;
    MMRESULT result;
    std::string name;
  } cases[] = {
      {0, MMSYSERR_NOERROR, "Port A"},
      {1, MMSYSERR_NOERROR, std::string(31, 'x')},
      {2, MMSYSERR_NODRIVER, ""},
      {3, MMSYSERR_BADDEVICEID, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    MIDIOUTCAPSA caps;
    // Filled with a pattern, so that a field the call fails to write cannot pass by chance.
    std::memset(&caps, 0xAB, sizeof caps);
    ASSERT_EQ(midiOutGetDevCaps(c.id, &caps, sizeof caps), c.result);
    if (c.result != MMSYSERR_NOERROR) continue;
    EXPECT_EQ(std::string(caps.szPname), c.name);
    EXPECT_EQ(caps.wTechnology, MOD_MIDIPORT);
    EXPECT_EQ(caps.wChannelMask, 0xFFFF);
  }
  // A short buffer gets only its share of the record.
  MIDIOUTCAPSA caps;
  std::memset(&caps, 0xAB, sizeof caps);
  // Eight of the 10 bytes lie before the name, which leaves two for it: "Po" arrives, and the
  // third character still holds the fill. The call succeeds all the same.
  ASSERT_EQ(midiOutGetDevCapsA(0, &caps, 10), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_EQ(std::string(caps.szPname, 2), "Po");
  EXPECT_EQ(static_cast<unsigned char>(caps.szPname[2]), 0xAB);
  EXPECT_EQ(midiOutGetDevCapsA(0, nullptr, sizeof caps), MMRESULT(MMSYSERR_INVALPARAM));
}

TEST_F(MidiOut, EverythingSentIsRecordedWithItsPortAndTime) {
  Midi().SetDevices({"Port A"});
  // The readings before and after enclose all the calls, so each event's time can be checked
  // without knowing it exactly.
  const DWORD before = timeGetTime();
  HMIDIOUT synth = nullptr, port = nullptr;
  ASSERT_EQ(midiOutOpen(&synth, MIDI_MAPPER, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_NOERROR));
  ASSERT_EQ(midiOutOpen(&port, 0, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_EQ(Midi().OpenPorts(), 2);
  EXPECT_EQ(midiOutReset(synth), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_EQ(midiOutShortMsg(synth, 0x7F3C90), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_EQ(midiOutShortMsg(port, 0x0005C3), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_EQ(midiOutClose(synth), MMRESULT(MMSYSERR_NOERROR));
  // A closed handle is refused by both calls, and neither leaves an event: the eight calls on the
  // two ports give only the six entries below.
  EXPECT_EQ(midiOutShortMsg(synth, 0x003C80), MMRESULT(MMSYSERR_INVALHANDLE)) << "closed";
  EXPECT_EQ(midiOutClose(synth), MMRESULT(MMSYSERR_INVALHANDLE));
  const DWORD after = timeGetTime();

  // Device -1 is the mapper and 0 is "Port A"; the port numbers count the opens, so the mapper has
  // 1 and "Port A" has 2.
  struct Want {
    Kind kind;
    int device, port;
    uint32_t message;
  } want[] = {
      {Kind::Open, -1, 1, 0},       {Kind::Open, 0, 2, 0},  {Kind::Reset, -1, 1, 0},
      {Kind::Short, -1, 1, 0x7F3C90}, {Kind::Short, 0, 2, 0x0005C3}, {Kind::Close, -1, 1, 0},
  };
  auto events = Midi().Events();
  ASSERT_EQ(events.size(), std::size(want));
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].kind, want[i].kind);
    EXPECT_EQ(events[i].device, want[i].device);
    EXPECT_EQ(events[i].port, want[i].port);
    EXPECT_EQ(events[i].message, want[i].message);
    EXPECT_LE(before, events[i].time);
    EXPECT_LE(events[i].time, after);
    if (i) {
      EXPECT_LE(events[i - 1].time, events[i].time);
    }
  }
  // Only the short messages are listed here, from both ports together and in the order sent;
  // opens, resets and closes are left out.
  EXPECT_EQ(Midi().Messages(), (std::vector<uint32_t>{0x7F3C90, 0x0005C3}));
  EXPECT_EQ(Midi().OpenPorts(), 1);
  EXPECT_EQ(midiOutClose(port), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_EQ(Midi().OpenPorts(), 0);
}

// The mapper's volume is the device's: set by id or through a handle, it is
// the synthesizer's; an external port has none, and an unknown one is refused.
TEST_F(MidiOut, OnlyTheMapperHasAVolumeByIdOrByHandle) {
  Midi().SetDevices({"Port A"});
  MIDIOUTCAPSA caps;
  ASSERT_EQ(midiOutGetDevCapsA(MIDI_MAPPER, &caps, sizeof caps), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_EQ(caps.dwSupport, DWORD(MIDICAPS_VOLUME | MIDICAPS_LRVOLUME));
  ASSERT_EQ(midiOutGetDevCapsA(0, &caps, sizeof caps), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_EQ(caps.dwSupport, 0u);

  HMIDIOUT mapper = nullptr, port = nullptr;
  ASSERT_EQ(midiOutOpen(&mapper, MIDI_MAPPER, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_NOERROR));
  ASSERT_EQ(midiOutOpen(&port, 0, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_NOERROR));
  // midiOutSetVolume has one parameter for both a handle and a device id, so an id has to be cast
  // to the handle type.
  const auto id = [](UINT_PTR n) { return reinterpret_cast<HMIDIOUT>(n); };
  EXPECT_EQ(midiOutSetVolume(id(MIDI_MAPPER), 0x40008000), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_EQ(midiOutSetVolume(mapper, 0x0000FFFF), MMRESULT(MMSYSERR_NOERROR));
  EXPECT_EQ(midiOutSetVolume(port, 0xFFFFFFFF), MMRESULT(MMSYSERR_NOTSUPPORTED));
  EXPECT_EQ(midiOutSetVolume(id(0), 0xFFFFFFFF), MMRESULT(MMSYSERR_NOTSUPPORTED));
  // With one port, 1 is neither a device id nor an open handle, and the answer is
  // MMSYSERR_INVALHANDLE, not the MMSYSERR_BADDEVICEID that midiOutOpen gives for it.
  EXPECT_EQ(midiOutSetVolume(id(1), 0xFFFFFFFF), MMRESULT(MMSYSERR_INVALHANDLE));
  std::vector<std::pair<int, uint32_t>> volumes;
  for (const auto& e : Midi().Events())
    if (e.kind == Kind::Volume) volumes.emplace_back(e.device, e.message);
  // Both accepted calls name device -1, whether the mapper was given by id or by handle; the three
  // refused ones left no event.
  const std::vector<std::pair<int, uint32_t>> expected = {{-1, 0x40008000u}, {-1, 0x0000FFFFu}};
  EXPECT_EQ(volumes, expected);
  midiOutClose(mapper);
  midiOutClose(port);
}

TEST_F(MidiOut, OpeningFailsCleanly) {
  Midi().SetDevices({"Port A"});
  Midi().SetRefused(0);
  // Starts as something other than null, so the check below proves that a failed open clears the
  // handle.
  HMIDIOUT h = reinterpret_cast<HMIDIOUT>(1);
  EXPECT_EQ(midiOutOpen(&h, 0, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_ALLOCATED));
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(midiOutOpen(&h, 1, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_BADDEVICEID));
  EXPECT_EQ(midiOutOpen(&h, MIDI_MAPPER, 0, 0, CALLBACK_WINDOW), MMRESULT(MMSYSERR_NOTSUPPORTED));
  EXPECT_EQ(midiOutOpen(nullptr, MIDI_MAPPER, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_INVALPARAM));
  EXPECT_EQ(midiOutReset(nullptr), MMRESULT(MMSYSERR_INVALHANDLE));
  EXPECT_EQ(midiOutShortMsg(nullptr, 0x90), MMRESULT(MMSYSERR_INVALHANDLE));
  EXPECT_TRUE(Midi().Events().empty());
}

TEST_F(MidiOut, ShutdownSilencesAndClosesWhatWasLeftOpen) {
  HMIDIOUT h = nullptr;
  ASSERT_EQ(midiOutOpen(&h, MIDI_MAPPER, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_NOERROR));
  midiOutShortMsg(h, 0x7F3C90);
  timeBeginPeriod(1);
  timeSetEvent(50, 0, [](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}, 0, TIME_PERIODIC);
  // The cast holds because SetUp installed a HeadlessBackend; traces can be read only through that
  // type.
  auto* ui = static_cast<hb::backend::HeadlessBackend*>(hb::backend::Current());
  EXPECT_EQ(ui->TraceCount("mm"), 0u);
  hb::mm::Shutdown();
  auto traces = ui->Traces("mm");
  ASSERT_EQ(traces.size(), 1u);
  // One line sums up everything left over: the 50 ms timer, the open mapper and the period begun
  // above.
  EXPECT_EQ(traces[0].text, "left at the end: 1 timers, 1 MIDI outputs, 1 timer periods");
  auto events = Midi().Events();
  // Events 0 and 1 are the test's own open and message. The shutdown adds the reset before the
  // close, so a sounding note is silenced while the port is still open.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].kind, Kind::Reset);
  EXPECT_EQ(events[3].kind, Kind::Close);
  EXPECT_EQ(Midi().OpenPorts(), 0);
  EXPECT_EQ(midiOutShortMsg(h, 0x003C80), MMRESULT(MMSYSERR_INVALHANDLE));
  timeEndPeriod(1);
}

// The counterpart of the test above: an output closed in time leaves nothing to count, so no trace
// line is written.
TEST_F(MidiOut, AShutdownWithNothingLeftTellsNothing) {
  HMIDIOUT h = nullptr;
  ASSERT_EQ(midiOutOpen(&h, MIDI_MAPPER, 0, 0, CALLBACK_NULL), MMRESULT(MMSYSERR_NOERROR));
  midiOutClose(h);
  hb::mm::Shutdown();
  EXPECT_EQ(static_cast<hb::backend::HeadlessBackend*>(hb::backend::Current())->TraceCount("mm"), 0u);
}

// Without a backend even the mapper cannot be opened, and the answer is MIDIERR_NODEVICE.
TEST(MidiOutNoBackend, ThereIsNoDevice) {
  HMIDIOUT h = nullptr;
  EXPECT_EQ(midiOutGetNumDevs(), 0u);
  EXPECT_EQ(midiOutOpen(&h, MIDI_MAPPER, 0, 0, CALLBACK_NULL), MMRESULT(MIDIERR_NODEVICE));
}

}  // namespace
