// SIGTERM, SIGINT and SIGHUP as the system's request to end, as a session
// ending would ask it. The signals are blocked in the thread that starts the
// watcher (before any other thread exists, so every later thread inherits the
// mask) and taken by a small thread in sigwait, which records them and wakes
// the pump; the pump posts WM_QUERYENDSESSION and then WM_CLOSE to the main
// window, so that a program can tell the request from a close on the desktop.
// Nothing runs in signal-handler context.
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

 private:
  std::thread thread_;
  sigset_t oldMask_{};
};

}  // namespace hb::user
