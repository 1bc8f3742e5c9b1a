// The background music as the program plays it to a recording MIDI device:
// the device's opening, the song's events, activation, and every ending.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "base/state.h"
#include "hb_testing.h"
#include "music/midi_messages.h"
#include "scenario/harness.h"
#include "tests/music/midi_song.h"

namespace {

using hb::backend::HeadlessMidi;
using Kind = HeadlessMidi::Kind;
using scenario::ProgramRun;

// Ticks 0, 24 and 48 at division 96 (125 ms apart at the default tempo),
// the end at tick 96; then the song starts again.
struct Note {
  int tick;
  DWORD message;
};
const Note kSong[] = {{0, 0x7F3C90}, {24, 0x403C80}, {48, 0x7F3E91}};
const miditest::Bytes kSongBytes =
    miditest::Song(96, {{0x00, 0x90, 0x3C, 0x7F, 0x18, 0x80, 0x3C, 0x40, 0x18, 0x91, 0x3E, 0x7F, 0x30, 0xFF, 0x2F, 0x00}});
constexpr size_t kOpening = 18;  // open, reset, sixteen program changes

std::string Describe(const HeadlessMidi::Event& e) {
  static const char* const kKinds[] = {"open", "short", "reset", "close"};
  char text[64];
  std::snprintf(text, sizeof text, "%s %06X port %d @%u", kKinds[int(e.kind)], e.message, e.port, e.time);
  return text;
}

// Waits until `done` holds for what the device has received.
bool WaitMidi(HeadlessMidi& midi, const std::function<bool(const std::vector<HeadlessMidi::Event>&)>& done,
              int timeoutMs = 10000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (size_t n = 0;; ++n) {
    if (done(midi.Events())) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    midi.WaitEvents(midi.Events().size() + 1, 50);
  }
}

// Where `message` was sent the `nth` time (0 the first), or -1.
long Find(const std::vector<HeadlessMidi::Event>& events, Kind kind, DWORD message = 0, int nth = 0, size_t from = 0) {
  for (size_t i = from; i < events.size(); ++i)
    if (events[i].kind == kind && (kind != Kind::Short || events[i].message == message) && nth-- == 0) return long(i);
  return -1;
}

class Music : public ::testing::Test {
 protected:
  void StartWith(const miditest::Bytes& song) {
    miditest::WriteFile(run_.dir() / "hueberry.mid", song);
    run_.Start();
  }
  HeadlessMidi& midi() { return run_.ui().Midi(); }
  // The opening at `from`: one reset, then program 0 on each channel, 10 ms apart.
  void ExpectOpening(const std::vector<HeadlessMidi::Event>& events, size_t from) {
    ASSERT_GE(events.size(), from + kOpening);
    EXPECT_EQ(events[from].kind, Kind::Open);
    EXPECT_EQ(events[from].device, -1) << "no device offered: the synthesizer";
    EXPECT_EQ(events[from + 1].kind, Kind::Reset);
    for (int ch = 0; ch < 16; ++ch) {
      const auto& e = events[from + 2 + size_t(ch)];
      EXPECT_EQ(e.kind, Kind::Short) << Describe(e);
      EXPECT_EQ(e.message, 0xC0u | unsigned(ch)) << Describe(e);
      if (ch > 0) {
        EXPECT_GE(e.time - events[from + 1 + size_t(ch)].time, 10u) << "channel " << ch;
      }
    }
  }
  ProgramRun run_;
};

TEST_F(Music, OpensTheDeviceToAKnownStateAndPlaysTheSongInFileOrderAndAgain) {
  StartWith(kSongBytes);
  HeadlessMidi& m = midi();
  // Through the song, its restart (a reset) and its first event again.
  ASSERT_TRUE(WaitMidi(m, [](auto& e) { return Find(e, Kind::Short, kSong[0].message, 1) >= 0; }));
  const std::vector<HeadlessMidi::Event> events = m.Events();
  ExpectOpening(events, 0);
  const uint32_t opened = events[kOpening - 1].time;
  for (size_t i = 0; i < std::size(kSong); ++i) {
    const auto& e = events[kOpening + i];
    EXPECT_EQ(e.kind, Kind::Short) << Describe(e);
    EXPECT_EQ(e.message, kSong[i].message) << Describe(e);
    // Never before the period in which it falls due (0.192 ticks a period,
    // the first period 1 ms after the timer is set, which is after the opening).
    const uint32_t due = uint32_t(std::ceil(kSong[i].tick / 0.192));
    EXPECT_GE(e.time, opened + due) << Describe(e);
  }
  EXPECT_EQ(events[kOpening + 3].kind, Kind::Reset) << "the restart silences the device";
  EXPECT_EQ(events[kOpening + 4].message, kSong[0].message);
  EXPECT_EQ(m.OpenPorts(), 1);
}

TEST_F(Music, TheIntroIsOnScreenBeforeTheSongIsRead) {
  // The song is a pipe that nobody writes yet: whoever reads it waits.
  const auto song = run_.dir() / "hueberry.mid";
  std::filesystem::remove(song);
  ASSERT_EQ(mkfifo(song.c_str(), 0600), 0);
  run_.Start();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (run_.ui().PresentCount() == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(run_.ui().PresentCount(), 0) << "the intro waited for the song";
  // Once the intro is up the song is read: the pipe gives it an end.
  const int writer = open(song.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  close(writer);
  ASSERT_TRUE(run_.WaitIdle());
  run_.ui().RequestQuit();
  run_.PassEndingScreen();
  EXPECT_EQ(run_.ExitCode(), 0);
}

TEST_F(Music, DeactivationClosesAtOnceAndReactivationStartsFromTheBeginning) {
  StartWith(kSongBytes);
  HeadlessMidi& m = midi();
  ASSERT_TRUE(WaitMidi(m, [](auto& e) { return Find(e, Kind::Short, kSong[1].message) >= 0; }));
  run_.ui().SetActive(false);
  ASSERT_TRUE(run_.WaitIdle());
  std::vector<HeadlessMidi::Event> events = m.Events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2].kind, Kind::Reset);
  EXPECT_EQ(events.back().kind, Kind::Close);
  EXPECT_EQ(m.OpenPorts(), 0);
  const size_t closed = events.size();

  run_.ui().SetActive(true);
  ASSERT_TRUE(WaitMidi(m, [&](auto& e) { return e.size() > closed + kOpening; }));
  events = m.Events();
  ExpectOpening(events, closed);
  EXPECT_EQ(events[closed + kOpening].message, kSong[0].message) << "from the beginning";
  EXPECT_EQ(events[closed].port, 2) << "a device opened afresh";
}

TEST_F(Music, TwoActivationsInARowKeepTheDeviceOpenAndStartTheSongAgain) {
  StartWith(kSongBytes);
  HeadlessMidi& m = midi();
  ASSERT_TRUE(WaitMidi(m, [](auto& e) { return Find(e, Kind::Short, kSong[1].message) >= 0; }));
  size_t before = 0;
  run_.OnProgramThread([&] {
    before = m.Events().size();
    SendMessageA(hWndMain, WM_ACTIVATEAPP, TRUE, 0);
  });
  ASSERT_TRUE(WaitMidi(m, [&](auto& e) { return e.size() > before + 1; }));
  const std::vector<HeadlessMidi::Event> events = m.Events();
  EXPECT_EQ(events[before].kind, Kind::Reset) << Describe(events[before]);
  EXPECT_EQ(events[before + 1].message, kSong[0].message) << Describe(events[before + 1]);
  EXPECT_EQ(Find(events, Kind::Open, 0, 1), -1);
  EXPECT_EQ(Find(events, Kind::Close), -1);
}

TEST_F(Music, QuitClosesTheDeviceBeforeThePageIsSaved) {
  // The page's new file is a pipe: the save stops on it until it is read,
  // and whatever the device had received by then came before the save.
  const std::string fresh = (run_.dir() / "bones.col.new").string();
  ASSERT_EQ(mkfifo(fresh.c_str(), 0600), 0);
  const int pipe = open(fresh.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(pipe, 0);
  miditest::WriteFile(run_.dir() / "hueberry.mid", kSongBytes);
  run_.StartToPageScreen();
  HeadlessMidi& m = midi();
  ASSERT_TRUE(WaitMidi(m, [](auto& e) { return Find(e, Kind::Short, kSong[0].message) >= 0; }));
  run_.ui().Type('Q');

  pollfd wait{pipe, POLLIN, 0};
  ASSERT_EQ(poll(&wait, 1, 20000), 1) << "the page was not saved";
  const std::vector<HeadlessMidi::Event> events = m.Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, Kind::Close) << Describe(events.back());
  EXPECT_EQ(m.OpenPorts(), 0);
  // Let the save go on to its end.
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(pipe, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) poll(&wait, 1, 1000);
  }
  close(pipe);
  run_.PassEndingScreen();
  EXPECT_EQ(run_.ExitCode(), 0);
  EXPECT_EQ(m.Events().size(), events.size()) << "a later deactivation finds the device closed";
}

