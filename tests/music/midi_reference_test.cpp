// The reader against an independent one (midicsv), on files made elsewhere:
// the shared test set and tunes that abc2midi writes during the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "music/midi_file.h"
#include "music/midi_track.h"

namespace fs = std::filesystem;

namespace {

// What one reading of a file found. SummaryByReader and SummaryByMidicsv each fill one, and
// ExpectAgreement compares the two field by field. The vectors grow by one entry per track, in
// file order, so a missing track shows up as a difference in length.
struct Summary {
  int format = -1, tracks = -1, division = -1;
  std::vector<int> events;  // per track, End of Track included
  std::vector<long> ticks;  // per track, the time of End of Track
};

// The shell's own lookup answers: its exit status is 0 only when it finds the tool, and its output
// is thrown away.
bool HaveTool(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

// Gives back all that the command printed. `status` receives what pclose reports, or -1 when the
// command could not be started.
std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) {
    *status = -1;
    return out;
  }
  // The pipe is read to its end before pclose, which waits for the command: a command with more to
  // print than the pipe holds would otherwise never finish.
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *status = pclose(p);
  return out;
}

// midicsv numbers tracks from 1; each event is a line "track, time, kind, ...".
bool SummaryByMidicsv(const fs::path& file, Summary* s) {
  int status = 0;
  std::string csv = RunCommand("midicsv '" + file.string() + "' 2>/dev/null", &status);
  if (status != 0) return false;
  std::istringstream in(csv);
  std::string line;
  while (std::getline(in, line)) {
    int track = 0;
    long time = 0;
    char kind[64] = {};
    // The third field stops at the first character that is neither a letter nor an underscore: "1,
    // 96, Note_on_c, 0, 60, 127" gives track 1, time 96 and "Note_on_c". Lines without these three
    // fields are skipped.
    if (std::sscanf(line.c_str(), "%d, %ld, %63[A-Za-z_]", &track, &time, kind) != 3) continue;
    std::string k = kind;
    if (k == "Header") {
      std::sscanf(line.c_str(), "%*d, %*d, Header, %d, %d, %d", &s->format, &s->tracks, &s->division);
    } else if (k == "Start_track") {
      // Opens the track's slot and is not itself counted, since it stands for the chunk's start
      // and not for an event. Track n then lives at index n - 1.
      s->events.push_back(0);
      s->ticks.push_back(0);
    } else if (k != "End_of_file" && track >= 1 && size_t(track) <= s->events.size()) {
      // End_track is counted too, because the reader's loop also counts the End of Track event it
      // plays.
      ++s->events[track - 1];
      if (k == "End_track") s->ticks[track - 1] = time;
    }
  }
  // The format is still -1 if no Header line was seen.
  return s->format >= 0;
}

// Takes the place of the function that sends short messages, so that a track can be played through
// without a device.
MMRESULT Silent(HMIDIOUT, DWORD) { return 0; }

// Reads the file and plays every track to its end, counting its events.
const char* SummaryByReader(const fs::path& file, Summary* s) {
  MIDI_FILE song{};
  if (const char* problem = ReadMidiFile(file.string().c_str(), &song)) return problem;
  s->format = song.wFormat;
  s->tracks = song.nTracks;
  s->division = song.nDivision;
  // The pointer is global, so it is put back after the last track for whatever runs next.
  const MidiShortMsgFn saved = g_pfnMidiOutShortMsg;
  g_pfnMidiOutShortMsg = Silent;
  for (int i = 0; i < song.nTracks; ++i) {
    MIDI_TRACK& t = song.pTracks[i];
    t.pCursor = t.pData;
    int events = 0;
    long ticks = 0;
    while (!t.bEnded) {
      // GetVarLen moves the cursor past the delta time, which leaves it on the event that
      // PlayNextEvent expects; the two must alternate in this order. Deltas 0, 20 and 0 make three
      // events and 20 ticks.
      ticks += long(GetVarLen(&t.pCursor));
      PlayNextEvent(&song, i);
      ++events;
    }
    s->events.push_back(events);
    s->ticks.push_back(ticks);
    // The total that the reader stored for the track must equal the sum of its delta times.
    EXPECT_EQ(ticks, t.lTotalTicks) << file << " track " << i;
  }
  g_pfnMidiOutShortMsg = saved;
  FreeMidiFile(&song);
  return nullptr;
}

