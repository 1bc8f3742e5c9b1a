// The program's entry: the platform layer runs WinMain on the main thread with
// the resources built into the executable. The command line and the switches
// that choose how the screen is shown are read here, so that the layer knows
// nothing of them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "app/settings.h"
#include "app/shell.h"
#include "base/strings.h"
#include "hb_platform.h"

hb::kernel::ResourceTable HueberryResources();

namespace {

bool Switch(const char* name) {
  const char* value = std::getenv(name);
  return value && std::strcmp(value, "1") == 0;
}

// A parent's "screen = window" counts before there is a screen: the window
// is made a window as HUEBERRY_WINDOWED makes it. The file is read again,
// with its complaints logged, once the program runs.
bool SettingsAskForAWindow() {
  PARENT_SETTINGS settings;
  SETTINGS_FILE file;
  const std::string path = SettingsFilePath();
  if (!path.empty()) file.Read(path, &settings);
  return !settings.bFullScreen;
}

// The catalogs: beside the program in the build tree (locale/), else where
// the installation puts them relative to the program's own folder.
std::string LocaleDir() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return HB_LOCALE_FROM_PROGRAM;
  const std::filesystem::path beside = self.parent_path() / "locale";
  if (std::filesystem::is_directory(beside, error)) return beside.string();
  return (self.parent_path() / HB_LOCALE_FROM_PROGRAM).lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
  if (const int exitCode = ReadCommandLine(argc, argv, stdout, stderr); exitCode >= 0) return exitCode;
  hb::ProgramOptions options;
  options.resources = HueberryResources();
  options.textDomain = kTextDomain;
  options.localeDir = LocaleDir();
  options.headless = Switch("HUEBERRY_HEADLESS");  // no display at all
  // full screen stays a window
  options.windowed = Switch("HUEBERRY_WINDOWED") || CommandLine.bWindowed || SettingsAskForAWindow();
  return hb::RunProgram(WinMain, std::move(options));
}
