#include "user/message_queue.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "hb_backend.h"

namespace hb::user {

DWORD NowMs() { return GetTickCount(); }

bool Filter::Matches(HWND target, UINT message) const {
  if (hwnd == reinterpret_cast<HWND>(-1)) {
    if (target) return false;
  } else if (hwnd && target != hwnd) {
    return false;
  }
  if (min == 0 && max == 0) return true;
  return message >= min && message <= max;
}

namespace {

struct Posted {
  std::mutex mutex;
  std::deque<MSG> messages;
  std::atomic<uint64_t> soFar{0};  // read without the lock
  // How many wait, kept beside the deque under the lock and read without
  // it: a loop that peeks once per pixel finds the queue empty thousands of
  // times a frame, and the lock is most of such a look's cost.
  std::atomic<size_t> waiting{0};
};

Posted& PostedMessages() {
  static Posted posted;
  return posted;
}

struct QuitRequest {
  bool pending = false;
  int exitCode = 0;
};

QuitRequest& Quit() {
  static QuitRequest quit;
  return quit;
}

}  // namespace

void PostToQueue(const MSG& msg) {
  {
    Posted& posted = PostedMessages();
    std::lock_guard lock(posted.mutex);
    posted.messages.push_back(msg);
    // Counted as waiting before it counts as posted: a look that has seen
    // it posted (PostedSoFar, read first) then sees it waiting.
    posted.waiting.store(posted.messages.size(), std::memory_order_relaxed);
    posted.soFar.fetch_add(1, std::memory_order_release);
  }
  if (backend::Backend* b = backend::Current()) b->Wake();
}

bool TakePosted(const Filter& f, bool remove, MSG* out) {
  Posted& posted = PostedMessages();
  // A message posted after this read is one that came after the look.
  if (posted.waiting.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard lock(posted.mutex);
  auto& q = posted.messages;
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!f.Matches(it->hwnd, it->message)) continue;
    *out = *it;
    if (remove) {
      q.erase(it);
      posted.waiting.store(q.size(), std::memory_order_relaxed);
    }
    return true;
  }
  return false;
}

uint64_t PostedSoFar() { return PostedMessages().soFar.load(std::memory_order_acquire); }

void DropPosted(HWND hwnd) {
  Posted& posted = PostedMessages();
  std::lock_guard lock(posted.mutex);
  std::erase_if(posted.messages, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
  posted.waiting.store(posted.messages.size(), std::memory_order_relaxed);
}

void SetQuit(int exitCode) {
  Quit().pending = true;
  Quit().exitCode = exitCode;
}

bool TakeQuit(bool remove, int* exitCode) {
  if (!Quit().pending) return false;
  *exitCode = Quit().exitCode;
  if (remove) Quit().pending = false;
  return true;
}

}  // namespace hb::user
