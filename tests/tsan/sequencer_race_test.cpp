// Loads and closes of the song on the main thread racing the end-of-song
// restart on the timer's thread, built with ThreadSanitizer: no race, no
// deadlock, and never more than one playback timer and one timer period.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include "mm/mm_timer.h"
#include "music/midi_messages.h"
#include "music/midi_track.h"
#include "tests/music/midi_song.h"

namespace {

miditest::Sent g_sent;
MMRESULT Record(HMIDIOUT, DWORD message) {
  g_sent.Add(message);
  return MMSYSERR_NOERROR;
}

template <class Done>
bool WaitUntil(Done done, int timeoutMs = 20000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(SequencerRace, LoadsAndClosesAgainstTheRestartAtTheEndOfTheSong) {
  g_pfnMidiOutShortMsg = Record;
  const auto path = std::filesystem::temp_directory_path() / ("hb_race_" + std::to_string(::getpid()) + ".mid");
  // One note and the end a tick later: about six periods, then the restart.
  miditest::WriteFile(path, miditest::Song(96, {{0x00, 0x90, 0x40, 0x7F, 0x01, 0xFF, 0x2F, 0x00}}));
  const std::string song = path.string();

  MIDIMESSAGES seq(0);
  // Many restarts, each after a short wait on the idle timer, not a second's.
  seq.uShortestRepeatMs = 10;
  for (int i = 0; i < 1000; ++i) {
    seq.LoadMidiFile(song.c_str());
    const size_t sent = g_sent.Count();
    switch (i % 4) {
      case 0:  // once it has played
        ASSERT_TRUE(g_sent.WaitFor([&](auto& m) { return m.size() > sent; })) << i;
        break;
      case 1:  // once it has restarted
        ASSERT_TRUE(g_sent.WaitFor([&](auto& m) { return m.size() > sent + 1; })) << i;
        seq.CloseDevice();
        break;
      case 2:
        seq.CloseDevice();
        break;
      default:
        break;
    }
    auto loads = HoldLoads();
    auto playing = HoldSong();
    ASSERT_EQ(hb::mm::PeriodsBegun(), seq.objFile.bTimerActive ? 1 : 0) << i;
  }

  // Playing and restarting: one timer and one period. Counted with the song
  // held, for a restart under way has ended the old period and not yet
  // begun the new one; the killed timer's thread may still be on its way out.
  const size_t sent = g_sent.Count();
  ASSERT_TRUE(g_sent.WaitFor([&](auto& m) { return m.size() > sent + 2; }));
  {
    auto loads = HoldLoads();
    auto playing = HoldSong();
    EXPECT_TRUE(WaitUntil([] { return hb::mm::Timers().Threads() == 1; })) << hb::mm::Timers().Threads();
    EXPECT_EQ(hb::mm::PeriodsBegun(), 1);
  }

  seq.CloseDevice();
  EXPECT_TRUE(WaitUntil([] { return hb::mm::Timers().Threads() == 0; })) << hb::mm::Timers().Threads();
  EXPECT_EQ(hb::mm::PeriodsBegun(), 0);
  std::filesystem::remove(path);
}

}  // namespace
