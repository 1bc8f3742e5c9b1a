// The settings file. Whatever the text, every value read stays one the
// program can take, every line is taken or ignored with one entry saying
// why, and the file read from the disk counts as its text does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/settings.h"
#include "fuzz_support.h"

namespace {

bool Switch(int32_t v) { return v == 0 || v == 1; }
bool Percent(int32_t v) { return v >= 0 && v <= 100; }

bool Same(const PARENT_SETTINGS& a, const PARENT_SETTINGS& b) {
  return a.bMusic == b.bMusic && a.iMusicVolume == b.iMusicVolume && a.bSounds == b.bSounds &&
         a.iSoundsVolume == b.iSoundsVolume && a.bPrinting == b.bPrinting && a.bFullScreen == b.bFullScreen &&
         a.bKeepPictures == b.bKeepPictures;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  PARENT_SETTINGS parsed;
  SETTINGS_FILE file;
  file.Parse(text, &parsed);
  FUZZ_CHECK(Switch(parsed.bMusic) && Switch(parsed.bSounds) && Switch(parsed.bPrinting) &&
             Switch(parsed.bFullScreen) && Switch(parsed.bKeepPictures));
  FUZZ_CHECK(Percent(parsed.iMusicVolume) && Percent(parsed.iSoundsVolume));
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  FUZZ_CHECK(file.ignored.size() <= lines);

  // Read from a file, the same text counts the same; a file far larger than
  // a settings file is none, and changes nothing.
  static const std::string path = fuzz::WorkFile("settings.ini");
  fuzz::WriteBytes(path, data, size);
  PARENT_SETTINGS read;
  SETTINGS_FILE fromDisk;
  if (size > 64 * 1024) {
    FUZZ_CHECK(fromDisk.Read(path, &read) == 0 && Same(read, PARENT_SETTINGS{}) && fromDisk.ignored.empty());
    return 0;
  }
  FUZZ_CHECK(fromDisk.Read(path, &read) == 1);
  FUZZ_CHECK(Same(read, parsed) && fromDisk.ignored == file.ignored);
  return 0;
}
