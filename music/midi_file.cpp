/*
 * Reads a Standard MIDI File into memory: the header first, then each track chunk, copied whole
 * into its own buffer and passed to CheckTrack before the next is read. The file position carries
 * the reading along, so the steps depend on their order. Failures after the open leave through
 * Fail, which closes the handle, frees the tracks where asked and hands back the message.
 */
#include "music/midi_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "music/midi_track.h"

namespace {

char g_szReadError[320];

const char* Fail(HANDLE h, MIDI_FILE* file, const char* text, bool release) {
  CloseHandle(h);
  if (release) FreeMidiFile(file);
  return text;
}

// ReadFile also succeeds with fewer bytes at the end of the file, so the count is compared too.
bool ReadExactly(HANDLE h, void* buffer, DWORD count) {
  DWORD got = 0;
  return ReadFile(h, buffer, count, &got, nullptr) && got == count;
}

// Copied out byte by byte because p need not be aligned; the bytes 00 00 00 06 load as 0x06000000
// and swap to 6.
uint32_t BigDword(const BYTE* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return SwapDword(v);
}
uint16_t BigWord(const BYTE* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return SwapWord(v);
}

// Bytes left between the file position and the end of the file, so that a
// length that runs past the end is refused before anything is allocated.
uint64_t BytesLeft(HANDLE h) {
  DWORD high = 0;
  DWORD low = GetFileSize(h, &high);
  uint64_t size = (static_cast<uint64_t>(high) << 32) | low;
  LONG posHigh = 0;
  // A move by zero leaves the position alone and reports it.
  DWORD posLow = SetFilePointer(h, 0, &posHigh, FILE_CURRENT);
  uint64_t pos = (static_cast<uint64_t>(static_cast<DWORD>(posHigh)) << 32) | posLow;
  return size > pos ? size - pos : 0;
}

}  // namespace

// A null pTracks means nothing is held, so a second call does nothing. A partly read song can be
// freed as well: the array starts zeroed, and freeing a null pData has no effect.
void FreeMidiFile(MIDI_FILE* file) {
  if (file->pTracks == nullptr) return;
  for (int i = 0; i < file->nTracks; ++i) {
    std::free(file->pTracks[i].pData);
    file->pTracks[i].pData = nullptr;
  }
  std::free(file->pTracks);
  file->pTracks = nullptr;
}

const char* ReadMidiFile(const char* path, MIDI_FILE* file) {
  static const char kOpen[] = "File cannot be loaded for reading.";
  static const char kFileHeader[] = "Error encountered when reading the MIDI file header.";
  static const char kHeaderChunk[] = "Error encountered when reading the MIDI header chunk.";
  static const char kSmpte[] =
      "The SMPTE time codes used in this file are not supported by this program.";
  static const char kInconsistent[] = "Error due to inconsistent information in MIDI header chunk.";
  static const char kFormat[] = "The format of this MIDI file is not supported by this program.";
  static const char kMemory[] = "Error encountered when allocating memory for this file.";
  static const char kTrack[] = "Error encountered when reading track chunk.";

  HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return kOpen;

  BYTE header[14];
  if (!ReadExactly(h, header, sizeof header)) return Fail(h, file, kFileHeader, false);
  // The 14 bytes already read plus the 6 skipped make 20, where the MThd header is then read over
  // the first one.
  if (std::memcmp(header, "RIFF", 4) == 0) {
    // The MIDI data of a wrapped file begins at 20 whatever the form says.
    SetFilePointer(h, 6, nullptr, FILE_CURRENT);
    if (!ReadExactly(h, header, sizeof header)) return Fail(h, file, kFileHeader, false);
  }
  if (std::memcmp(header, "MThd", 4) != 0 || BigDword(header + 4) != 6)
    return Fail(h, file, kHeaderChunk, false);
  file->wFormat = static_cast<int16_t>(BigWord(header + 8));
  file->nTracks = static_cast<int16_t>(BigWord(header + 10));
  file->nDivision = static_cast<int16_t>(BigWord(header + 12));
  // The top bit marks SMPTE time and makes the signed value negative: the bytes E7 28 give -6360.
  if (file->nDivision < 0) return Fail(h, file, kSmpte, false);
  // Microseconds per quarter note, 120 beats a minute: the standard's tempo for a song that sets
  // none.
  file->dwTempo = 500000;
  // A division of 0 gives no tick a length: the song's first instant would
  // sound and never end.
  if (file->wFormat < 0 || file->wFormat > 2 || (file->wFormat == 0 && file->nTracks != 1) ||
      file->nDivision == 0)
    return Fail(h, file, kInconsistent, false);
  if (file->wFormat == 2) return Fail(h, file, kFormat, false);

  if (file->nTracks < 0) return Fail(h, file, kMemory, true);
  // One record at least, so that a song of no tracks still has its array.
  file->pTracks = static_cast<MIDI_TRACK*>(
      std::calloc(file->nTracks > 0 ? file->nTracks : 1, sizeof(MIDI_TRACK)));
  if (file->pTracks == nullptr) return Fail(h, file, kMemory, true);

  for (int i = 0; i < file->nTracks; ++i) {
    MIDI_TRACK* track = &file->pTracks[i];
    BYTE chunk[8];
    // The chunks must follow one another directly; one of another type is refused, not skipped.
    if (!ReadExactly(h, chunk, sizeof chunk) || std::memcmp(chunk, "MTrk", 4) != 0)
      return Fail(h, file, kTrack, true);
    uint32_t length = BigDword(chunk + 4);
    if (length > BytesLeft(h)) return Fail(h, file, kTrack, true);
    track->dwLength = length;
    // An empty track still gets one byte, since calloc may return null for a size of zero, which
    // would pass for a lack of memory.
    track->pData = static_cast<BYTE*>(std::calloc(length > 0 ? length : 1, 1));
    if (track->pData == nullptr) return Fail(h, file, kMemory, true);
    if (length > 0 && !ReadExactly(h, track->pData, length)) return Fail(h, file, kTrack, true);
    if (const char* problem = CheckTrack(file, track, i)) {
      // Composed before Fail frees the tracks, in static storage that outlives this call.
      std::snprintf(g_szReadError, sizeof g_szReadError, "Error encountered in file: %s",
                    problem);
      return Fail(h, file, g_szReadError, true);
    }
  }
  CloseHandle(h);
  return nullptr;
}
