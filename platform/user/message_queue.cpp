#include "user/message_queue.h"

#include <mutex>

#include "backend/backend.h"

namespace hb::user {

DWORD NowMs() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
  return static_cast<DWORD>(ms.count());
}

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
};

Posted& P() {
  static Posted posted;
  return posted;
}

struct MainThreadQueue {
  std::deque<InputMessage> input;
  uint64_t nextSerial = 1;
  bool quit = false;
  int exitCode = 0;
};

MainThreadQueue& Q() {
  static MainThreadQueue queue;
  return queue;
}

bool IsMouseButton(UINT m) { return m >= WM_LBUTTONDOWN && m <= WM_MOUSELAST; }

}  // namespace

void PostToQueue(const MSG& msg) {
  {
    std::lock_guard lock(P().mutex);
    P().messages.push_back(msg);
  }
  if (backend::Backend* b = backend::Current()) b->Wake();
}

bool TakePosted(const Filter& f, bool remove, MSG* out) {
  std::lock_guard lock(P().mutex);
  auto& q = P().messages;
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!f.Matches(it->hwnd, it->message)) continue;
    *out = *it;
    if (remove) q.erase(it);
    return true;
  }
  return false;
}

bool AnyPosted() {
  std::lock_guard lock(P().mutex);
  return !P().messages.empty();
}

void DropPosted(HWND hwnd) {
  std::lock_guard lock(P().mutex);
  std::erase_if(P().messages, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

void SetQuit(int exitCode) {
  Q().quit = true;
  Q().exitCode = exitCode;
}

bool TakeQuit(bool remove, int* exitCode) {
  if (!Q().quit) return false;
  *exitCode = Q().exitCode;
  if (remove) Q().quit = false;
  return true;
}

void QueueInput(const InputMessage& in) {
  auto& q = Q().input;
  if (in.msg.message == WM_MOUSEMOVE) {
    for (auto it = q.rbegin(); it != q.rend(); ++it) {
      if (it->msg.hwnd != in.msg.hwnd) continue;
      if (IsMouseButton(it->msg.message)) break;  // the move before a press stays where it was
      if (it->msg.message == WM_MOUSEMOVE) {
        uint64_t serial = it->serial;
        *it = in;
        it->serial = serial;
        return;
      }
    }
  }
  q.push_back(in);
  q.back().serial = Q().nextSerial++;
}

InputMessage* PeekInput(const Filter& f) {
  for (InputMessage& in : Q().input)
    if (f.Matches(in.msg.hwnd, in.msg.message)) return &in;
  return nullptr;
}

void RemoveInput(uint64_t serial) {
  std::erase_if(Q().input, [serial](const InputMessage& in) { return in.serial == serial; });
}

bool AnyInput() { return !Q().input.empty(); }

void DropInput(HWND hwnd) {
  std::erase_if(Q().input, [hwnd](const InputMessage& in) { return in.msg.hwnd == hwnd; });
}

void ResetQueue() {
  {
    std::lock_guard lock(P().mutex);
    P().messages.clear();
  }
  Q() = MainThreadQueue{};
}

}  // namespace hb::user
