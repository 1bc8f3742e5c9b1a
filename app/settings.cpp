/*
 * Puts the settings together in layers at start-up: the built-in defaults, then the settings file,
 * then the command line's switches. The outcome goes into Settings and from there to the sounds,
 * the music volume, the buttons and the kept pictures. ReadCommandLine must run before
 * LoadSettings, which reads the switches left in CommandLine.
 */
#include "app/settings.h"

#include <cstdlib>

#include "app/pictures.h"
#include "page/sounds.h"
#include "ui/buttons.h"

PARENT_SETTINGS Settings;
COMMAND_LINE CommandLine;

namespace {

constexpr const char* kVersion = "4.22";  // as the About box says

// The loudness a percentage stands for, the same on both sides.
DWORD Volume(int percent) {
  // Percent must be 0 to 100. For 50 the side is 50 * 65535 / 100 = 32767 (0x7FFF), and both
  // halves together give 0x7FFF7FFF.
  const DWORD side = DWORD(percent) * 0xFFFFu / 100u;
  return side | side << 16;
}

}  // namespace

std::string SettingsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // The desktop's rule: a relative setting is no setting.
  if (config && config[0] == '/') return std::string(config) + "/hueberry/settings.ini";
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) return {};
  return std::string(home) + "/.config/hueberry/settings.ini";
}

int ReadCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err) {
  // Reading stops at the first argument that ends the program, so "--help --bogus" returns 0 but
  // "--bogus --help" returns 2.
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
  // A switch can only turn something off; without it the file's value stands.
  if (CommandLine.bWindowed) read.bFullScreen = 0;
  if (CommandLine.bNoMusic) read.bMusic = 0;
  if (CommandLine.bNoSounds) read.bSounds = 0;
  Settings = read;

  bSoundsOn = Settings.bSounds;
  // At 100 the call is left out, so the volume stays as it already was.
  if (Settings.iSoundsVolume != 100) SetSoundsVolume(Volume(Settings.iSoundsVolume));
  if (Settings.bMusic && Settings.iMusicVolume != 100)
    midiOutSetVolume(reinterpret_cast<HMIDIOUT>(UINT_PTR(MIDI_MAPPER)), Volume(Settings.iMusicVolume));
  bPrintingShown = Settings.bPrinting;
  if (Settings.bKeepPictures) KeepPictures();
}
