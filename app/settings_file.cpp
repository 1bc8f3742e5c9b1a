// The settings file's reader: plain text in, values and the lines ignored
// out. Apart from the rest of the settings so that it stands on the log alone.
#include "app/settings.h"

#include <cctype>
#include <fstream>

#include "base/diagnostics.h"

namespace {

// A settings file is a few lines; anything far larger is not one.
constexpr std::streamsize kLargestFile = 64 * 1024;

// The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The result is a view into the caller's text, not a copy, so that text must outlive it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// One of the two words of each pair, or nothing.
bool ReadChoice(const std::string& value, std::initializer_list<const char*> yes,
                std::initializer_list<const char*> no, int32_t* out) {
  // The words are compared exactly, so the value has to come in lower case. When none matches,
  // *out keeps what it had.
  for (const char* word : yes)
    if (value == word) return *out = 1, true;
  for (const char* word : no)
    if (value == word) return *out = 0, true;
  return false;
}

bool ReadSwitch(const std::string& value, int32_t* out) {
  return ReadChoice(value, {"on", "yes", "true", "1"}, {"off", "no", "false", "0"}, out);
}

// A whole number of percent, 0 to 100, with or without its sign.
bool ReadPercent(std::string value, int32_t* out) {
  // The sign goes first and the spaces after it, so "80 %" becomes "80 " and then "80". Three
  // characters at most keep n below 1000, so it cannot overflow; "101" is refused by the last
  // test, "-5" and "7.5" by the digit test.
  if (!value.empty() && value.back() == '%') value.pop_back();
  value = std::string(Trim(value));
  if (value.empty() || value.size() > 3) return false;
  int n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n > 100) return false;
  *out = n;
  return true;
}

// One row for each key. A read that returns false must leave the settings untouched, since Parse
// then only logs the line.
struct Key {
  const char* name;
  bool (*read)(const std::string& value, PARENT_SETTINGS* s);
  const char* takes;  // what the log says a good value is
};

// Names are in lower case because Parse lowers the key before comparing; a capital here would
// never match.
const Key kKeys[] = {
    {"music", [](const std::string& v, PARENT_SETTINGS* s) { return ReadSwitch(v, &s->bMusic); }, "on or off"},
    {"music_volume", [](const std::string& v, PARENT_SETTINGS* s) { return ReadPercent(v, &s->iMusicVolume); },
     "a percentage from 0 to 100"},
    {"sounds", [](const std::string& v, PARENT_SETTINGS* s) { return ReadSwitch(v, &s->bSounds); }, "on or off"},
    {"sounds_volume", [](const std::string& v, PARENT_SETTINGS* s) { return ReadPercent(v, &s->iSoundsVolume); },
     "a percentage from 0 to 100"},
    {"printing",
     [](const std::string& v, PARENT_SETTINGS* s) {
       return ReadChoice(v, {"shown", "on", "yes", "true", "1"}, {"hidden", "off", "no", "false", "0"}, &s->bPrinting);
     },
     "shown or hidden"},
    {"screen",
     [](const std::string& v, PARENT_SETTINGS* s) {
       return ReadChoice(v, {"full", "fullscreen", "full screen"}, {"window", "windowed"}, &s->bFullScreen);
     },
     "full or window"},
    {"keep_pictures", [](const std::string& v, PARENT_SETTINGS* s) { return ReadSwitch(v, &s->bKeepPictures); },
     "on or off"},
};

}  // namespace

SETTINGS_FILE::~SETTINGS_FILE() = default;

int SETTINGS_FILE::Read(const std::string& path, PARENT_SETTINGS* settings) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  // One byte more than the limit is asked for, so that a file of exactly 65536 bytes passes while
  // a larger one shows itself by its count. A shorter file sets the stream's eof and fail bits but
  // not bad, which is why only bad is tested.
  std::string text(size_t(kLargestFile) + 1, '\0');
  in.read(text.data(), kLargestFile + 1);
  // A folder in its place, a read error, or a file too large to be one.
  if (in.bad() || in.gcount() > kLargestFile) return 0;
  text.resize(size_t(in.gcount()));
  Parse(text, settings);
  return 1;
}

void SETTINGS_FILE::Parse(std::string_view text, PARENT_SETTINGS* settings) {
  int number = 0;
  // Text ending in a newline gives one last empty line, which is skipped; end + 1 then passes the
  // size and ends the loop. Trim also takes off a carriage return, so files with CR LF line ends
  // read the same.
  for (size_t pos = 0; pos <= text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++number;
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '[') continue;
    auto complain = [&](const std::string& what) {
      ignored.push_back(name + " line " + std::to_string(number) + ": " + what);
      WriteLog("%s", ignored.back().c_str());
    };
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      complain("not a setting (key = value), ignored");
      continue;
    }
    const std::string key = Lower(Trim(line.substr(0, equals)));
    std::string_view raw = Trim(line.substr(equals + 1));
    // Starts at 1 because a mark needs a space before it. "80 # quiet" is cut to "80", while
    // "80#quiet" stays whole and is refused as a percentage.
    for (size_t i = 1; i < raw.size(); ++i)
      if ((raw[i] == '#' || raw[i] == ';') && std::isspace(static_cast<unsigned char>(raw[i - 1]))) {
        raw = Trim(raw.substr(0, i));
        break;
      }
    // Good values are written as their lines are met, so a key given twice takes the later one,
    // and a refused value leaves the earlier one standing.
    const Key* found = nullptr;
    for (const Key& k : kKeys)
      if (key == k.name) found = &k;
    if (!found)
      complain("unknown setting \"" + key + "\", ignored");
    else if (!found->read(Lower(raw), settings))
      complain(key + " = \"" + std::string(raw) + "\" is not " + found->takes + ", ignored");
  }
}

