// The sequencer: its timing arithmetic on the period's pass, and the song's
// life on the real multimedia timer (a failed load, the restart at the end,
// a failed restart, and the songs that must not be read again and again).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include "base/diagnostics.h"
#include "music/midi_messages.h"
#include "music/midi_track.h"
#include "tests/music/midi_song.h"

namespace {

using miditest::Bytes;
using miditest::Song;

miditest::Sent* g_sent;
MMRESULT Record(HMIDIOUT, DWORD message) {
  g_sent->Add(message);
  return MMSYSERR_NOERROR;
}

constexpr DWORD NoteOn(int key) { return 0x7F0090u | DWORD(key) << 8; }
Bytes On(int delta, int key) { return {uint8_t(delta), 0x90, uint8_t(key), 0x7F}; }
Bytes Tempo(int delta, uint32_t us) {
  return {uint8_t(delta), 0xFF, 0x51, 0x03, uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)};
}
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class SequencerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_sent = &sent_;
    saved_ = g_pfnMidiOutShortMsg;
    g_pfnMidiOutShortMsg = Record;
    dir_ = std::filesystem::temp_directory_path() / ("hb_seq_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    seq_.CloseDevice();
    g_pfnMidiOutShortMsg = saved_;
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir_);
  }
  // Written beside and renamed into place, so that a restart on the timer's
  // thread never reads half a file.
  std::string Put(const std::string& name, const Bytes& bytes) {
    const auto path = dir_ / name;
    miditest::WriteFile(dir_ / (name + ".new"), bytes);
    std::filesystem::rename(dir_ / (name + ".new"), path);
    paths_.push_back(path.string());
    return paths_.back();
  }
  // Waits until the song's timer has been killed by its own callback.
  bool WaitStopped(int timeoutMs = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      {
        auto hold = HoldSong();
        if (seq_.objFile.bTimerActive && seq_.objFile.uTimerId == 0) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  // Puts the song at `path` (kept by the caller while it plays) in place as a
  // load does, but on a timer that is not there: the test calls the timer's
  // callback itself, one period each.
  void StartSimulated(const std::string& path) {
    seq_.objFile = MIDI_FILE{};
    ASSERT_EQ(ReadMidiFile(path.c_str(), &seq_.objFile), nullptr);
    seq_.pszMidiPath = path.c_str();
    seq_.objFile.uTimerPeriod = 1;
    RewindMidiFile(&seq_.objFile);
    timeBeginPeriod(1);
    seq_.objFile.bTimerActive = 1;
    seq_.objFile.uTimerId = kSimulated;
  }
  void SimulatedPeriod() { MidiTimerProc(kSimulated, 0, reinterpret_cast<DWORD_PTR>(&seq_), 0, 0); }
  // The song's timer: still the simulated one until the file is read again.
  UINT Timer() {
    auto hold = HoldSong();
    return seq_.objFile.uTimerId;
  }
  static constexpr UINT kSimulated = 0xFFFF0000u;

  MIDIMESSAGES seq_{0};
  miditest::Sent sent_;
  MidiShortMsgFn saved_ = nullptr;
  std::filesystem::path dir_;
  std::vector<std::string> paths_;  // stable storage: the sequencer keeps the path
};

TEST(SequencerTiming, TicksPerPeriodFollowTempoDivisionAndPeriod) {
  struct Case {
    int32_t tempo;
    int16_t division;
    uint32_t period;
    double ticks;
  } cases[] = {{500000, 96, 1, 0.192}, {500000, 960, 1, 1.92}, {250000, 96, 1, 0.384},
               {500000, 96, 10, 1.92}, {1000000, 480, 2, 0.96}};
  for (const Case& c : cases) {
    MIDI_FILE file{};
    file.dwTempo = c.tempo;
    file.nDivision = c.division;
    file.uTimerPeriod = c.period;
    EXPECT_DOUBLE_EQ(TicksPerPeriod(&file), c.ticks) << c.tempo << " " << c.division << " " << c.period;
  }
}

TEST_F(SequencerTest, EventsDueInTheSamePeriodGoOutTrackByTrack) {
  // At division 960 a period is 1.92 ticks: tick 11 (track 0) and tick 10
  // (track 1) both fall due in the seventh period, track 0 first.
  const std::string path = Put("two.mid", Song(960, {Cat({On(11, 0x40), kEnd}), Cat({On(10, 0x41), kEnd})}));
  MIDI_FILE file{};
  ASSERT_EQ(ReadMidiFile(path.c_str(), &file), nullptr);
  file.uTimerPeriod = 1;
  RewindMidiFile(&file);
  for (int period = 1; period <= 6; ++period) {
    EXPECT_EQ(PlayPeriod(&file), 2);
    EXPECT_EQ(sent_.Count(), 0u) << "period " << period;
  }
  // With them the End of Track events at the same ticks: both tracks end.
  EXPECT_EQ(PlayPeriod(&file), 0);
  EXPECT_EQ(sent_.Messages(), (std::vector<DWORD>{NoteOn(0x40), NoteOn(0x41)}));
  FreeMidiFile(&file);
}

TEST_F(SequencerTest, ARewoundSongPlaysAgainAsItWasRead) {
  // Its first event is data bytes alone: no status, as read, also the second
  // time through, after a note on has set the track's running status.
  const std::string path = Put("data-first.mid", Song(96, {Cat({{0x00, 0x3C, 0x11}, On(0, 0x40), kEnd})}));
  MIDI_FILE file{};
  ASSERT_EQ(ReadMidiFile(path.c_str(), &file), nullptr);
  file.uTimerPeriod = 1;
  for (int pass = 0; pass < 2; ++pass) {
    RewindMidiFile(&file);
    EXPECT_EQ(PlayPeriod(&file), 0);
  }
  EXPECT_EQ(sent_.Messages(), (std::vector<DWORD>{0x113C00, NoteOn(0x40), 0x113C00, NoteOn(0x40)}));
  FreeMidiFile(&file);
}

TEST_F(SequencerTest, EachEventInTheFirstPeriodItIsDue) {
  // 0.192 ticks a period: an event at tick t goes out in period 1 + ceil(t / 0.192).
  const std::string path = Put("one.mid", Song(96, {Cat({On(0, 0x40), On(1, 0x41), On(2, 0x42), On(5, 0x43), kEnd})}));
  MIDI_FILE file{};
  ASSERT_EQ(ReadMidiFile(path.c_str(), &file), nullptr);
  file.uTimerPeriod = 1;
  RewindMidiFile(&file);
  std::vector<int> periodOf;
  for (int period = 1; period <= 60 && file.pTracks[0].bEnded == 0; ++period) {
    const size_t before = sent_.Count();
    PlayPeriod(&file);
    for (size_t i = before; i < sent_.Count(); ++i) periodOf.push_back(period);
  }
  EXPECT_EQ(periodOf, (std::vector<int>{1, 7, 17, 43}));
  FreeMidiFile(&file);
}

Bytes VarLen(uint32_t v) {
  Bytes out{uint8_t(v & 0x7F)};
  while (v >>= 7) out.insert(out.begin(), uint8_t(0x80 | (v & 0x7F)));
  return out;
}
Bytes OnAfter(uint32_t delta, int key) { return Cat({VarLen(delta), {0x90, uint8_t(key), 0x7F}}); }
Bytes TempoAfter(uint32_t delta, uint32_t tempo) {
  return Cat({VarLen(delta), {0xFF, 0x51, 0x03, uint8_t(tempo >> 16), uint8_t(tempo >> 8), uint8_t(tempo)}});
}

TEST_F(SequencerTest, PeriodsCalledQuietSendNothingAndTheNextEventEndsThem) {
  // Short and long rests, two tracks apart, a tempo change, at two divisions.
  for (int division : {96, 960}) {
    const std::string path =
        Put("quiet" + std::to_string(division) + ".mid",
            Song(division, {Cat({OnAfter(0, 0x40), OnAfter(1, 0x41), OnAfter(7, 0x42), TempoAfter(50, 350000),
                                 OnAfter(333, 0x43), OnAfter(2000, 0x44), kEnd}),
                            Cat({OnAfter(5, 0x50), OnAfter(96, 0x51), OnAfter(1234, 0x52), kEnd})}));
    MIDI_FILE file{};
    ASSERT_EQ(ReadMidiFile(path.c_str(), &file), nullptr);
    file.uTimerPeriod = 1;
    RewindMidiFile(&file);
    // The periods in which some track moved on to a new event (a send, or
    // the tempo change, which sends nothing), and the hint after each period.
    std::vector<int> eventIn;
    std::vector<uint32_t> quiet(1, 0);
    for (int period = 1; period <= 100000; ++period) {
      std::vector<BYTE*> cursors;
      for (int t = 0; t < file.nTracks; ++t) cursors.push_back(file.pTracks[t].pCursor);
      const int live = PlayPeriod(&file);
      for (int t = 0; t < file.nTracks; ++t)
        if (file.pTracks[t].pCursor != cursors[size_t(t)]) {
          eventIn.push_back(period);
          break;
        }
      if (live == 0) break;
      quiet.push_back(QuietPeriods(&file));
    }
    ASSERT_EQ(sent_.Count(), 8u) << division;
    size_t next = 0;
    uint32_t longest = 0;
    for (size_t p = 1; p < quiet.size(); ++p) {
      while (next < eventIn.size() && eventIn[next] <= int(p)) ++next;
      ASSERT_LT(next, eventIn.size());
      // Quiet means quiet: the next event comes after every period called so.
      ASSERT_GT(eventIn[next], int(p + quiet[p])) << division << ": period " << p;
      // And the hint reaches to within two periods of it.
      EXPECT_GE(int(p + quiet[p]), eventIn[next] - 3) << division << ": period " << p;
      longest = std::max(longest, quiet[p]);
    }
    EXPECT_GT(longest, 300u) << division;
    FreeMidiFile(&file);
    sent_.Clear();
  }
}

TEST_F(SequencerTest, AFailedLoadLeavesThePlayingSongPlaying) {
  const std::string good = Put("good.mid", Song(96, {Cat({On(0, 0x40), On(10, 0x41), On(10, 0x42), kEnd})}));
  const std::string bad = Put("bad.mid", {'M', 'T', 'h', 'd', 0, 0});
  std::filesystem::current_path(dir_);
  bLogEnabled = 1;
  seq_.LoadMidiFile(good.c_str());
  ASSERT_TRUE(sent_.WaitFor([](auto& m) { return m.size() >= 1; }));
  UINT timer;
  {
    auto hold = HoldSong();
    timer = seq_.objFile.uTimerId;
  }
  seq_.LoadMidiFile(bad.c_str());
  {
    auto hold = HoldSong();
    EXPECT_EQ(seq_.objFile.uTimerId, timer);
    EXPECT_EQ(seq_.objFile.bTimerActive, 1);
    EXPECT_STREQ(seq_.pszMidiPath, good.c_str());
  }
  const size_t before = sent_.Count();
  EXPECT_TRUE(sent_.WaitFor([&](auto& m) { return m.size() >= before + 2; }));
  bLogEnabled = 0;
  std::ifstream log(dir_ / "log.txt");
  const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("LoadMidiFile reports: Error encountered when reading the MIDI file header.\n"),
            std::string::npos)
      << text;
}

