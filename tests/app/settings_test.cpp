// A parent's settings file and the command line, read as the program reads
// them: a table of files, good and bad, and the folders they are looked for in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/pictures.h"
#include "app/settings.h"

namespace {

namespace fs = std::filesystem;

// Checks how settings text is parsed, where the settings file and the pictures folder are looked
// for, and what the command line answers. Values flattens a PARENT_SETTINGS into plain ints, so
// one comparison covers all seven settings and a failure prints them readably. The folder tests
// point HOME and XDG_CONFIG_HOME into a directory of their own. The command line test catches the
// output in temporary files and reads the switches back from the global CommandLine, which carries
// over from one call to the next.
struct Values {
  int music, musicVolume, sounds, soundsVolume, printing, fullScreen, keepPictures;
};
// The values are matched to the members of Values by position, and all are ints, so a swapped pair
// would still compile and compare the wrong settings.
Values Of(const PARENT_SETTINGS& s) {
  return {s.bMusic, s.iMusicVolume, s.bSounds, s.iSoundsVolume, s.bPrinting, s.bFullScreen, s.bKeepPictures};
}
bool operator==(const Values& a, const Values& b) {
  return a.music == b.music && a.musicVolume == b.musicVolume && a.sounds == b.sounds &&
         a.soundsVolume == b.soundsVolume && a.printing == b.printing && a.fullScreen == b.fullScreen &&
         a.keepPictures == b.keepPictures;
}
// GoogleTest finds this by its name and argument type and uses it when an EXPECT_EQ on Values
// fails.
void PrintTo(const Values& v, std::ostream* os) {
  *os << "music " << v.music << " " << v.musicVolume << "%, sounds " << v.sounds << " " << v.soundsVolume
      << "%, printing " << v.printing << ", full screen " << v.fullScreen << ", pictures " << v.keepPictures;
}

// Everything on and both volumes at 100: what a key leaves behind when no valid line sets it.
constexpr Values kDefaults{1, 100, 1, 100, 1, 1, 1};

TEST(SettingsFile, EachLineCountsOrIsIgnoredWithItsLineNamed) {
  const struct {
    const char* what;
    const char* text;
    Values want;
    std::vector<int> ignoredLines;  // the lines logged as ignored
  } cases[] = {
      {"empty", "", kDefaults, {}},
      {"every key",
       "music = off\nmusic_volume = 40\nsounds = off\nsounds_volume = 75%\nprinting = hidden\n"
       "screen = window\nkeep_pictures = no\n",
       {0, 40, 0, 75, 0, 0, 0}, {}},
      {"the other words for yes and the bounds of a volume",
       "music = YES\nmusic_volume = 0\nsounds = true\nsounds_volume = 100\nprinting = Shown\nscreen = Full\n"
       "keep_pictures = 1",
       {1, 0, 1, 100, 1, 1, 1}, {}},
      {"comments, sections, blank lines, spaces, tabs and CRLF",
       "# a parent's settings\r\n; another comment\r\n[hueberry]\r\n\r\n  \tmusic\t=  off  # no music\r\n"
       "SOUNDS_VOLUME=30 ; quieter\r\n",
       {0, 100, 1, 30, 1, 1, 1}, {}},
      {"bad values are ignored, the good ones around them count",
       "music = maybe\nmusic_volume = 101\nsounds_volume = -5\nsounds_volume = 20\nprinting = no printer\n"
       "screen = big\nmusic_volume = 5x\nmusic_volume =\n",
       {1, 100, 1, 20, 1, 1, 1}, {1, 2, 3, 5, 6, 7, 8}},
      {"unknown keys and lines that are no setting",
       "colour = red\nmusic off\nkeep_pictures = off\n= on\n",
       {1, 100, 1, 100, 1, 1, 0}, {1, 2, 4}},
      {"the last of a key counts", "screen = window\nscreen = full\n", kDefaults, {}},
      {"a # inside a value is part of it", "printing = hidden#1\n", kDefaults, {1}},
  };
  for (const auto& c : cases) {
    PARENT_SETTINGS settings;
    SETTINGS_FILE file;
    file.Parse(c.text, &settings);
    EXPECT_EQ(Of(settings), c.want) << c.what;
    std::vector<int> lines;
    for (const std::string& entry : file.ignored) {
      // Searching backwards from position 0 can match only at the very start, so this tests for a
      // prefix. It must hold before the offset of 18 below is used.
      ASSERT_EQ(entry.rfind("settings.ini line ", 0), 0u) << entry;
      // The prefix is 18 characters long, so the number starts right behind it; atoi stops at the
      // first character that is no digit.
      lines.push_back(std::atoi(entry.c_str() + 18));
    }
    EXPECT_EQ(lines, c.ignoredLines) << c.what;
  }
}

class SettingsFolders : public ::testing::Test {
 protected:
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("hb-settings-" + std::to_string(getpid()));
  // Taken when the fixture is built, before a test changes HOME. The null check is needed because
  // a std::string must not be made from a null pointer.
  std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override {
    fs::remove_all(dir);
    setenv("HOME", savedHome.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before the next read. An earlier file of that name is replaced.
    std::ofstream(file) << text;
  }
};

TEST_F(SettingsFolders, AMissingOrUnreadableFileIsAsNoFile) {
  PARENT_SETTINGS settings;
  // 55 is not the default, so a failed read that reset the settings would show.
  settings.iSoundsVolume = 55;  // as it was before the read
  SETTINGS_FILE file;
  EXPECT_EQ(file.Read((dir / "none.ini").string(), &settings), 0);
  // A folder where the file should be, and a file far too large to be one.
  fs::create_directory(dir / "folder.ini");
  EXPECT_EQ(file.Read((dir / "folder.ini").string(), &settings), 0);
  // The first line is a valid setting and the rest a comment, so only the size, 70,012 bytes, can
  // keep music on.
  Write(dir / "huge.ini", "music = off\n" + std::string(70000, '#'));
  EXPECT_EQ(file.Read((dir / "huge.ini").string(), &settings), 0);
  EXPECT_EQ(Of(settings), (Values{1, 100, 1, 55, 1, 1, 1}));
  EXPECT_TRUE(file.ignored.empty());

  Write(dir / "good.ini", "sounds = off\n");
  // The same object reads a good file after three failed reads, so a failure must leave nothing
  // behind that blocks the next one.
  EXPECT_EQ(file.Read((dir / "good.ini").string(), &settings), 1);
  EXPECT_EQ(settings.bSounds, 0);
}

TEST_F(SettingsFolders, TheFileAndThePicturesFolderAreWhereTheDesktopSays) {
  setenv("HOME", dir.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsFilePath(), (dir / ".config/hueberry/settings.ini").string());
  EXPECT_EQ(PicturesFolder(), (dir / "Pictures").string()) << "no user-dirs.dirs";
  // The folder has a name other than the default, so the answer shows that the entry was read and
  // its $HOME replaced.
  Write(dir / ".config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(PicturesFolder(), (dir / "Bilder").string());

  const fs::path config = dir / "elsewhere";
  // The entry for Bilder still stands under .config, so getting Pictures again proves that the old
  // place is no longer read.
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  EXPECT_EQ(SettingsFilePath(), (config / "hueberry/settings.ini").string());
  EXPECT_EQ(PicturesFolder(), (dir / "Pictures").string()) << "user-dirs.dirs is read from XDG_CONFIG_HOME";
  Write(config / "user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/pictures\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n");
  EXPECT_EQ(PicturesFolder(), "/srv/pictures");
  Write(config / "user-dirs.dirs", "XDG_PICTURES_DIR=\"relative/pictures\"\n");
  EXPECT_EQ(PicturesFolder(), (dir / "Pictures").string()) << "a relative path is no setting";

  // A relative XDG_CONFIG_HOME counts as unset, and the path falls back to .config under HOME.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(SettingsFilePath(), (dir / ".config/hueberry/settings.ini").string());
  // With neither a home nor an absolute XDG_CONFIG_HOME both answers are empty, not a path
  // relative to the current folder.
  unsetenv("HOME");
  EXPECT_EQ(SettingsFilePath(), "");
  EXPECT_EQ(PicturesFolder(), "");
}

// What ReadCommandLine answers and prints for one command line.
struct Outcome {
  // -1 when the switches were taken, 0 after help or version, 2 for an unknown option.
  int code;
  std::string out, err;
};
Outcome ReadArgs(std::vector<std::string> args) {
  std::vector<char*> argv;
  // The loop variable must be a reference: a pointer into a copy would dangle after each pass. The
  // pointers hold as long as args is left unchanged.
  for (std::string& a : args) argv.push_back(a.data());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int code = ReadCommandLine(int(argv.size()), argv.data(), out, err);
  auto text = [](std::FILE* f) {
    // After writing, the position is the length of the output, so it must be read before the
    // rewind.
    std::string s(size_t(std::ftell(f)), '\0');
    std::rewind(f);
    s.resize(std::fread(s.data(), 1, s.size(), f));
    std::fclose(f);
    return s;
  };
  return {code, text(out), text(err)};
}

TEST(CommandLineOptions, SwitchesHelpVersionAndUnknownOptions) {
  // Cleared first because switches set here stay set: bNoSounds can be checked as 0 only if no
  // earlier call turned it on.
  CommandLine = {};
  Outcome o = ReadArgs({"hueberry", "--no-music", "--windowed"});
  EXPECT_EQ(o.code, -1);
  EXPECT_EQ(CommandLine.bNoMusic, 1);
  EXPECT_EQ(CommandLine.bWindowed, 1);
  EXPECT_EQ(CommandLine.bNoSounds, 0);
  EXPECT_EQ(ReadArgs({"hueberry", "--no-sounds"}).code, -1);
  EXPECT_EQ(CommandLine.bNoSounds, 1);

  o = ReadArgs({"hueberry", "--help"});
  EXPECT_EQ(o.code, 0);
  for (const char* option : {"--windowed", "--no-music", "--no-sounds", "--help", "--version", "settings.ini"})
    EXPECT_NE(o.out.find(option), std::string::npos) << option;
  EXPECT_EQ(o.err, "");
  o = ReadArgs({"hueberry", "--version"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out, "Hueberry 4.22\n");
  // A valid switch in front does not soften the result; the unknown one still gives 2, with the
  // message on err alone.
  o = ReadArgs({"hueberry", "--windowed", "--colour"});
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.out, "");
  EXPECT_NE(o.err.find("unknown option '--colour'"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("--help"), std::string::npos) << o.err;
}

}  // namespace
