// The program's entry: the platform layer runs WinMain on the main thread with
// the resources built into the executable. The switches that choose how the
// screen is shown are read here, so that the layer knows nothing of them.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/shell.h"
#include "hb_platform.h"

hb::kernel::ResourceTable HueberryResources();

namespace {

bool Switch(const char* name) {
  const char* value = std::getenv(name);
  return value && std::strcmp(value, "1") == 0;
}

}  // namespace

int main() {
  hb::ProgramOptions options;
  options.resources = HueberryResources();
  options.headless = Switch("HUEBERRY_HEADLESS");  // no display at all
  options.windowed = Switch("HUEBERRY_WINDOWED");  // full screen stays a window
  return hb::RunProgram(WinMain, std::move(options));
}
