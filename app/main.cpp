// The program's entry: the platform layer runs WinMain on the main thread with
// the resources built into the executable.
#include "app/shell.h"
#include "hb_platform.h"

hb::kernel::ResourceTable HueberryResources();

int main() {
  hb::ProgramOptions options;
  options.resources = HueberryResources();
  return hb::RunProgram(WinMain, std::move(options));
}
