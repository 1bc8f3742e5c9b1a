// What the platform layer offers beyond the Windows-like API: how a program is
// started on it, and the embedded resources it reads.
#pragma once

#include <string>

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
  // SIGTERM, SIGINT and SIGHUP are the system's request to end: the main
  // window is sent WM_QUERYENDSESSION and then posted WM_CLOSE. Once it has
  // answered TRUE, message boxes and dialogs give way as to WM_QUIT.
  bool handleSignals = true;
  // The program's message catalog: gettext's domain and the folder holding
  // <lang>/LC_MESSAGES/<domain>.mo. The desktop's locale chooses the
  // language; its catalog answers every gettext() and LoadStringA, its named
  // resources ("<name>.<lang>") stand in for the English ones, and the
  // system's own words (message boxes, the print dialog) follow it. No
  // domain: English throughout.
  const char* textDomain = nullptr;
  std::string localeDir;
};

// Opens the screen, installs the resources and the system's window classes,
// makes the instance handle, runs WinMain on the calling thread (from then on
// the program's main thread) and returns its result: the process's exit code.
// 1 without WinMain when no display can be opened.
//
// When the display goes away under the program (the X server ends, the
// desktop kills the connection) WinMain never returns: the main window is
// sent WM_ENDSESSION (wParam TRUE, lParam ENDSESSION_CRITICAL |
// ENDSESSION_LOGOFF) on the main thread, from inside whichever call met the
// loss, where it saves what it must and shows nothing; then the layer closes
// the MIDI outputs left open and the process ends with code 0.
int RunProgram(WinMainProc winMain, ProgramOptions options);

}  // namespace hb

namespace hb {

// What stands for a window handle kept in a data section that every running
// copy of a program shares. A process cannot use another process's window, so
// a later copy does not get the running copy's handle: it asks the running
// copy to come forward, and the running copy does that to its own window.
// The request travels through a socket beside the named mutex's lock; it is
// answered only for a process of the same user, one request a connection.

// The running copy, which holds the named mutex `name`: from now on each
// request to come forward runs `comeForward` on the main thread, between two
// messages, the way a message sent from another thread is taken while the
// main thread retrieves messages (also inside a dialog's or an animation's own
// loop). Fails when this process does not hold the mutex.
BOOL AnswerComeForward(LPCSTR name, void (*comeForward)());

// A later copy: asks the copy that holds `name` to come forward. TRUE when
// it took the request; FALSE when no copy answers (the running copy has not
// started answering yet, or is ending).
BOOL AskToComeForward(LPCSTR name);

}  // namespace hb

namespace hb {

// The multimedia timer, beyond timeSetEvent: a periodic timer's callback,
// from inside its call, says that its next `uPeriods` calls will change
// nothing but the callback's own state (a countdown, say) and send nothing.
// The timer's thread then sleeps across them and makes them back to back
// when the call after them is due, so a callback that has little to do most
// periods costs a wake only when it has. Every call is still made, in order,
// and none early. TIMERR_NOCANDO outside the timer's own callback, or for a
// timer that is not periodic.
MMRESULT IdleTimerPeriods(UINT uTimerID, UINT uPeriods);

}  // namespace hb
