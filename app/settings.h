// A parent's settings: the settings file in the user's config folder and the
// command line's switches over it, read once at start-up. The subsystems get
// plain values from here, never the file.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Every value as the program has it without a settings file.
struct PARENT_SETTINGS {
  int32_t bMusic = 1;
  int32_t iMusicVolume = 100;  // percent
  int32_t bSounds = 1;
  int32_t iSoundsVolume = 100;  // percent
  int32_t bPrinting = 1;        // the Print button and P print
  int32_t bFullScreen = 1;
  int32_t bKeepPictures = 1;    // every colored page kept as a picture
};

// Reads the settings file, line by line: `key = value`, blank lines and
// lines starting with # or ; ignored, a [section] line ignored, a comment
// after a value when a space comes before its # or ;. Keys and values are
// read without regard to case or the spaces around them. A key the program
// does not know, or a value it cannot take, is ignored with a line in the
// log; the other lines still count.
class SETTINGS_FILE {
 public:
  SETTINGS_FILE() = default;
  virtual ~SETTINGS_FILE();

  // The file at `path` over `settings`. 1 when it was read; 0 when there is
  // none or it cannot be read, with `settings` as they were.
  int Read(const std::string& path, PARENT_SETTINGS* settings);
  // A settings file's text over `settings`.
  void Parse(std::string_view text, PARENT_SETTINGS* settings);

  // What was ignored, one entry a line ("settings.ini line 3: ..."), as logged.
  std::vector<std::string> ignored;
  std::string name = "settings.ini";  // how the entries name the file
};

// $XDG_CONFIG_HOME/hueberry/settings.ini, else ~/.config/hueberry/settings.ini;
// empty when there is no home to look in.
std::string SettingsFilePath();

// The switches of the command line, which count over the settings file.
struct COMMAND_LINE {
  int32_t bWindowed = 0;
  int32_t bNoMusic = 0;
  int32_t bNoSounds = 0;
};
extern COMMAND_LINE CommandLine;

// Reads the command line into CommandLine. -1 when the program is to run;
// otherwise the exit code it is to end with at once: 0 after --help or
// --version (printed to `out`), 2 after an option it does not know (said on
// `err`, with where to find the ones it knows).
int ReadCommandLine(int argc, char** argv, std::FILE* out, std::FILE* err);

// The settings in force, read by LoadSettings.
extern PARENT_SETTINGS Settings;
// The settings file, then CommandLine over it, into Settings; then each
// subsystem given its values. Once, at start-up, before the main window.
void LoadSettings();
