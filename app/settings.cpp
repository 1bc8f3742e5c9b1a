#include "app/settings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/pictures.h"
#include "base/diagnostics.h"
#include "page/sounds.h"
#include "ui/buttons.h"

PARENT_SETTINGS Settings;
COMMAND_LINE CommandLine;

namespace {

// A settings file is a few lines; anything far larger is not one.
constexpr std::streamsize kLargestFile = 64 * 1024;
constexpr const char* kVersion = "4.22";  // as the About box says

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// One of the two words of each pair, or nothing.
bool ReadChoice(const std::string& value, std::initializer_list<const char*> yes,
                std::initializer_list<const char*> no, int32_t* out) {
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

struct Key {
  const char* name;
  bool (*read)(const std::string& value, PARENT_SETTINGS* s);
  const char* takes;  // what the log says a good value is
};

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

// The loudness a percentage stands for, the same on both sides.
DWORD Volume(int percent) {
  const DWORD side = DWORD(percent) * 0xFFFFu / 100u;
  return side | side << 16;
}

}  // namespace

SETTINGS_FILE::~SETTINGS_FILE() = default;

int SETTINGS_FILE::Read(const std::string& path, PARENT_SETTINGS* settings) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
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
    for (size_t i = 1; i < raw.size(); ++i)
      if ((raw[i] == '#' || raw[i] == ';') && std::isspace(static_cast<unsigned char>(raw[i - 1]))) {
        raw = Trim(raw.substr(0, i));
        break;
      }
    const Key* found = nullptr;
    for (const Key& k : kKeys)
      if (key == k.name) found = &k;
    if (!found)
      complain("unknown setting \"" + key + "\", ignored");
    else if (!found->read(Lower(raw), settings))
      complain(key + " = \"" + std::string(raw) + "\" is not " + found->takes + ", ignored");
  }
}

std::string SettingsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // The desktop's rule: a relative setting is no setting.
  if (config && config[0] == '/') return std::string(config) + "/hueberry/settings.ini";
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) return {};
  return std::string(home) + "/.config/hueberry/settings.ini";
}

int ReadCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--windowed") {
      CommandLine.bWindowed = 1;
    } else if (arg == "--no-music") {
      CommandLine.bNoMusic = 1;
    } else if (arg == "--no-sounds") {
      CommandLine.bNoSounds = 1;
    } else if (arg == "--help" || arg == "-h") {
      std::fprintf(out,
                   "Usage: hueberry [OPTION]...\n"
                   "A coloring program for young children.\n"
                   "\n"
                   "  --windowed    run in a window instead of taking the whole screen\n"
                   "  --no-music    play no music\n"
                   "  --no-sounds   play no sound effects\n"
                   "  --help        show this help and end\n"
                   "  --version     show the version and end\n"
                   "\n"
                   "Settings: %s\n",
                   SettingsFilePath().empty() ? "~/.config/hueberry/settings.ini" : SettingsFilePath().c_str());
      return 0;
    } else if (arg == "--version") {
      std::fprintf(out, "Hueberry %s\n", kVersion);
      return 0;
    } else {
      std::fprintf(err, "hueberry: unknown option '%s'\nTry 'hueberry --help' for the options it takes.\n",
                   argv[i]);
      return 2;
    }
  }
  return -1;
}

void LoadSettings() {
  PARENT_SETTINGS read;
  const std::string path = SettingsFilePath();
  SETTINGS_FILE file;
  if (!path.empty()) file.Read(path, &read);
  if (CommandLine.bWindowed) read.bFullScreen = 0;
  if (CommandLine.bNoMusic) read.bMusic = 0;
  if (CommandLine.bNoSounds) read.bSounds = 0;
  Settings = read;

  bSoundsOn = Settings.bSounds;
  if (Settings.iSoundsVolume != 100) SetSoundsVolume(Volume(Settings.iSoundsVolume));
  if (Settings.bMusic && Settings.iMusicVolume != 100)
    midiOutSetVolume(reinterpret_cast<HMIDIOUT>(UINT_PTR(MIDI_MAPPER)), Volume(Settings.iMusicVolume));
  bPrintingShown = Settings.bPrinting;
  if (Settings.bKeepPictures) KeepPictures();
}