TEST_F(Music, ASongOfOneEmptyTrackIsReadOnceAndNotAgain) {
  StartWith(miditest::Song(96, {{0x00, 0xFF, 0x2F, 0x00}}));
  // The song ends in its first period and its timer is gone.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool stopped = false;
  while (!stopped && std::chrono::steady_clock::now() < until) {
    {
      auto hold = HoldSong();
      stopped = MidiMessages.objFile.bTimerActive && MidiMessages.objFile.uTimerId == 0;
    }
    if (!stopped) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(stopped);
  // Every reading again would have stopped the song before it, with a reset.
  EXPECT_EQ(midi().Events().size(), kOpening);
  run_.ui().RequestQuit();
  run_.PassEndingScreen();
  EXPECT_EQ(run_.ExitCode(), 0);
}

// However the program ends, the device is reset and closed.
enum class Ending { DesktopClose, Sigterm };

class MusicEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(MusicEnding, ClosesTheDeviceWithAReset) {
  ProgramRun run;
  if (GetParam() == Ending::Sigterm) run.TakeSignals();
  miditest::WriteFile(run.dir() / "hueberry.mid", kSongBytes);
  run.StartToPageScreen();
  HeadlessMidi& m = run.ui().Midi();
  ASSERT_TRUE(WaitMidi(m, [](auto& e) { return Find(e, Kind::Short, kSong[0].message) >= 0; }));
  if (GetParam() == Ending::Sigterm) {
    kill(getpid(), SIGTERM);
  } else {
    run.ui().RequestQuit();
    run.PassEndingScreen();
  }
  EXPECT_EQ(run.ExitCode(), 0);
  const std::vector<HeadlessMidi::Event> events = m.Events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2].kind, Kind::Reset);
  EXPECT_EQ(events.back().kind, Kind::Close);
  EXPECT_EQ(m.OpenPorts(), 0);
  EXPECT_EQ(hb::mm::PeriodsBegun(), 0) << "the song's timer period ended with it";
}

INSTANTIATE_TEST_SUITE_P(Music, MusicEnding, ::testing::Values(Ending::DesktopClose, Ending::Sigterm),
                         [](const ::testing::TestParamInfo<Ending>& param) {
                           return param.param == Ending::Sigterm ? "Sigterm" : "DesktopClose";
                         });

}  // namespace