// Returns whether the reader accepted the file; every accepted file must agree
// with midicsv throughout.
bool ExpectAgreement(const fs::path& file) {
  SCOPED_TRACE(file.filename().string());
  Summary ours;
  const char* problem = SummaryByReader(file, &ours);
  if (problem != nullptr) return false;
  Summary theirs;
  if (!SummaryByMidicsv(file, &theirs)) {
    // The result is still true, as the reader did accept the file; the caller then adds no second
    // failure about a refusal.
    ADD_FAILURE() << "midicsv refuses a file that the reader accepts";
    return true;
  }
  EXPECT_EQ(ours.format, theirs.format);
  EXPECT_EQ(ours.tracks, theirs.tracks);
  EXPECT_EQ(ours.division, theirs.division);
  EXPECT_EQ(ours.events, theirs.events);
  EXPECT_EQ(ours.ticks, theirs.ticks);
  return true;
}

TEST(MidiReference, TheSharedTestSetAgreesWithMidicsv) {
  ASSERT_TRUE(HaveTool("midicsv")) << "midicsv is missing: scripts/deps installs it";
  const fs::path dir = fs::path(HB_SOURCE_DIR) / "tests/fixtures/midi";
  // The files the reader must refuse, known by what their names say they hold.
  const std::vector<std::pair<std::string, std::string>> refusals = {
      {"illegal-message", "Incorrect first byte."},
      {"type-2", "The format of this MIDI file is not supported by this program."},
      {"2-tracks-type-0", "Error due to inconsistent information in MIDI header chunk."},
      {"empty-file", "Error encountered when reading the MIDI file header."},
      {"not-a-midi-file", "Error encountered when reading the MIDI header chunk."},
      {"non-midi-track", "Error encountered when reading track chunk."},
      {"missing-byte", "Error encountered when reading track chunk."},
  };
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".mid") continue;
    ++files;
    const std::string name = entry.path().filename().string();
    std::string refusal;
    // A part may stand anywhere in the file name. A name that matches none leaves `refusal` empty,
    // and the file must then be accepted.
    for (const auto& [part, message] : refusals)
      if (name.find(part) != std::string::npos) refusal = message;
    if (refusal.empty()) {
      EXPECT_TRUE(ExpectAgreement(entry.path())) << name << " is refused";
    } else {
      MIDI_FILE song{};
      const char* problem = ReadMidiFile(entry.path().string().c_str(), &song);
      ASSERT_NE(problem, nullptr) << name << " is accepted";
      EXPECT_NE(std::string(problem).find(refusal), std::string::npos) << name << ": " << problem;
      // A refused file must leave no tracks behind in the structure.
      EXPECT_EQ(song.pTracks, nullptr);
    }
  }
  // Without the count, an empty or incomplete folder would pass unnoticed.
  EXPECT_EQ(files, 72);
}

TEST(MidiReference, TunesFromAbc2midiAgreeWithMidicsv) {
  ASSERT_TRUE(HaveTool("midicsv")) << "midicsv is missing: scripts/deps installs it";
  ASSERT_TRUE(HaveTool("abc2midi")) << "abc2midi is missing: scripts/deps installs it (abcmidi)";
  const std::map<std::string, std::string> tunes = {
      {"scale", "X:1\nT:Scale\nM:4/4\nL:1/8\nQ:1/4=100\nK:C\nCDEF GABc|c2B2 A2G2|F4 E4|C8|]\n"},
      {"waltz", "X:2\nT:Waltz\nM:3/4\nL:1/4\nQ:1/4=140\nK:G\nG B d|g2 f|e d c|B3|\n"
                "%%MIDI program 40\nA c e|a2 g|f e d|G3|]\n"},
      {"two voices", "X:3\nT:Two voices\nM:2/4\nL:1/8\nK:D\nV:1\nd2 fa|g2 e2|f4|]\n"
                     "V:2 clef=bass\nD,2 F,A,|G,2 E,2|D,4|]\n"},
      {"chords", "X:4\nT:Chords\nM:6/8\nL:1/8\nK:F\n\"F\"FAc \"C\"EGc|\"Bb\"d3 \"F\"c3|"
                 "[FAc]3 [EGc]3|[F3A3c3] z3|]\n"},
  };
  // The process number keeps test runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("hb_abc_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const auto& [name, text] : tunes) {
    SCOPED_TRACE(name);
    // Each tune gets its own output name without spaces, "5s.mid" for "scale" and "10t.mid" for
    // "two voices", so a file left by an earlier tune cannot pass for this one's.
    const fs::path abc = dir / "tune.abc", mid = dir / (std::to_string(name.size()) + name[0] + ".mid");
    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // abc2midi starts.
    std::ofstream(abc) << text;
    int status = 0;
    std::string log = RunCommand("abc2midi '" + abc.string() + "' -o '" + mid.string() + "' 2>&1", &status);
    ASSERT_TRUE(fs::exists(mid)) << log;
    EXPECT_TRUE(ExpectAgreement(mid)) << "the reader refuses what abc2midi wrote";
  }
  fs::remove_all(dir);
}

}  // namespace
