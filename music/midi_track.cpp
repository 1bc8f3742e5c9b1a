#include "music/midi_track.h"

#include "music/midi_messages.h"

#include <cstdint>
#include <cstdio>

namespace {

char g_szTrackError[128];

// Where a Set Tempo event, its length at `cur`, ends when the three bytes
// after its length, read as a length of any size and whatever it says, are
// a tempo of 0, or none: with a tempo of 0 every period would be worth
// endless ticks and the whole song would go out at once. (The player, which
// steps as the scan does, takes no tempo of 0 either.)
const BYTE* ZeroTempoEnd(const BYTE* cur, const BYTE* end) {
  while (cur < end && (*cur & 0x80)) ++cur;
  if (cur >= end) return nullptr;
  ++cur;
  if (end - cur < 3 || cur[0] != 0 || cur[1] != 0 || cur[2] != 0) return nullptr;
  return cur + 3;
}

}  // namespace

MidiShortMsgFn g_pfnMidiOutShortMsg = SendShortMsg;

int ReadTrackByte(const BYTE** cursor, const BYTE* end) {
  if (*cursor >= end) return -1;
  return *(*cursor)++;
}

int32_t ReadTrackVarLen(const BYTE** cursor, const BYTE* end) {
  int32_t value = 0;
  for (bool further = false;; further = true) {
    int b = ReadTrackByte(cursor, end);
    if (b < 0) return -1;
    if (further && value > 0x7FFFFF) return -1;
    value = (value << 7) | (b & 0x7F);
    if (b < 0x80) return value;
  }
}

const char* CheckTrack(MIDI_FILE*, MIDI_TRACK* track, int index) {
  const BYTE* start = track->pData;
  const BYTE* end = start + track->dwLength;
  const BYTE* cur = start;
  int status = 0;
  int64_t total = 0;
  track->lTotalTicks = 0;

  auto fail = [&](const char* what) {
    std::snprintf(g_szTrackError, sizeof g_szTrackError, "Track %i Offset %i%s", index,
                  static_cast<int>(cur - start), what);
    return g_szTrackError;
  };
  // Steps over `count` bytes, or stops at the end of the data.
  auto skip = [&](int64_t count) {
    if (count > end - cur) {
      cur = end;
      return false;
    }
    cur += count;
    return true;
  };

  for (;;) {
    int32_t delta = ReadTrackVarLen(&cur, end);
    if (delta < 0) return fail(": Delta-time problem.");
    total += delta;
    if (total > INT32_MAX) return fail(": Total ticks can't fit in integer.");
    track->lTotalTicks = static_cast<int32_t>(total);

    int first = ReadTrackByte(&cur, end);
    if (first < 0) return fail(": First byte problem.");
    if (first == 0xFF) {
      int type = ReadTrackByte(&cur, end);
      if (type < 0) return fail(": Second byte problem on meta-event.");
      if (type == 0x2F) return nullptr;
      if (type <= 0x06 || type == 0x7F) {
        int32_t length = ReadTrackVarLen(&cur, end);
        if (length < 0) return fail(": Variable-length problem on meta-event.");
        if (!skip(length)) return fail(": Variable-length data on meta-event.");
      } else {
        if (const BYTE* zero = type == 0x51 ? ZeroTempoEnd(cur, end) : nullptr) {
          cur = zero;
          return fail(": Set Tempo of zero.");
        }
        int length = ReadTrackByte(&cur, end);
        if (length < 0) return fail(": Length problem on meta-event.");
        if (!skip(length)) return fail(": Data problem on meta-event.");
      }
      continue;
    }
    if (first == 0xF0 || first == 0xF7) {
      int32_t length = ReadTrackVarLen(&cur, end);
      if (length < 0) return fail(": Variable-length problem on SysEx message.");
      if (!skip(length)) return fail(" Variable-Length data on SysEx message.");
      continue;
    }
    if (first > 0xF0) return fail(": Incorrect first byte.");
    if (first >= 0x80) {
      status = first;
      int data = ReadTrackByte(&cur, end);
      if (data < 0 || data >= 0x80) return fail(": Message first data byte problem.");
    }
    int kind = status & 0xF0;
    if (kind != 0xC0 && kind != 0xD0) {
      int data = ReadTrackByte(&cur, end);
      if (data < 0 || data >= 0x80) return fail(": Message second data byte problem.");
    }
  }
}

