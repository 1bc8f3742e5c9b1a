// The song as it is delivered beside the program: the program's own reader
// takes it, and read event by event it is a song that can be played round and
// round: long enough, every note let go, nothing sounding when it starts again.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "music/midi_file.h"
#include "music/midi_track.h"

namespace {

// Reads the delivered song twice, once through the program's reader and once through the byte
// parser here, so the two can be checked against each other. For each test the fixture loads the
// file, parses every track into events with absolute ticks, and merges them into one time-ordered
// list beside the tracks' end ticks. The tests walk that list in order, carrying state such as
// tempo, programs set or keys held from one event to the next, so they depend on the merge being
// sorted.
struct Event {
  int64_t tick;
  int track;
  uint8_t status;  // channel status, or 0xFF for a meta event
  uint8_t a, b;    // data bytes; a meta event's type in `a`
  std::vector<uint8_t> data;  // a meta event's data
};

// Reads a track's events independently of the program's player: running
// status, meta and SysEx events, up to End of Track.
std::vector<Event> Events(const MIDI_TRACK& t, int index, int64_t* endTick) {
  std::vector<Event> out;
  const uint8_t* p = t.pData;
  const uint8_t* end = t.pData + t.dwLength;
  // Seven bits per byte, high bit set while more follow: 0x81 0x48 gives (1 << 7) | 0x48 = 200. It
  // advances the shared p, so each call must come exactly where a length or delta time stands.
  auto varLen = [&]() {
    uint32_t v = 0;
    while (p < end) {
      const uint8_t c = *p++;
      v = (v << 7) | (c & 0x7F);
      if (!(c & 0x80)) break;
    }
    return v;
  };
  int64_t tick = 0;
  uint8_t running = 0;
  while (p < end) {
    tick += varLen();
    const uint8_t first = *p;
    if (first == 0xFF) {
      ++p;
      const uint8_t type = *p++;
      const uint32_t n = varLen();
      Event e{tick, index, 0xFF, type, 0, std::vector<uint8_t>(p, p + n)};
      p += n;
      // End of Track is not stored as an event; its own delta is already in tick, so a rest after
      // the last note counts towards the track's length.
      if (type == 0x2F) {
        *endTick = tick;
        return out;
      }
      out.push_back(e);
    } else if (first == 0xF0 || first == 0xF7) {
      ++p;
      // The right side is evaluated first, so p already stands past the length bytes when the skip
      // is added.
      p += varLen();
    } else {
      // A byte below 0x80 is already data: it stays unread and the previous status applies. After
      // 90 3C 40, the bytes 3E 40 following a delta are another note-on.
      if (first & 0x80) running = *p++;
      const uint8_t a = *p++;
      // Program change and channel pressure carry one data byte; reading a second would swallow
      // the next delta time.
      const bool one = (running & 0xF0) == 0xC0 || (running & 0xF0) == 0xD0;
      const uint8_t b = one ? 0 : *p++;
      out.push_back({tick, index, running, a, b, {}});
    }
  }
  ADD_FAILURE() << "track " << index << " has no End of Track";
  return out;
}

class Song : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = std::string(HB_BINARY_DIR) + "/data/hueberry.mid";
    const char* message = ReadMidiFile(path.c_str(), &file_);
    // A null message means success. A failure here skips the test body, but TearDown still runs,
    // on the file_ that began zeroed.
    ASSERT_EQ(message, nullptr) << path << ": " << message;
    for (int i = 0; i < file_.nTracks; ++i) {
      int64_t end = -1;
      std::vector<Event> e = Events(file_.pTracks[i], i, &end);
      events_.insert(events_.end(), e.begin(), e.end());
      ends_.push_back(end);
    }
    // Stable, so events on the same tick keep track order and, within a track, file order: a
    // note-off written before a note-on of the same key stays before it.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) { return x.tick < y.tick; });
  }
  void TearDown() override { FreeMidiFile(&file_); }

  MIDI_FILE file_{};
  std::vector<Event> events_;  // every track's, in time order
  std::vector<int64_t> ends_;  // each track's End of Track tick
};