// Whether `m` begins with one or more plays of the two notes a, b; the
// number of messages they take, or 0.
size_t Plays(const std::vector<DWORD>& m, DWORD a, DWORD b) {
  size_t n = 0;
  while (n + 1 < m.size() && m[n] == a && m[n + 1] == b) n += 2;
  return n;
}

TEST_F(SequencerTest, TheEndOfTheSongReadsTheFileAgainAndPlaysItFromTheStart) {
  const std::string path = Put("song.mid", Song(96, {Cat({On(0, 0x40), On(20, 0x41), kEnd})}));
  seq_.LoadMidiFile(path.c_str());
  ASSERT_TRUE(sent_.WaitFor([](auto& m) { return m.size() >= 1; }));
  // What plays after the next end is what the file holds then.
  Put("song.mid", Song(96, {Cat({On(0, 0x50), On(20, 0x51), kEnd})}));
  ASSERT_TRUE(sent_.WaitFor([](auto& m) {
    const size_t first = Plays(m, NoteOn(0x40), NoteOn(0x41));
    return first > 0 && m.size() >= first + 4;
  }));
  const std::vector<DWORD> m = sent_.Messages();
  const size_t first = Plays(m, NoteOn(0x40), NoteOn(0x41));
  EXPECT_EQ(std::vector<DWORD>(m.begin() + long(first), m.begin() + long(first) + 4),
            (std::vector<DWORD>{NoteOn(0x50), NoteOn(0x51), NoteOn(0x50), NoteOn(0x51)}));
}

