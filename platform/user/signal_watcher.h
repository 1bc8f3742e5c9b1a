// SIGTERM and SIGINT as a close request. The signals are blocked in the
// thread that starts the watcher (before any other thread exists, so every
// later thread inherits the mask) and taken by a small thread in sigwait,
// which records them and wakes the pump; the pump posts WM_CLOSE to the main
// window. Nothing runs in signal-handler context.
#pragma once

#include <signal.h>

#include <thread>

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
