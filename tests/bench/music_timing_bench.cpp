// The sequencer on the real multimedia timer, without a synthesizer: how far
// after its due time each event of a song goes out, and what the sequencer's
// thread costs per second of music. Due times are worked out here from the
// song's ticks and tempo map, apart from the player, to the microsecond.
//
// usage: bench_music_timing SONG [SECONDS]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "music/midi_messages.h"
#include "music/midi_track.h"
#include "tests/support/song_events.h"

namespace {

using hb::testing::SongEvent;
using hb::testing::TickToUs;
using Clock = std::chrono::steady_clock;

std::mutex g_mutex;
std::vector<std::pair<DWORD, Clock::time_point>> g_sent;

MMRESULT Record(HMIDIOUT, DWORD message) {
  const auto now = Clock::now();
  std::lock_guard<std::mutex> hold(g_mutex);
  g_sent.emplace_back(message, now);
  return MMSYSERR_NOERROR;
}

double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SONG [SECONDS]\n", argv[0]);
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 10;
  MIDI_FILE song{};
  if (const char* problem = ReadMidiFile(argv[1], &song)) {
    std::fprintf(stderr, "%s\n", problem);
    return 1;
  }
  std::vector<SongEvent> due;
  std::map<int64_t, uint32_t> tempi;
  hb::testing::WalkSong(song, &due, &tempi);
  // The player's order: period by period (the first period plays tick 0), and
  // within one period track by track, each track's events in its own order.
  auto period = [&](const SongEvent& d) {
    return int64_t(std::ceil(TickToUs(d.tick, song.nDivision, tempi) / 1000.0 - 1e-6));
  };
  std::stable_sort(due.begin(), due.end(), [&](const SongEvent& a, const SongEvent& b) {
    const int64_t pa = period(a), pb = period(b);
    return pa != pb ? pa < pb : a.track < b.track;
  });

  g_pfnMidiOutShortMsg = Record;
  MIDIMESSAGES seq(0);
  const double cpu0 = CpuMs();
  seq.LoadMidiFile(argv[1]);
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double cpu = CpuMs() - cpu0;
  seq.CloseDevice();

  // Lateness of each event after the moment it is due: its tick's time after
  // the first period (1 ms after the timer is set), which plays tick 0.
  std::vector<double> late;
  std::lock_guard<std::mutex> hold(g_mutex);
  // Each event sent is paired with the same message due nearest in the list:
  // the countdown's float arithmetic may move an event that falls on a period's
  // edge to the next period, past another track's event, and that is not out
  // of order. Out of order is an event sent before an earlier one of its track.
  size_t matched = 0, wrong = 0, unmatched = 0;
  std::vector<bool> used(due.size());
  std::map<int, size_t> lastOfTrack;
  for (size_t i = 0; i < g_sent.size(); ++i) {
    const size_t from = i > 32 ? i - 32 : 0, to = std::min(due.size(), i + 33);
    size_t j = from;
    while (j < to && (used[j] || due[j].message != g_sent[i].first)) ++j;
    // Past the song's last event (a song that ended and began again) the
    // window is empty: from is beyond to.
    if (j >= to) {
      ++unmatched;
      continue;
    }
    const double dueUs = 1000.0 * seq.objFile.uTimerPeriod + TickToUs(due[j].tick, song.nDivision, tempi);
    if (dueUs > seconds * 1e6) break;
    used[j] = true;
    auto last = lastOfTrack.find(due[j].track);
    if (last != lastOfTrack.end() && last->second > j) ++wrong;
    lastOfTrack[due[j].track] = j;
    const double sentUs = std::chrono::duration<double, std::micro>(g_sent[i].second - start).count();
    late.push_back((sentUs - dueUs) / 1000.0);
    ++matched;
  }
  std::sort(late.begin(), late.end());
  auto at = [&](double q) { return late.empty() ? 0.0 : late[size_t(q * double(late.size() - 1))]; };
  std::printf("sequencer: %zu events in %.1f s of music, %zu out of their track's order, %zu not in the song\n",
              matched, seconds, wrong, unmatched);
  std::printf("sequencer: send time after due time, ms: min %.3f  median %.3f  p99 %.3f  max %.3f  (period %u ms)\n",
              at(0), at(0.5), at(0.99), at(1), seq.objFile.uTimerPeriod ? seq.objFile.uTimerPeriod : 1u);
  std::printf("sequencer: CPU %.2f ms per second of music (%.2f%% of a core)\n", cpu / seconds, cpu / seconds / 10);

  // The same timer with nothing to do: what the periods themselves cost.
  const double idle0 = CpuMs();
  timeBeginPeriod(1);
  const UINT timer = timeSetEvent(1, 0, [](UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}, 0, TIME_PERIODIC);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  timeKillEvent(timer);
  timeEndPeriod(1);
  const double idle = CpuMs() - idle0;
  std::printf("empty 1 ms timer: CPU %.2f ms per second (%.2f%% of a core)\n", idle / seconds, idle / seconds / 10);
  FreeMidiFile(&song);
  return 0;
}
