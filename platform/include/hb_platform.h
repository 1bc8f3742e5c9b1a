// What the platform layer offers beyond the Windows-like API: how a program is
// started on it, and the embedded resources it reads.
#pragma once

#include "hb_resource_table.h"
#include "windows.h"

namespace hb {

using WinMainProc = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);

struct ProgramOptions {
  kernel::ResourceTable resources{};
  // No display at all: the screen is composed in memory and input never comes.
  bool headless = false;
  // The display-mode switch leaves the window as it is instead of taking the
  // whole screen (working beside other windows).
  bool windowed = false;
  bool handleSignals = true;  // SIGTERM/SIGINT become WM_CLOSE to the main window
};

// Opens the screen, installs the resources and the system's window classes,
// makes the instance handle, runs WinMain on the calling thread (from then on
// the program's main thread) and returns its result: the process's exit code.
// 1 without WinMain when no display can be opened.
int RunProgram(WinMainProc winMain, ProgramOptions options);

}  // namespace hb
