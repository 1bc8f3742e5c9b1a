/*
 * Lets one process ask another, the holder of a named mutex, to show itself, over a socket whose
 * path comes from the mutex's name. The listener's callback only counts requests and wakes the
 * backend; TakeComeForwardRequests later runs the registered function on its own caller's thread.
 */
#include "user/come_forward.h"

#include <atomic>

#include "hb_backend.h"
#include "hb_platform.h"
#include "kernel/request_socket.h"
#include "kernel/runtime_dir.h"

namespace hb::user {

namespace {

constexpr char kRequest[] = "come forward\n";
constexpr int kAnswerTimeoutMs = 5000;

struct Answering {
  kernel::RequestListener listener;
  std::atomic<int> pending{0};
  void (*comeForward)() = nullptr;  // main thread only
};

Answering& State() {
  static Answering state;
  return state;
}

}  // namespace

void TakeComeForwardRequests() {
  Answering& s = State();
  while (s.pending.load() > 0) {
    // Counted off before the call, so a nested call does not serve the same request again.
    --s.pending;
    if (s.comeForward) s.comeForward();
  }
}

void StopAnsweringComeForward() {
  Answering& s = State();
  s.listener.Stop();
  s.pending = 0;
  s.comeForward = nullptr;
}

}  // namespace hb::user

namespace hb {

BOOL AnswerComeForward(LPCSTR name, void (*comeForward)()) {
  user::Answering& s = user::State();
  if (!comeForward || !kernel::HoldsNamedMutex(name) || s.listener.Listening()) return FALSE;
  const std::string path = kernel::ObjectSocketPath(name);
  // Set before listening starts, so no request is counted without a function to run; cleared again
  // if the start fails.
  s.comeForward = comeForward;
  const bool listening = !path.empty() && s.listener.Start(path, user::kRequest, [&s] {
    ++s.pending;
    if (backend::Backend* b = backend::Current()) b->Wake();
  });
  if (!listening) s.comeForward = nullptr;
  return listening ? TRUE : FALSE;
}

BOOL AskToComeForward(LPCSTR name) {
  const std::string path = kernel::ObjectSocketPath(name);
  return !path.empty() && kernel::SendRequest(path, user::kRequest, user::kAnswerTimeoutMs) ? TRUE : FALSE;
}

}  // namespace hb
