// The MIDI reader, its scanner and the player over the whole song. Whatever
// the bytes, the reader takes the song or refuses it with a message and no
// tracks; a song it takes plays to its end, track by track and all tracks
// together, sending exactly the channel messages its events hold, in order,
// and nothing read from anywhere else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "music/midi_file.h"
#include "music/midi_messages.h"
#include "music/midi_track.h"

namespace {

std::vector<DWORD> Sent;

MMRESULT Record(HMIDIOUT, DWORD message) {
  Sent.push_back(message);
  return MMSYSERR_NOERROR;
}

// The channel messages a track holds, up to its End of Track, read by the
// grammar its scan proves (a one-byte length on the meta types other than
// 0x00-0x06 and 0x7F; running status 0 before the first status byte), on
// bounded reads of its own. False when the grammar does not hold.
bool MessagesOf(const BYTE* p, const BYTE* end, std::vector<DWORD>* out) {
  auto byte = [&](int* v) {
    if (p >= end) return false;
    *v = *p++;
    return true;
  };
  auto varLen = [&](uint32_t* v) {
    *v = 0;
    for (int b;;) {
      if (!byte(&b)) return false;
      *v = (*v << 7) | uint32_t(b & 0x7F);
      if (b < 0x80) return true;
    }
  };
  auto skip = [&](uint32_t n) {
    if (n > uint32_t(end - p)) return false;
    p += n;
    return true;
  };
  int status = 0;
  for (;;) {
    uint32_t delta, length;
    int first, type, d1, d2 = 0;
    if (!varLen(&delta) || !byte(&first)) return false;
    if (first == 0xFF) {
      if (!byte(&type)) return false;
      if (type == 0x2F) return true;
      if (type <= 0x06 || type == 0x7F) {
        if (!varLen(&length)) return false;
      } else {
        int one;
        if (!byte(&one)) return false;
        length = uint32_t(one);
      }
      if (!skip(length)) return false;
    } else if (first == 0xF0 || first == 0xF7) {
      if (!varLen(&length) || !skip(length)) return false;
    } else if (first > 0xF0) {
      return false;
    } else {
      if (first >= 0x80) {
        status = first;
        if (!byte(&d1)) return false;
      } else {
        d1 = first;
      }
      if ((status & 0xF0) != 0xC0 && (status & 0xF0) != 0xD0 && !byte(&d2)) return false;
      out->push_back(DWORD(status) | DWORD(d1) << 8 | DWORD(d2) << 16);
    }
  }
}

// Plays the song as the sequencer's timer would, period after period, on a
// clock fast enough that the longest song ends in a few thousand periods.
// False when it has not ended by the time every track's last event was due.
bool PlayToTheEnd(MIDI_FILE* song) {
  RewindMidiFile(song);
  song->uTimerPeriod = UINT32_MAX;
  // The slowest tempo a song can set still makes each period this many ticks.
  const double fewestTicks = 1000.0 * double(song->uTimerPeriod) * song->nDivision / double(0xFFFFFF);
  int32_t longest = 0;
  for (int i = 0; i < song->nTracks; ++i) longest = std::max(longest, song->pTracks[i].lTotalTicks);
  const int64_t periods = int64_t(double(longest) / fewestTicks) + 3;
  for (int64_t n = 0; n < periods; ++n)
    if (PlayPeriod(song) == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzz::WorkFile("input.mid");
  fuzz::WriteBytes(path, data, size);
  MIDI_FILE song{};
  if (ReadMidiFile(path.c_str(), &song) != nullptr) {
    FUZZ_CHECK(song.pTracks == nullptr);
    return 0;
  }
  FUZZ_CHECK(song.nTracks >= 0 && song.nDivision > 0 && song.pTracks != nullptr);
  g_pfnMidiOutShortMsg = Record;

  // Each track alone, in its own order.
  std::vector<DWORD> all;
  for (int i = 0; i < song.nTracks; ++i) {
    MIDI_TRACK& track = song.pTracks[i];
    std::vector<DWORD> held;
    FUZZ_CHECK(MessagesOf(track.pData, track.pData + track.dwLength, &held));
    MIDI_FILE alone = song;
    alone.nTracks = 1;
    alone.pTracks = &track;
    Sent.clear();
    FUZZ_CHECK(PlayToTheEnd(&alone));
    FUZZ_CHECK(Sent == held);
    all.insert(all.end(), held.begin(), held.end());
  }

  // The whole song: every track ends, and what was sent is what they hold.
  Sent.clear();
  FUZZ_CHECK(PlayToTheEnd(&song));
  for (int i = 0; i < song.nTracks; ++i) FUZZ_CHECK(song.pTracks[i].bEnded);
  std::sort(all.begin(), all.end());
  std::sort(Sent.begin(), Sent.end());
  FUZZ_CHECK(Sent == all);
  FreeMidiFile(&song);
  return 0;
}
