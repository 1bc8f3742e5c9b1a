/*
 * Turns termination signals into a count of close requests that is polled and taken elsewhere. A
 * thread waits in sigwait and passes each signal to RequestClose, which counts it and wakes the
 * backend under the mutex that Silence also takes. The count and flags are file-wide, not per
 * watcher.
 */
#include "user/signal_watcher.h"

#include <pthread.h>

#include <atomic>
#include <mutex>

#include "hb_backend.h"

namespace hb::user {

namespace {

std::atomic<int> pendingCloses{0};
std::atomic<bool> stopping{false};
std::atomic<bool> sessionEnding{false};
// Held while the watcher wakes the backend, so that Silence returns only
// once no wake is under way.
std::mutex waking;
bool silenced = false;

}  // namespace

sigset_t CloseSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

void SignalWatcher::Start() {
  if (thread_.joinable()) return;
  sigset_t set = CloseSignals();
  // Blocked before the thread is created, so that it inherits the mask; sigwait needs its signals
  // blocked.
  pthread_sigmask(SIG_BLOCK, &set, &oldMask_);
  stopping = false;
  thread_ = std::thread([set] {
    for (;;) {
      int sig = 0;
      if (sigwait(&set, &sig) != 0) continue;
      if (stopping) return;
      RequestClose();
    }
  });
}

void SignalWatcher::Stop() {
  if (!thread_.joinable()) return;
  // Set before the signal is sent, so that the woken thread returns instead of counting a close.
  stopping = true;
  pthread_kill(thread_.native_handle(), SIGTERM);  // taken by its own sigwait
  thread_.join();
  pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
}

void SignalWatcher::RequestClose() {
  std::lock_guard hold(waking);
  if (silenced) return;
  // Counted before the wake, so that a woken pump finds the request.
  ++pendingCloses;
  if (backend::Backend* b = backend::Current()) b->Wake();
}

void SignalWatcher::Silence() {
  std::lock_guard hold(waking);
  silenced = true;
}

bool SignalWatcher::ClosePending() { return pendingCloses.load() > 0; }

void SignalWatcher::TakeClose() {
  if (pendingCloses.load() > 0) --pendingCloses;
}

bool SessionEnding() { return sessionEnding.load(); }

void BeginSessionEnd() { sessionEnding = true; }

}  // namespace hb::user
