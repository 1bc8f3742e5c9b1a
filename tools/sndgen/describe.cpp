// The description files, one statement a line; a '#' that begins a word starts
// a comment that runs to the end of the line:
//
//   level DB [peak DB]
//       before the first sound: the sounds of this file that name no level of
//       their own are brought to this loudness (the rms of their active part,
//       tools/sndgen/analyse.h), their peaks held below the ceiling by a
//       limiter (-1.5 dB unless given).
//   sound ID [alias NAME] bits 8|16 (seconds S | samples N) [loop] [peak DB]
//         [level DB] [room R]
//       begins a sound; the lines up to the next "sound" belong to it. Without
//       a level, the sound is scaled so that its loudest sample is at `peak`;
//       with one, `peak` is the limiter's ceiling.
//   INSTRUMENT PITCH [at S] [ring S] [gain G]
//       one note: chime, pluck, marimba, xylo, kalimba, wood, bloop (a water drop),
//       pop or boing (a spring); PITCH is a note name such as C6, F#5, Bb5
//       (C4 is middle C) or a frequency in Hz.
//   whistle PITCH to PITCH [at S] [ring S] [gain G]     a soft blown glide
//   run INSTRUMENT ROOT step S [at S] [ring S] [gain G] [fade F] : SEMITONES...
//       a figure: one note for each semitone offset from ROOT, S apart, each
//       note's gain F times the one before.
//   sweep HZ to HZ for S [at S] [gain G] [q Q]            a whoosh of noise
// and for loops, whose parts repeat exactly once a loop:
//   tone HZ [gain G] [shimmer D]
//   hum HZ to HZ [gain G] [seed N]                        a soft periodic rush
//   tremolo D [cycles N]
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/sndgen/sound.h"

namespace hb::sndgen {
namespace {

class Line {
 public:
  Line(const std::string& text, std::string where) : where_(std::move(where)) {
    std::istringstream in(text);
    for (std::string w; in >> w;) words_.push_back(w);
  }

  [[noreturn]] void Fail(const std::string& what) const { throw DescriptionError(where_ + ": " + what); }
  bool Done() const { return next_ >= words_.size(); }
  const std::string& where() const { return where_; }
  std::string Word() {
    if (Done()) Fail("something is missing at the end of the line");
    return words_[next_++];
  }
  bool Take(const std::string& word) {
    if (Done() || words_[next_] != word) return false;
    ++next_;
    return true;
  }
  double Number() {
    const std::string w = Word();
    char* end = nullptr;
    const double v = std::strtod(w.c_str(), &end);
    if (end == w.c_str() || *end != '\0' || !std::isfinite(v)) Fail("'" + w + "' is not a number");
    return v;
  }
  double Pitch() {
    const std::string w = Word();
    if (!w.empty() && std::isdigit(static_cast<unsigned char>(w[0]))) {
      --next_;
      return Number();
    }
    static const std::map<char, int> kSteps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    auto step = w.empty() ? kSteps.end() : kSteps.find(char(std::toupper(static_cast<unsigned char>(w[0]))));
    if (step == kSteps.end()) Fail("'" + w + "' is not a pitch");
    size_t i = 1;
    int key = step->second;
    if (i < w.size() && w[i] == '#') key += 1, ++i;
    else if (i < w.size() && w[i] == 'b') key -= 1, ++i;
    if (i + 1 != w.size() || !std::isdigit(static_cast<unsigned char>(w[i]))) Fail("'" + w + "' is not a pitch");
    const int midi = 12 * (w[i] - '0' + 1) + key;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  }