TEST_F(SequencerTest, AFailedRestartStopsTheMusicUntilTheNextLoad) {
  const std::string path = Put("song.mid", Song(96, {Cat({On(0, 0x40), On(20, 0x41), kEnd})}));
  seq_.LoadMidiFile(path.c_str());
  ASSERT_TRUE(sent_.WaitFor([](auto& m) { return m.size() >= 1; }));
  Put("song.mid", {'R', 'I', 'F', 'F'});
  ASSERT_TRUE(WaitStopped());
  // The timer is gone: the song stopped at an end, and nothing follows.
  const std::vector<DWORD> stopped = sent_.Messages();
  EXPECT_GT(Plays(stopped, NoteOn(0x40), NoteOn(0x41)), 0u);
  EXPECT_EQ(Plays(stopped, NoteOn(0x40), NoteOn(0x41)), stopped.size());

  Put("song.mid", Song(96, {Cat({On(0, 0x42), On(20, 0x43), kEnd})}));
  seq_.LoadMidiFile(path.c_str());
  const size_t n = stopped.size();
  EXPECT_TRUE(sent_.WaitFor([n](auto& m) { return m.size() >= n + 2 && m[n] == NoteOn(0x42) && m[n + 1] == NoteOn(0x43); }));
}

TEST_F(SequencerTest, SongsThatTakeNoTimePlayOnceAndAreNotReadAgain) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<DWORD> sent;
  } cases[] = {
      {"no tracks", miditest::Header(1, 0, 96), {}},
      {"one empty track", Song(96, {kEnd}), {}},
      {"only tick 0", Song(96, {Cat({On(0, 0x40), On(0, 0x41), kEnd}), Cat({On(0, 0x42), kEnd})}),
       {NoteOn(0x40), NoteOn(0x41), NoteOn(0x42)}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Put("case" + std::to_string(n++) + ".mid", c.bytes);
    seq_.LoadMidiFile(path.c_str());
    ASSERT_TRUE(WaitStopped());
    // The timer is gone: nothing more can be read or sent.
    EXPECT_EQ(sent_.Messages(), c.sent);
    seq_.CloseDevice();
    sent_.Clear();
  }
}

