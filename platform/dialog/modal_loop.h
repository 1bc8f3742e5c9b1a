// The one modal loop of the system: dialogs and message boxes both run in it,
// so that they take the keyboard, show themselves and give way to a quit in
// the same way.
#pragma once

#include <functional>
#include <vector>

#include "windows.h"

namespace hb::dialog {

// The windows a modal window holds disabled, so that exactly those are
// enabled again when it ends (an owner that was disabled already stays so).
class ModalOwners {
 public:
  void Disable(HWND window);
  void EnableAgain();

 private:
  std::vector<HWND> disabled_;
};

struct ModalRun {
  HWND window = nullptr;
  std::function<bool()> ended;
  // Called once, when the queue first runs dry: input already waiting (and a
  // window ended by it) never flashes a half-made window.
  std::function<void()> show;
  // A WM_QUIT ends the run; it is posted again for the caller's own loop.
  // Also called when the session's end ends the run.
  std::function<void()> quit;
};

// Runs until `ended` says so, the window goes, WM_QUIT comes, or the program
// has agreed to end the session (as WM_QUIT, none being posted). Keys go
// through IsDialogMessageA, so Tab, arrows, Enter, Escape and mnemonics work
// as in any dialog.
void RunModalLoop(const ModalRun& run);

// The top-level window a window belongs to; null for no window.
HWND TopLevelOf(HWND hwnd);

}  // namespace hb::dialog