 private:
  std::vector<std::string> words_;
  size_t next_ = 0;
  std::string where_;
};

bool IsInstrument(const std::string& w) {
  return w == "chime" || w == "pluck" || w == "marimba" || w == "xylo" || w == "kalimba" || w == "wood" || w == "bloop" ||
         w == "pop" || w == "boing";
}

// What a file's "level" line gives the sounds that follow it.
struct FileDefaults {
  bool leveled = false;
  double levelDb = 0, peakDb = -1.5;
};

// The optional "at / ring / gain" words of a note, in any order.
void NoteOptions(Line& line, Note& n, double* fade = nullptr) {
  while (!line.Done()) {
    if (line.Take("at")) n.at = line.Number();
    else if (line.Take("ring")) n.ring = line.Number();
    else if (line.Take("gain")) n.gain = line.Number();
    else if (fade && line.Take("fade")) *fade = line.Number();
    else return;
  }
}

void SoundLine(Line& line, const FileDefaults& defaults, Sound& s) {
  s.leveled = defaults.leveled;
  s.levelDb = defaults.levelDb;
  if (defaults.leveled) s.peakDb = defaults.peakDb;
  s.id = int(line.Number());
  if (s.id < 1 || s.id > 65535) line.Fail("a sound id is a number from 1 to 65535");
  s.where = line.where();
  bool sized = false;
  while (!line.Done()) {
    if (line.Take("alias")) s.alias = line.Word();
    else if (line.Take("bits")) s.bits = int(line.Number());
    else if (line.Take("seconds")) s.samples = int(std::lround(line.Number() * kRate)), sized = true;
    else if (line.Take("samples")) s.samples = int(line.Number()), sized = true;
    else if (line.Take("loop")) s.loop = true;
    else if (line.Take("peak")) s.peakDb = line.Number();
    else if (line.Take("level")) s.levelDb = line.Number(), s.leveled = true;
    else if (line.Take("room")) s.room = line.Number();
    else line.Fail("unknown word '" + line.Word() + "'");
  }
  if (s.bits != 8 && s.bits != 16) line.Fail("bits must be 8 or 16");
  if (!sized || s.samples < 2) line.Fail("a sound needs its length (seconds or samples)");
  if (s.peakDb >= 0) line.Fail("the peak must lie below full scale (a negative dB figure)");
  if (s.leveled && s.levelDb >= s.peakDb) line.Fail("the level must lie below the peak");
}

void PartLine(Line& line, Sound& s) {
  const std::string what = line.Word();
  if (IsInstrument(what)) {
    Note n;
    n.instrument = what;
    n.hz = line.Pitch();
    NoteOptions(line, n);
    s.notes.push_back(n);
  } else if (what == "whistle") {
    Note n;
    n.instrument = what;
    n.hz = line.Pitch();
    if (!line.Take("to")) line.Fail("a whistle glides: whistle PITCH to PITCH");
    n.toHz = line.Pitch();
    NoteOptions(line, n);
    s.notes.push_back(n);
  } else if (what == "run") {
    Note n;
    n.instrument = line.Word();
    if (!IsInstrument(n.instrument)) line.Fail("'" + n.instrument + "' is not an instrument");
    const double root = line.Pitch();
    if (!line.Take("step")) line.Fail("a run needs its step");
    const double step = line.Number();
    double fade = 1;
    NoteOptions(line, n, &fade);
    if (!line.Take(":")) line.Fail("a run lists its semitones after ':'");
    for (int i = 0; !line.Done(); ++i) {
      Note each = n;
      each.hz = root * std::pow(2.0, line.Number() / 12.0);
      each.at = n.at + i * step;
      each.gain = n.gain * std::pow(fade, i);
      s.notes.push_back(each);
    }
  } else if (what == "sweep") {
    Sweep w;
    w.fromHz = line.Number();
    if (!line.Take("to")) line.Fail("sweep HZ to HZ for S");
    w.toHz = line.Number();
    while (!line.Done()) {
      if (line.Take("for")) w.seconds = line.Number();
      else if (line.Take("at")) w.at = line.Number();
      else if (line.Take("gain")) w.gain = line.Number();
      else if (line.Take("q")) w.q = line.Number();
      else line.Fail("unknown word '" + line.Word() + "'");
    }
    if (w.seconds <= 0) line.Fail("a sweep needs its length: for S");
    s.sweeps.push_back(w);
  } else if (what == "tone" || what == "hum" || what == "tremolo") {
    if (!s.loop) line.Fail("'" + what + "' belongs to loop sounds");
    if (what == "tone") {
      Tone t;
      t.hz = line.Number();
      while (!line.Done()) {
        if (line.Take("gain")) t.gain = line.Number();
        else if (line.Take("shimmer")) t.shimmer = line.Number();
        else line.Fail("unknown word '" + line.Word() + "'");
      }
      s.tones.push_back(t);
    } else if (what == "hum") {
      Hum h;
      h.lowHz = line.Number();
      if (!line.Take("to")) line.Fail("hum HZ to HZ");
      h.highHz = line.Number();
      while (!line.Done()) {
        if (line.Take("gain")) h.gain = line.Number();
        else if (line.Take("seed")) h.seed = uint32_t(line.Number());
        else line.Fail("unknown word '" + line.Word() + "'");
      }
      s.hums.push_back(h);
    } else {
      s.tremolo = line.Number();
      if (line.Take("cycles")) s.tremoloCycles = int(line.Number());
    }
  } else {
    line.Fail("unknown statement '" + what + "'");
  }
  if (!line.Done()) line.Fail("unexpected '" + line.Word() + "'");
}

// A comment begins with a '#' that starts a word, so that a sharp (F#5)
// stays part of its pitch.
std::string WithoutComment(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(text[i - 1])))) return text.substr(0, i);
  return text;
}

}  // namespace

void ReadDescriptions(const std::string& path, std::vector<Sound>& out) {
  std::ifstream in(path);
  if (!in) throw DescriptionError(path + ": cannot read it");
  Sound* current = nullptr;
  FileDefaults defaults;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    Line line(WithoutComment(text), path + ":" + std::to_string(number));
    if (line.Done()) continue;
    if (line.Take("sound")) {
      out.emplace_back();
      current = &out.back();
      SoundLine(line, defaults, *current);
    } else if (line.Take("level")) {
      if (current) line.Fail("a file's level comes before its first sound");
      defaults.leveled = true;
      defaults.levelDb = line.Number();
      if (line.Take("peak")) defaults.peakDb = line.Number();
      if (defaults.peakDb >= 0 || defaults.levelDb >= defaults.peakDb) line.Fail("level and peak lie below full scale, the level below the peak");
      if (!line.Done()) line.Fail("unexpected '" + line.Word() + "'");
    } else {
      if (!current) line.Fail("a sound's parts follow its \"sound\" line");
      PartLine(line, *current);
    }
  }
}

}  // namespace hb::sndgen
