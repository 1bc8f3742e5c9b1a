// SIGTERM, SIGINT and SIGHUP as the system's request to end, as a session
// ending would ask it. The signals are blocked in the thread that starts the
// watcher (before any other thread exists, so every later thread inherits the
// mask) and taken by a small thread in sigwait, which records them and wakes
// the pump without touching the display; the pump sends WM_QUERYENDSESSION
// and then posts WM_CLOSE to the main window, so that a program can tell the
// request from a close on the desktop. Nothing runs in signal-handler context.
#pragma once

#include <signal.h>

#include <thread>

#include "hb_testing.h"  // CloseSignals: the signals the watcher takes

namespace hb::user {

class SignalWatcher {
 public:
  SignalWatcher() = default;
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;
  ~SignalWatcher() { Stop(); }

  void Start();
  void Stop();  // also restores the signal mask of the starting thread

  // What a received signal leaves for the pump.
  static void RequestClose();
  static bool ClosePending();
  static void TakeClose();

  // From now on a signal is taken and forgotten: the process is ending
  // without returning through the program (the display has gone), and the
  // backend the watcher would wake is about to go with it. The signals stay
  // blocked, so that none ends the process by its default action meanwhile.
  static void Silence();

 private:
  std::thread thread_;
  sigset_t oldMask_{};
};

// The program has agreed to end at the system's request: its main window
// answered WM_QUERYENDSESSION with TRUE. From then on every modal loop gives
// way as it does to WM_QUIT (without one being posted) and a message box that
// is asked for is not shown, so that nothing holds the end up waiting for a
// key that nobody will press.
bool SessionEnding();
void BeginSessionEnd();

}  // namespace hb::user
