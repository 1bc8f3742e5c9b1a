// The MIDI file reader and the track decoder on small crafted files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "music/midi_file.h"
#include "music/midi_track.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a header chunk with its numbers high byte first. Six data bytes follow whatever length
// says, so a caller that declares another length has to supply the bytes itself: the length-7 case
// adds one zero byte before its track.
Bytes Header(int format, int tracks, int division, uint32_t length = 6) {
  Bytes b = {'M', 'T', 'h', 'd', uint8_t(length >> 24), uint8_t(length >> 16),
             uint8_t(length >> 8), uint8_t(length)};
  // Just the low 16 bits of each number are written, so 0x8000 tracks becomes 80 00, which is
  // -32768 in a signed 16-bit count, and the division 0xE728 has its top bit set, the mark of
  // SMPTE time.
  for (int v : {format, tracks, division}) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
  }
  return b;
}

// Leaving declared at -1 writes the true size of events. Any other value goes into the chunk as
// given while the data stays the same: kEnd declared as 5 leaves the file one byte short of its
// own claim.
Bytes Track(const Bytes& events, int64_t declared = -1) {
  uint32_t n = declared < 0 ? uint32_t(events.size()) : uint32_t(declared);
  Bytes b = {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
  b.insert(b.end(), events.begin(), events.end());
  return b;
}

// Joins chunks and loose bytes with nothing between them, so a case can also put half a chunk or
// stray bytes at an exact place.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// An End of Track event with its delta-time of 0 in front, so it can follow any complete event and
// adds no ticks to the track's total.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

// Gives each test real files on disk, since the reader takes a path and not bytes. The files stay
// until TearDown, so a path returned by Write can be opened again within the same test.
class MidiFileTest : public ::testing::Test {
 protected:
  std::string Write(const Bytes& bytes) {
    // The process number keeps test processes running side by side apart, and the counter keeps
    // the files of one test apart.
    auto path = std::filesystem::temp_directory_path() /
                ("hb_midi_" + std::to_string(::getpid()) + "_" + std::to_string(count_++) + ".mid");
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the path goes back to the reader.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    paths_.push_back(path);
    return path.string();
  }
  void TearDown() override {
    for (auto& p : paths_) std::filesystem::remove(p);
  }
  int count_ = 0;
  std::vector<std::filesystem::path> paths_;
};

// One file and the exact outcome expected of it; the name appears in the trace of a failure.
struct ReadCase {
  const char* name;
  Bytes bytes;
  const char* message;  // nullptr: the file loads
};

TEST_F(MidiFileTest, EveryMessageOfTheReaderAndTheScanner) {
  const Bytes one = Header(0, 1, 96);
  // Wraps events in a valid one-track file with a correct length, so that a refusal comes from the
  // scan of the events and not from the chunk checks. The offsets in the messages count from the
  // first event byte: 00 90 3C 40 with nothing after it fails at offset 4.
  auto single = [&](const Bytes& events) { return Cat({one, Track(events)}); };
  // Some inputs break two rules, which fixes the order of the checks: format 2 with an SMPTE
  // division must get the SMPTE message. In the ticks overflow case each delta-time is 0x3FFFFFFF;
  // two add up to 0x7FFFFFFE, which still fits a signed 32-bit total, and the third does not. It
  // ends at 5 + 3 + 5 + 2 + 5 = 20, the offset in the message.
  const std::vector<ReadCase> cases = {
      {"short file", {'M', 'T', 'h', 'd', 0, 0}, "Error encountered when reading the MIDI file header."},
      {"RIFF then short", Cat({{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a'}, {'t', 'a'}}),
       "Error encountered when reading the MIDI file header."},
      {"RIFF twice", Cat({{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0},
                          {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a'}}),
       "Error encountered when reading the MIDI header chunk."},
      {"not MThd", Cat({{'M', 'T', 'h', 'x'}, Bytes(one.begin() + 4, one.end()), Track(kEnd)}),
       "Error encountered when reading the MIDI header chunk."},
      {"header length 7", Cat({Header(0, 1, 96, 7), {0}, Track(kEnd)}),
       "Error encountered when reading the MIDI header chunk."},
      {"SMPTE before format", Cat({Header(2, 3, 0xE728), Track(kEnd)}),
       "The SMPTE time codes used in this file are not supported by this program."},
      {"format 3", Cat({Header(3, 1, 96), Track(kEnd)}),
       "Error due to inconsistent information in MIDI header chunk."},
      {"format 0 two tracks", Cat({Header(0, 2, 96), Track(kEnd), Track(kEnd)}),
       "Error due to inconsistent information in MIDI header chunk."},
      {"division 0", Cat({Header(0, 1, 0), Track({0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00})}),
       "Error due to inconsistent information in MIDI header chunk."},
      {"format 2", Cat({Header(2, 1, 96), Track(kEnd)}),
       "The format of this MIDI file is not supported by this program."},
      {"negative track count", Cat({Header(1, 0x8000, 96), Track(kEnd)}),
       "Error encountered when allocating memory for this file."},
      {"format 1 no tracks", Header(1, 0, 96), nullptr},
      {"format 1 one track", Cat({Header(1, 1, 96), Track(kEnd)}), nullptr},
      {"fewer declared than held", Cat({one, Track(kEnd), {'M', 'T', 'r', 'x'}}), nullptr},
      {"short track header", Cat({one, {'M', 'T', 'r', 'k', 0}}), "Error encountered when reading track chunk."},
      {"other chunk kind", Cat({one, {'X', 'F', 'I', 'H', 0, 0, 0, 0}, Track(kEnd)}),
       "Error encountered when reading track chunk."},
      {"length past the end", Cat({one, Track(kEnd, 0x7FFFFFF0)}), "Error encountered when reading track chunk."},
      {"data short by one", Cat({one, Track(kEnd, 5)}), "Error encountered when reading track chunk."},
      // The scanner, with its offsets.
      {"empty track", single({}), "Error encountered in file: Track 0 Offset 0: Delta-time problem."},
      {"no End of Track", single({0x00, 0x90, 0x3C, 0x40}),
       "Error encountered in file: Track 0 Offset 4: Delta-time problem."},
      {"five-byte delta too big", single({0x84, 0x80, 0x80, 0x80, 0x00, 0xFF, 0x2F, 0x00}),
       "Error encountered in file: Track 0 Offset 5: Delta-time problem."},
      {"largest delta", single({0x83, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F, 0x00}), nullptr},
      {"ticks overflow", single({0x83, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x40, 0x83, 0xFF, 0xFF, 0xFF, 0x7F,
                                 0x3C, 0x00, 0x83, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F, 0x00}),
       "Error encountered in file: Track 0 Offset 20: Total ticks can't fit in integer."},
      {"first byte", single({0x00}), "Error encountered in file: Track 0 Offset 1: First byte problem."},
      {"meta type", single({0x00, 0xFF}),
       "Error encountered in file: Track 0 Offset 2: Second byte problem on meta-event."},
      {"text length", single({0x00, 0xFF, 0x01, 0x81}),
       "Error encountered in file: Track 0 Offset 4: Variable-length problem on meta-event."},
      {"text data", single({0x00, 0xFF, 0x03, 0x05, 'a', 'b'}),
       "Error encountered in file: Track 0 Offset 6: Variable-length data on meta-event."},
      {"long text", Cat({one, Track([] {
                           // The length 81 00 is 1 * 128 + 0 = 128, so the 128 letters fill the
                           // text exactly and the scan comes to kEnd at the start of an event.
                           Bytes e = {0x00, 0xFF, 0x01, 0x81, 0x00};
                           e.insert(e.end(), 128, 'x');
                           e.insert(e.end(), kEnd.begin(), kEnd.end());
                           return e;
                         }())}),
       nullptr},
      {"other meta length", single({0x00, 0xFF, 0x51}),
       "Error encountered in file: Track 0 Offset 3: Length problem on meta-event."},
      {"other meta data", single({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1}),
       "Error encountered in file: Track 0 Offset 6: Data problem on meta-event."},
      {"Set Tempo of zero", single({0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x2F, 0x00}),
       "Error encountered in file: Track 0 Offset 7: Set Tempo of zero."},
      // Its length says one byte; the player takes three, all zero.
      {"Set Tempo of zero as played", single({0x00, 0xFF, 0x51, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x2F, 0x00}),
       "Error encountered in file: Track 0 Offset 7: Set Tempo of zero."},
      {"Set Tempo of one", single({0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x2F, 0x00}), nullptr},
      {"SysEx length", single({0x00, 0xF0, 0x82}),
       "Error encountered in file: Track 0 Offset 3: Variable-length problem on SysEx message."},
      {"SysEx data", single({0x00, 0xF7, 0x04, 0x7E, 0x7F}),
       "Error encountered in file: Track 0 Offset 5 Variable-Length data on SysEx message."},
      {"system byte F8", single({0x00, 0xF8}), "Error encountered in file: Track 0 Offset 2: Incorrect first byte."},
      {"system byte F1", single({0x00, 0xF1}), "Error encountered in file: Track 0 Offset 2: Incorrect first byte."},
      {"first data byte", single({0x00, 0x90, 0x80}),
       "Error encountered in file: Track 0 Offset 3: Message first data byte problem."},
      {"second data byte", single({0x00, 0x90, 0x3C}),
       "Error encountered in file: Track 0 Offset 3: Message second data byte problem."},
      {"one data byte", single({0x00, 0xC0, 0x05, 0x00, 0xD0, 0x10, 0x00, 0xFF, 0x2F}), nullptr},
      {"data byte first", single({0x00, 0x3C, 0x40, 0x00, 0xFF, 0x2F}), nullptr},
      {"garbage after End of Track", single({0x00, 0xFF, 0x2F, 0xF8, 0xF8}), nullptr},
      {"second track named", Cat({Header(1, 2, 96), Track(kEnd), Track({0x00, 0xF9})}),
       "Error encountered in file: Track 1 Offset 2: Incorrect first byte."},
  };
  // Counts this process's open descriptors through Linux's /proc. The iterator's own descriptor is
  // in the count too, but equally in each count, so it cancels out when two are compared.
  auto openFiles = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
  };
  // Taken before the first read and compared after each case, so a refusal that returns without
  // closing the file shows up under the case that caused it.
  const auto filesBefore = openFiles();
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    MIDI_FILE file{};
    const char* result = ReadMidiFile(Write(c.bytes).c_str(), &file);
    if (c.message == nullptr) {
      EXPECT_EQ(result, nullptr) << result;
      // Holds for the format 1 file with no tracks as well: a null pTracks means a refused file,
      // not an empty song.
      EXPECT_NE(file.pTracks, nullptr);
      // This is the default of 500000 microseconds per quarter note. The case with a Set Tempo of
      // one expects it too, so reading checks a tempo event but does not apply it; that is left to
      // playing.
      EXPECT_EQ(file.dwTempo, 500000);
    } else {
      ASSERT_NE(result, nullptr);
      EXPECT_STREQ(result, c.message);
      EXPECT_EQ(file.pTracks, nullptr);
    }
    // Called after refused reads as well, so FreeMidiFile has to accept a file whose pTracks is
    // null.
    FreeMidiFile(&file);
    EXPECT_EQ(openFiles(), filesBefore) << "the file is left open";
  }
  MIDI_FILE file{};
  EXPECT_STREQ(ReadMidiFile("/nonexistent/hb.mid", &file), "File cannot be loaded for reading.");
}

// Reads the same song bare and inside a RIFF wrapper and expects the same result from both.
TEST_F(MidiFileTest, ReadsHeaderAndTracksAndKeepsTheCallersHandles) {
  const Bytes events = {0x00, 0x90, 0x3C, 0x40, 0x60, 0x3C, 0x00, 0x81, 0x00, 0xFF, 0x2F, 0x00};
  const Bytes smf = Cat({Header(1, 2, 480), Track(events), Track(kEnd)});
  // The wrapper is 20 bytes in front of MThd. Both of its size fields are 0 and the song must
  // still load, so the reader cannot depend on them.
  const Bytes riff = Cat({{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0}, smf});
  for (const Bytes& bytes : {smf, riff}) {
    MIDI_FILE file{};
    // Set before the read and checked after it: the reader fills in a struct the caller has
    // already begun, and clearing the whole struct would lose the window.
    file.hWnd = reinterpret_cast<HWND>(0x1234);
    ASSERT_EQ(ReadMidiFile(Write(bytes).c_str(), &file), nullptr);
    EXPECT_EQ(file.hWnd, reinterpret_cast<HWND>(0x1234));
    EXPECT_EQ(file.wFormat, 1);
    EXPECT_EQ(file.nTracks, 2);
    EXPECT_EQ(file.nDivision, 480);
    ASSERT_EQ(file.pTracks[0].dwLength, events.size());
    EXPECT_EQ(Bytes(file.pTracks[0].pData, file.pTracks[0].pData + events.size()), events);
    // The deltas are 0, 0x60 and 81 00, which is 0x80, so the total is 96 + 128 = 224. The wait
    // before End of Track counts although no message follows it.
    EXPECT_EQ(file.pTracks[0].lTotalTicks, 0x60 + 0x80);
    EXPECT_EQ(file.pTracks[1].lTotalTicks, 0);
    // Reading leaves the cursor unset; whoever plays the track must first point it at pData, as
    // PlayAll does.
    EXPECT_EQ(file.pTracks[0].pCursor, nullptr);
    FreeMidiFile(&file);
    EXPECT_EQ(file.pTracks, nullptr);
  }
}

TEST(MidiNumbers, SwapsAndVariableLengthQuantities) {
  EXPECT_EQ(SwapWord(0x1234), 0x3412);
  EXPECT_EQ(SwapDword(0x12345678u), 0x78563412u);
  // Swapping twice gives the number back, with the top bit set too: 0xFF0000A5 becomes 0xA50000FF
  // and then 0xFF0000A5 again.
  EXPECT_EQ(SwapDword(SwapDword(0xFF0000A5u)), 0xFF0000A5u);
  // Sets the scan's bounded reader beside the player's unbounded one. They differ at the top of
  // the range: 84 80 80 80 00 is 4 << 28 = 0x40000000, which the player returns and the scan
  // refuses, its largest value being 0x3FFFFFFF. The scan has still moved past all five bytes by
  // then.
  struct Case {
    Bytes bytes;
    int32_t scanned;     // ReadTrackVarLen, -1 for a failure
    size_t consumed;     // bytes the scan took
    uint32_t played;     // GetVarLen, where the bytes end the quantity
  };
  const std::vector<Case> cases = {
      {{0x00}, 0, 1, 0},
      {{0x7F}, 0x7F, 1, 0x7F},
      {{0x81, 0x00}, 0x80, 2, 0x80},
      {{0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF, 4, 0x0FFFFFFF},
      {{0x83, 0xFF, 0xFF, 0xFF, 0x7F}, 0x3FFFFFFF, 5, 0x3FFFFFFF},
      {{0x84, 0x80, 0x80, 0x80, 0x00}, -1, 5, 0x40000000},
      {{0x81, 0x80}, -1, 2, 0},
      {{}, -1, 0, 0},
  };
  for (const Case& c : cases) {
    const BYTE* cur = c.bytes.data();
    EXPECT_EQ(ReadTrackVarLen(&cur, c.bytes.data() + c.bytes.size()), c.scanned);
    EXPECT_EQ(size_t(cur - c.bytes.data()), c.consumed);
    // GetVarLen is given no end and stops only at a byte below 0x80, so it is run just where the
    // last byte is one. The empty test comes first because back() needs an element. For the two
    // cases left out, played is not used.
    if (!c.bytes.empty() && !(c.bytes.back() & 0x80)) {
      // GetVarLen wants a pointer to writable bytes and the cases are const, hence the copy.
      Bytes copy = c.bytes;
      BYTE* p = copy.data();
      EXPECT_EQ(GetVarLen(&p), c.played);
      EXPECT_EQ(size_t(p - copy.data()), copy.size());
    }
  }
}

// The output hook is a plain function pointer with no room for a context, so what it records has
// to go into a global. Each message is packed with the status in the low byte, then the first and
// second data bytes.
std::vector<DWORD> g_sent;
MMRESULT Record(HMIDIOUT, DWORD message) {
  g_sent.push_back(message);
  return 0;
}

// Plays a track's events the way the sequencer does: the delta-time first.
std::vector<DWORD> PlayAll(MIDI_FILE& file, int index, int limit = 64) {
  // Emptied on each call, so the result holds this track's messages alone. bEnded is not reset
  // here: a track already played to its end would give an empty list, so each test plays a freshly
  // read file.
  g_sent.clear();
  MIDI_TRACK& t = file.pTracks[index];
  t.pCursor = t.pData;
  // The limit stops a track that fails to end from looping forever; the check on bEnded after the
  // loop then reports it.
  for (int i = 0; i < limit && !t.bEnded; ++i) {
    // The delta-time is read only to bring the cursor to the event; its value is dropped, so
    // nothing here waits or tests timing.
    GetVarLen(&t.pCursor);
    PlayNextEvent(&file, index);
    // The cursor may stand exactly at the end of the data, but not beyond it.
    EXPECT_LE(t.pCursor, t.pData + t.dwLength);
  }
  EXPECT_TRUE(t.bEnded);
  return g_sent;
}

TEST_F(MidiFileTest, PlayerKeepsRunningStatusAcrossMetaAndSysEx) {
  // The hook is shared by the whole program, so the old one is kept and put back on the test's
  // last line.
  const MidiShortMsgFn saved = g_pfnMidiOutShortMsg;
  g_pfnMidiOutShortMsg = Record;
  const Bytes events = {0x00, 0x3C, 0x11,              // data first: status 0
                        0x00, 0x91, 0x3C, 0x40,        // note on
                        0x00, 0xFF, 0x01, 0x02, 'h', 'i',  // text
                        0x00, 0x3E, 0x41,              // under 0x91
                        0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7,  // SysEx, not sent
                        0x00, 0x40, 0x42,              // under 0x91
                        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // tempo
                        0x00, 0xC2, 0x05, 0x00, 0x06,  // program change twice
                        0x00, 0xFF, 0x2F, 0x00, 0x90, 0x3C, 0x40};  // never played
  MIDI_FILE file{};
  ASSERT_EQ(ReadMidiFile(Write(Cat({Header(0, 1, 96), Track(events)})).c_str(), &file), nullptr);
  // The first message has status 0 because its data comes before any status byte: 3C 11 gives
  // 0x113C00. Neither the text nor the SysEx clears 0x91, so 3E 41 becomes 0x413E91 and 40 42
  // becomes 0x424091. Program change takes one data byte, so 05 and 06 are two messages. The note
  // after End of Track must be absent.
  EXPECT_EQ(PlayAll(file, 0), (std::vector<DWORD>{0x113C00, 0x403C91, 0x413E91, 0x424091, 0x05C2, 0x06C2}));
  EXPECT_EQ(file.dwTempo, 0x07A120);
  FreeMidiFile(&file);
  g_pfnMidiOutShortMsg = saved;
}

// Channel pressure carries one data byte and key pressure two, under running
// status too: the player sends the file's own events, each whole.
TEST_F(MidiFileTest, PlayerSendsChannelAndKeyPressureAsTheFileHoldsThem) {
  const MidiShortMsgFn saved = g_pfnMidiOutShortMsg;
  g_pfnMidiOutShortMsg = Record;
  // Neighbours with the same status make the running-status cases. The two D3 messages become 05
  // D3 30 05 31; a player taking two data bytes would swallow the second 05 and send 0x0530D3.
  const std::vector<DWORD> song = {0x403C90, 0x30D3, 0x31D3, 0x2A3CA0, 0x2B3CA0, 0x05C2, 0x7FD3, 0x003C90};
  Bytes events;
  // No message in the song has status 0, so the first one is sure to write its status byte.
  uint8_t running = 0;
  for (DWORD m : song) {
    events.push_back(0x05);  // a delta-time the player must not take for data
    const uint8_t status = uint8_t(m), kind = status & 0xF0;
    if (status != running) events.push_back(status);
    running = status;
    events.push_back(uint8_t(m >> 8));
    // Program change and channel pressure have one data byte; the other kinds used here have two.
    if (kind != 0xC0 && kind != 0xD0) events.push_back(uint8_t(m >> 16));
  }
  events.insert(events.end(), kEnd.begin(), kEnd.end());
  MIDI_FILE file{};
  const char* problem = ReadMidiFile(Write(Cat({Header(0, 1, 96), Track(events)})).c_str(), &file);
  ASSERT_EQ(problem, nullptr) << problem;
  // Eight messages with a delta of 5 make 40 ticks, and kEnd adds none.
  EXPECT_EQ(file.pTracks[0].lTotalTicks, int32_t(5 * song.size()));
  EXPECT_EQ(PlayAll(file, 0), song);
  FreeMidiFile(&file);
  g_pfnMidiOutShortMsg = saved;
}

TEST_F(MidiFileTest, PlayerEndsATrackAtTheEndOfItsDataWhereTheScanStepsDifferently) {
  const MidiShortMsgFn saved = g_pfnMidiOutShortMsg;
  g_pfnMidiOutShortMsg = Record;
  // The scan must accept each of these, as the check on problem requires, yet the player steps
  // through them by other rules and can run out of data before it meets an End of Track of its
  // own.
  const std::vector<Bytes> tracks = {
      {0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F},            // data stops after the type
      [] {  // a length byte of 0x80 or more on another meta type
        // The scan takes 0x81 as a one-byte length, skips 129 bytes and lands on kEnd. The player
        // reads 81 7F as 128 + 127 = 255, with only 132 bytes left, so it has to end the track
        // there.
        Bytes e = {0x00, 0xFF, 0x21, 0x81};
        e.insert(e.end(), 129, 0x7F);
        e.insert(e.end(), kEnd.begin(), kEnd.end());
        return e;
      }(),
      {0x00, 0xFF, 0x51, 0x01, 0x07, 0x00, 0xFF, 0x2F},      // short Set Tempo
      {0x00, 0xFF, 0x51, 0x00, 0x00, 0xFF, 0x2F},            // Set Tempo with no bytes
      {0x00, 0xFF, 0x51, 0x00, 0x00, 0xFF, 0x2F, 0x80},      // ... then half a delta-time
  };
  for (const Bytes& events : tracks) {
    MIDI_FILE file{};
    const char* problem = ReadMidiFile(Write(Cat({Header(0, 1, 96), Track(events)})).c_str(), &file);
    ASSERT_EQ(problem, nullptr) << problem;
    // The messages are not compared; the test rests on PlayAll's own checks that the cursor stays
    // within the data and that the track ends.
    PlayAll(file, 0);
    FreeMidiFile(&file);
  }
  g_pfnMidiOutShortMsg = saved;
}

TEST_F(MidiFileTest, PlayerTakesNoTempoOfZeroThatTheScanCouldNotSee) {
  const MidiShortMsgFn saved = g_pfnMidiOutShortMsg;
  g_pfnMidiOutShortMsg = Record;
  // A meta event whose length byte is 0x80: the scan steps over 128 bytes,
  // the player reads a two-byte length of 0 and plays what lies inside them.
  Bytes events = {0x00, 0xFF, 0x21, 0x80,
                  0x00,                                      // the player's second length byte
                  0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00,  // a tempo of 0
                  0x00, 0xFF, 0x2F, 0x00};
  // The 16 bytes so far are padded with zeros to 132, the four up to the length byte and the 128
  // the scan skips, so kEnd starts just where the scan goes on. The player ends earlier, at the
  // End of Track inside the skipped bytes.
  events.resize(4 + 128, 0x00);
  events.insert(events.end(), kEnd.begin(), kEnd.end());
  MIDI_FILE file{};
  const char* problem = ReadMidiFile(Write(Cat({Header(0, 1, 96), Track(events)})).c_str(), &file);
  ASSERT_EQ(problem, nullptr) << problem;
  PlayAll(file, 0);
  // The player does meet the zero tempo, which the scan had no chance to refuse, and must keep the
  // tempo it had.
  EXPECT_EQ(file.dwTempo, 500000);
  FreeMidiFile(&file);
  g_pfnMidiOutShortMsg = saved;
}

}  // namespace
