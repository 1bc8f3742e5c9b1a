// Starting a program on the layer: the one place that stands above the window
// manager and the system's controls, and puts them together.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "hb_backend.h"
#include "hb_headless.h"
#include "hb_testing.h"
#include "hb_platform.h"
#include "kernel/resources.h"
#include "kernel/ui_language.h"
#include "mm/mm_shutdown.h"
#include "user/come_forward.h"
#include "user/compositor.h"
#include "user/signal_watcher.h"
#include "user/window.h"

namespace hb {

namespace {

// The program is its only module; any distinct non-null address serves as
// its instance handle.
char programModule;

void NoDisplay() { std::fprintf(stderr, "%s: no display could be opened\n", program_invocation_short_name); }

// The program's exit code once WinMain has returned; until then it runs.
int finalCode = 0;
bool programRunning = false;

// The display has gone (the X server ended, the desktop killed the
// connection): nothing more can be shown, and no call of the program's
// returns, for the backend cannot go back into the window system. A program
// still running is told that its session ends, as the system tells it, and
// saves what it must; then what the layer runs for it stops as at an ordinary
// end and the process ends. Only the main thread comes here.
[[noreturn]] void EndWithoutTheDisplay() {
  static bool ending = false;
  if (ending) std::_Exit(finalCode);  // the end itself met the display again
  ending = true;
  user::SignalWatcher::Silence();
  if (programRunning) {
    if (user::Window* main = user::MainWindow())
      SendMessageA(main->handle, WM_ENDSESSION, TRUE, LPARAM(ENDSESSION_CRITICAL | ENDSESSION_LOGOFF));
    user::StopAnsweringComeForward();
    user::ReleaseMainThread();
  }
  mm::Shutdown();
  std::exit(finalCode);
}

// `given` null: the backend that the options ask for.
int Run(WinMainProc winMain, ProgramOptions options, std::unique_ptr<backend::Backend> given) {
  // First of all, while this is the only thread: every thread started later
  // (SDL's among them) inherits the blocked signals, so only the watcher ever
  // takes them.
  user::SignalWatcher signals;
  // Before any thread too: the language may be handed to gettext through the
  // environment.
  kernel::StartMessages(options.textDomain, options.localeDir);
  if (options.handleSignals) signals.Start();

  std::unique_ptr<backend::Backend> chosen = std::move(given);
  if (!chosen && options.headless) chosen = std::make_unique<backend::HeadlessBackend>();
  if (!chosen) chosen = backend::CreateSdlBackend(options.windowed);
  if (!chosen) {
    NoDisplay();
    return 1;
  }
  backend::Backend* b = chosen.get();
  backend::Install(std::move(chosen));
  // Untitled until the program's main window gives it its text.
  if (!b->Open(user::kScreenWidth, user::kScreenHeight, "")) {
    NoDisplay();
    return 1;
  }

  kernel::InstallResources(options.resources);
  controls::RegisterSystemClasses();
  auto instance = reinterpret_cast<HINSTANCE>(&programModule);
  kernel::SetProgramInstance(instance);

  user::ClaimMainThread();
  backend::SetDisplayLostHandler(EndWithoutTheDisplay);
  programRunning = true;
  int result = winMain(instance, nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
  programRunning = false;
  finalCode = result;
  // Later copies find nobody to bring forward from now on.
  user::StopAnsweringComeForward();
  user::ReleaseMainThread();
  // Nothing of the program's may run on once it has ended: its timers stop
  // (waited for), then any MIDI output it left open is silenced and closed.
  mm::Shutdown();
  b->Close();
  return result;
}

}  // namespace

int RunProgram(WinMainProc winMain, ProgramOptions options) { return Run(winMain, std::move(options), nullptr); }

int RunProgramOn(std::unique_ptr<backend::Backend> backend, WinMainProc winMain, ProgramOptions options) {
  return Run(winMain, std::move(options), std::move(backend));
}

}  // namespace hb