TEST_F(SequencerTest, DamagedSongsAreRefusedAndNothingIsSent) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      // No tick has a length: the first instant would sound and never end.
      {"division 0", Song(0, {Cat({On(0, 0x40), {0x0A, 0x80, 0x40, 0x00}, kEnd})})},
      // Every period would be worth endless ticks: the whole song at once,
      // and again at every period once the normal tempo is in force.
      {"tempo 0, then a normal one",
       Song(96, {Cat({Tempo(0, 0), On(0, 0x40), Tempo(96, 500000), On(0, 0x41), On(96, 0x42), kEnd})})},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seq_.LoadMidiFile(Put("damaged" + std::to_string(n++) + ".mid", c.bytes).c_str());
    {
      auto hold = HoldSong();
      EXPECT_EQ(seq_.objFile.pTracks, nullptr);
      EXPECT_EQ(seq_.objFile.bTimerActive, 0) << "no timer: nothing can be sent";
      EXPECT_EQ(sent_.Count(), 0u);
    }
    seq_.CloseDevice();
    sent_.Clear();
  }
}

TEST_F(SequencerTest, ASongShorterThanASecondIsReadAgainOnlyOnceASecondHasPassed) {
  Bytes instant;  // many notes at one instant, then a single tick
  for (int i = 0; i < 2000; ++i) {
    const Bytes note = On(0, 0x40 + i % 2);
    instant.insert(instant.end(), note.begin(), note.end());
  }
  instant.insert(instant.end(), {0x01, 0xFF, 0x2F, 0x00});
  struct Case {
    const char* name;
    Bytes bytes;
    size_t notes;
  } cases[] = {
      {"a tempo of 1 us a quarter", Song(96, {Cat({Tempo(0, 1), On(0, 0x40), On(96, 0x41), kEnd})}), 2},
      {"notes at tick 0, then one tick", Song(96, {instant}), 2000},
      {"a tenth of a second", Song(96, {Cat({On(0, 0x40), On(19, 0x41), kEnd})}), 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Put("short" + std::to_string(n++) + ".mid", c.bytes);
    StartSimulated(path);
    for (int ms = 1; ms < 1000; ++ms) SimulatedPeriod();
    EXPECT_EQ(Timer(), kSimulated) << "read again within its first second";
    EXPECT_EQ(sent_.Count(), c.notes) << "played more than once";
    SimulatedPeriod();
    EXPECT_NE(Timer(), kSimulated) << "not read again when its second was over";
    seq_.CloseDevice();
    sent_.Clear();
  }
}

}  // namespace
