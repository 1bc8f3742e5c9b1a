// What the platform layer offers beyond the Windows-like API: how a program is
// started on it, and the embedded resources it reads.
#pragma once

#include <cstddef>
#include <memory>

#include "backend/backend.h"
#include "windows.h"

namespace hb {

namespace kernel {
// One embedded resource. `type` is a type name ("BITMAP", "CURSOR", "ICON",
// "STRING", "WAVE", ...); the resource is named either by `name` (non-null) or by `id`.
struct ResourceEntry {
  const char* type;
  const char* name;
  int id;
  const unsigned char* data;
  size_t size;
};
struct ResourceTable {
  const ResourceEntry* entries;
  size_t count;
};
}  // namespace kernel

using WinMainProc = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);

struct ProgramOptions {
  kernel::ResourceTable resources{};
  std::unique_ptr<backend::Backend> backend;  // null: SDL2, or headless when HUEBERRY_HEADLESS=1
  bool handleSignals = true;                  // SIGTERM/SIGINT become WM_CLOSE to the main window
};

// Installs the backend and the resources, makes the instance handle, runs
// WinMain on the calling thread and returns its result. The process's exit code.
int RunProgram(WinMainProc winMain, ProgramOptions options);

}  // namespace hb