BYTE GetByte(BYTE** cursor) { return *(*cursor)++; }

uint32_t GetVarLen(BYTE** cursor) {
  uint32_t value = 0;
  BYTE b;
  do {
    b = GetByte(cursor);
    value = (value << 7) | (b & 0x7F);
  } while (b & 0x80);
  return value;
}

uint32_t GetTempo(BYTE** cursor) {
  uint32_t value = static_cast<uint32_t>(GetByte(cursor)) << 16;
  value |= static_cast<uint32_t>(GetByte(cursor)) << 8;
  return value | GetByte(cursor);
}

namespace {

// The player's reads, held to the track's data. The player steps over each
// event exactly as the scan did, so that it plays the events the scan proved
// and never a message made of bytes inside another event; a scanned track
// then only walks past its end where its data stops right after the End of
// Track type, and the player ends the track at the end of its data.
struct BoundedCursor {
  BYTE*& cur;
  BYTE* end;
  bool out = false;

  BYTE Byte() {
    if (cur >= end) {
      out = true;
      return 0;
    }
    return GetByte(&cur);
  }
  uint32_t VarLen() {
    uint32_t value = 0;
    BYTE b;
    do {
      b = Byte();
      value = (value << 7) | (b & 0x7F);
    } while ((b & 0x80) && !out);
    return value;
  }
  void Skip(uint32_t count) {
    if (count > static_cast<uint64_t>(end - cur)) {
      cur = end;
      out = true;
    } else {
      cur += count;
    }
  }
};

}  // namespace

int32_t PlayNextEvent(MIDI_FILE* file, int index) {
  MIDI_TRACK* track = &file->pTracks[index];
  BoundedCursor in{track->pCursor, track->pData + track->dwLength};

  BYTE first = in.Byte();
  if (!in.out) {
    if (first == 0xFF) {
      BYTE type = in.Byte();
      // The length as the scan read it: a variable-length quantity for the
      // text types, the sequencer-specific type and End of Track, one byte
      // for every other type, even one of 0x80 or more.
      const bool varLen = type <= 0x06 || type == 0x7F || type == 0x2F;
      const uint32_t length = varLen ? in.VarLen() : in.Byte();
      if (in.out) {
      } else if (type == 0x2F) {
        track->bEnded = TRUE;
      } else if (type == 0x51 && length >= 3 && in.end - in.cur >= 3) {
        // The tempo is the first three bytes, whatever the length; the rest
        // is stepped over as the scan did. A shorter Set Tempo sets none.
        // The scan refuses a tempo of 0; none is taken here either.
        const uint32_t tempo = GetTempo(&in.cur);
        if (tempo != 0) file->dwTempo = static_cast<int32_t>(tempo);
        in.Skip(length - 3);
      } else {
        in.Skip(length);
      }
    } else if (first >= 0xF0) {
      in.Skip(in.VarLen());
    } else {
      BYTE data1 = first;
      if (first >= 0x80) {
        track->bRunningStatus = first;
        data1 = in.Byte();
      }
      BYTE data2 = 0;
      int kind = track->bRunningStatus & 0xF0;
      if (kind != 0xC0 && kind != 0xD0) data2 = in.Byte();
      if (!in.out) {
        DWORD message = track->bRunningStatus | (static_cast<DWORD>(data1) << 8) |
                        (static_cast<DWORD>(data2) << 16);
        g_pfnMidiOutShortMsg(file->hMidiOut, message);
      }
    }
  }
  // The sequencer reads the next delta-time without bounds, so a track whose
  // data holds no complete one after this event ends here.
  if (!in.out && !track->bEnded) {
    const BYTE* next = in.cur;
    while (next < in.end && (*next & 0x80)) ++next;
    if (next >= in.end) in.out = true;
  }
  if (in.out) {
    track->pCursor = in.end;
    track->bEnded = TRUE;
  }
  return track->bEnded;
}
