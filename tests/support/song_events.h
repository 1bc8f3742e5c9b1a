// A Standard MIDI File's channel messages with their ticks, and the song's
// tempo map, worked out apart from the player: the benchmarks that set the
// player's or the synthesizer's output against the song use them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "music/midi_file.h"

namespace hb::testing {

struct SongEvent {
  int64_t tick;
  int track;
  uint32_t message;  // status, data 1, data 2 from the low byte up
};

inline uint32_t SongVarLen(const BYTE*& p) {
  uint32_t v = 0;
  BYTE b;
  do {
    b = *p++;
    v = (v << 7) | (b & 0x7F);
  } while (b & 0x80);
  return v;
}

// Every channel message of the song with its tick, track by track, and the
// tempo map (tick to microseconds a quarter note).
inline void WalkSong(const MIDI_FILE& file, std::vector<SongEvent>* events, std::map<int64_t, uint32_t>* tempi) {
  for (int t = 0; t < file.nTracks; ++t) {
    const BYTE* p = file.pTracks[t].pData;
    const BYTE* end = p + file.pTracks[t].dwLength;
    int64_t tick = 0;
    BYTE status = 0;
    while (p < end) {
      tick += SongVarLen(p);
      BYTE b = *p++;
      if (b == 0xFF) {
        const BYTE type = *p++;
        const uint32_t len = SongVarLen(p);
        if (type == 0x2F) break;
        if (type == 0x51) (*tempi)[tick] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        p += len;
      } else if (b >= 0xF0) {
        p += SongVarLen(p);
      } else {
        BYTE d1 = b;
        if (b & 0x80) {
          status = b;
          d1 = *p++;
        }
        BYTE d2 = 0;
        if ((status & 0xF0) != 0xC0 && (status & 0xF0) != 0xD0) d2 = *p++;
        events->push_back({tick, t, uint32_t(status) | uint32_t(d1) << 8 | uint32_t(d2) << 16});
      }
    }
  }
}

// Microseconds from the song's start to `tick`.
inline double TickToUs(int64_t tick, int division, const std::map<int64_t, uint32_t>& tempi) {
  double us = 0;
  int64_t at = 0;
  uint32_t tempo = 500000;
  for (const auto& [t, v] : tempi) {
    if (t >= tick) break;
    us += double(t - at) * tempo / division;
    at = t;
    tempo = v;
  }
  return us + double(tick - at) * tempo / division;
}

}  // namespace hb::testing
