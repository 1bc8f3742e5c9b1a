// Starting a program on the layer.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend/backend.h"
#include "backend/headless.h"
#include "hb_platform.h"
#include "kernel/resources.h"
#include "user/compositor.h"
#include "user/window_class.h"
#include "user/signal_watcher.h"

namespace hb {

namespace {

// The program is its only module; any distinct non-null address serves as
// its instance handle.
char programModule;

std::unique_ptr<backend::Backend> ChooseBackend() {
  const char* headless = std::getenv("HUEBERRY_HEADLESS");
  if (headless && std::strcmp(headless, "1") == 0) return std::make_unique<backend::HeadlessBackend>();
  return backend::CreateSdlBackend();
}

void NoDisplay() {
  std::fprintf(stderr, "hueberry: no display could be opened (set HUEBERRY_HEADLESS=1 to run without one)\n");
}

}  // namespace

int RunProgram(WinMainProc winMain, ProgramOptions options) {
  // First of all, while this is the only thread: every thread started later
  // inherits the blocked signals, so only the watcher ever takes them.
  user::SignalWatcher signals;
  if (options.handleSignals) signals.Start();

  std::unique_ptr<backend::Backend> chosen = options.backend ? std::move(options.backend) : ChooseBackend();
  if (!chosen) {
    NoDisplay();
    return 1;
  }
  backend::Backend* b = chosen.get();
  backend::Install(std::move(chosen));
  if (!b->Open(user::kScreenWidth, user::kScreenHeight, "Hueberry")) {
    NoDisplay();
    return 1;
  }

  kernel::InstallResources(options.resources);
  user::EnsureSystemClasses();
  auto instance = reinterpret_cast<HINSTANCE>(&programModule);
  kernel::SetProgramInstance(instance);

  int result = winMain(instance, nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
  b->Close();
  return result;
}

}  // namespace hb