TEST_F(Song, IsAFormatOneSongOfATempoTrackAndSeveralInstruments) {
  EXPECT_EQ(file_.wFormat, 1);
  EXPECT_GT(file_.nDivision, 0);
  ASSERT_GE(file_.nTracks, 5) << "a tempo track, melody, accompaniment, bass and percussion";
  std::map<int, int> notesByChannel;
  bool tempo = false;
  for (const Event& e : events_) {
    if ((e.status & 0xF0) == 0x90 && e.b > 0) ++notesByChannel[e.status & 0x0F];
    if (e.status == 0xFF && e.a == 0x51) {
      EXPECT_EQ(e.track, 0) << "the tempo lives in the first track";
      tempo = true;
    }
  }
  for (const Event& e : events_) {
    if (e.track == 0) {
      EXPECT_EQ(e.status, 0xFF) << "the tempo track carries no notes";
    }
  }
  EXPECT_TRUE(tempo);
  EXPECT_GT(notesByChannel[9], 0) << "percussion on channel 10";
  EXPECT_GE(notesByChannel.size(), 4u) << "percussion and at least three pitched instruments";
}

TEST_F(Song, EveryPlayingChannelHasItsProgramAtTheStart) {
  std::map<int, bool> programmed;
  for (const Event& e : events_) {
    const int channel = e.status & 0x0F;
    if ((e.status & 0xF0) == 0xC0) {
      EXPECT_EQ(e.tick, 0) << "program change on channel " << channel + 1;
      programmed[channel] = true;
    }
    if ((e.status & 0xF0) == 0x90 && e.b > 0) {
      EXPECT_TRUE(programmed[channel]) << "channel " << channel + 1 << " plays before its program is set";
    }
  }
}

TEST_F(Song, LastsAtLeastAMinuteByItsTempoMap) {
  double seconds = 0, usPerQuarter = 500000;  // the standard's default until a tempo is set
  int64_t at = 0;
  const int64_t end = *std::max_element(ends_.begin(), ends_.end());
  for (const Event& e : events_) {
    if (e.status != 0xFF || e.a != 0x51) continue;
    ASSERT_EQ(e.data.size(), 3u);
    // The stretch just passed is charged at the old tempo before the new one replaces it: 960
    // ticks at 480 per quarter and 500000 us make 1 second.
    seconds += double(e.tick - at) * usPerQuarter / file_.nDivision / 1e6;
    at = e.tick;
    // Three bytes, highest first: 07 A1 20 is 500000.
    usPerQuarter = double(e.data[0] << 16 | e.data[1] << 8 | e.data[2]);
  }
  seconds += double(end - at) * usPerQuarter / file_.nDivision / 1e6;
  EXPECT_GE(seconds, 60.0);
  EXPECT_LE(seconds, 120.0) << "a background song, not a concert";
}

TEST_F(Song, EveryTrackEndsTogetherAtTheEndOfAFullBar) {
  int beats = 4, unit = 4;
  // The last time signature wins, and its second byte is a power of two: 6/8 is stored as 6 and 3.
  // At 480 ticks per quarter that makes a bar of 480 * 4 * 6 / 8 = 1440 ticks.
  for (const Event& e : events_)
    if (e.status == 0xFF && e.a == 0x58 && e.data.size() >= 2) beats = e.data[0], unit = 1 << e.data[1];
  const int64_t bar = int64_t(file_.nDivision) * 4 * beats / unit;
  for (size_t i = 0; i < ends_.size(); ++i) {
    EXPECT_EQ(ends_[i], ends_[0]) << "track " << i << " ends on its own, so the tracks would drift apart on repeat";
    EXPECT_EQ(ends_[i] % bar, 0) << "track " << i << " ends inside a bar";
    EXPECT_EQ(ends_[i], file_.pTracks[i].lTotalTicks) << "the scanner's count of track " << i;
  }
}

TEST_F(Song, EveryNoteThatStartsEndsAndNothingSoundsAtTheEnd) {
  std::map<std::pair<int, int>, int> sounding;  // (channel, key) -> notes on
  int notes = 0;
  for (const Event& e : events_) {
    const int kind = e.status & 0xF0;
    const auto key = std::make_pair(e.status & 0x0F, int(e.a));
    if (kind == 0x90 && e.b > 0) {
      EXPECT_EQ(sounding[key], 0) << "key " << key.second << " on channel " << key.first + 1
                                  << " struck again while it sounds, at tick " << e.tick;
      ++sounding[key];
      ++notes;
    } else if (kind == 0x80 || kind == 0x90) {  // note-on with velocity 0 counts as off
      EXPECT_GT(sounding[key], 0) << "a note off with no note on, key " << key.second << " at tick " << e.tick;
      // The count never drops below zero, so one stray note-off is reported once and does not
      // upset the check on the next note-on.
      if (sounding[key] > 0) --sounding[key];
    }
  }
  EXPECT_GT(notes, 200) << "a song of more than a handful of notes";
  for (const auto& [key, count] : sounding)
    EXPECT_EQ(count, 0) << "key " << key.second << " on channel " << key.first + 1 << " still sounds at the end";
}

}  // namespace
