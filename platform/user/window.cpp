/*
 * Owns the window records in one table keyed by handle, and answers questions about their
 * stacking, ancestry and position. Adopt stores a record and issues its handle, and Forget
 * destroys it; stacking is a separate list of plain pointers, which InsertTopLevel fills and
 * Forget clears. A second set of handles under its own lock lets other threads ask whether a
 * window lives without touching the table.
 */
#include "user/window.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace hb::user {

namespace {

struct Table {
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;
  std::vector<Window*> topLevels;  // bottom first
  uint64_t nextSerial = 1;
  uintptr_t nextHandle = 0x10000;  // clear of the small HWND_* values
};

Table& WindowTable() {
  static Table table;
  return table;
}

// The handles PostMessageA may be called with from another thread.
std::mutex liveMutex;
std::unordered_set<HWND> liveHandles;

// Read from any thread: a call from the wrong one is what it is there to catch.
std::atomic<std::thread::id> mainThread{};

}  // namespace

Window* Find(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto it = WindowTable().windows.find(hwnd);
  return it == WindowTable().windows.end() ? nullptr : it->second.get();
}

Window* Adopt(std::unique_ptr<Window> w) {
  Table& t = WindowTable();
  // The counter only grows, so a handle is not reused; the first one given out is 0x10004.
  t.nextHandle += 4;
  w->handle = reinterpret_cast<HWND>(t.nextHandle);
  w->serial = t.nextSerial++;
  Window* raw = w.get();
  t.windows.emplace(raw->handle, std::move(w));
  // Other threads see the handle as live only once its record is in the table.
  std::lock_guard lock(liveMutex);
  liveHandles.insert(raw->handle);
  return raw;
}

// The handle is withdrawn from other threads first, then the stacking list lets go of its pointer,
// and last the record is freed. `w` dangles after this call.
void Forget(Window* w) {
  {
    std::lock_guard lock(liveMutex);
    liveHandles.erase(w->handle);
  }
  RemoveTopLevel(w);
  WindowTable().windows.erase(w->handle);
}

bool IsLiveHandle(HWND hwnd) {
  std::lock_guard lock(liveMutex);
  return liveHandles.count(hwnd) != 0;
}

const std::vector<Window*>& TopLevels() { return WindowTable().topLevels; }

void InsertTopLevel(Window* w) { WindowTable().topLevels.push_back(w); }

void RemoveTopLevel(Window* w) {
  auto& v = WindowTable().topLevels;
  v.erase(std::remove(v.begin(), v.end(), w), v.end());
}

namespace {
// Follows the whole chain of owners, so indirect ownership counts; a window is not its own owner
// here.
bool IsOwnedBy(const Window* w, const Window* owner) {
  for (const Window* o = w->owner; o; o = o->owner)
    if (o == owner) return true;
  return false;
}
}  // namespace

void RaiseTopLevel(Window* w) {
  auto& v = WindowTable().topLevels;
  // w goes to the top, then everything it owns (in its present order) above it.
  std::vector<Window*> owned;
  // Collected before the erase, which would lose them. With the list [A, B, A1], bottom first and
  // A1 owned by A, raising A gives [B, A, A1].
  for (Window* x : v)
    if (IsOwnedBy(x, w)) owned.push_back(x);
  v.erase(std::remove_if(v.begin(), v.end(), [&](Window* x) { return x == w || IsOwnedBy(x, w); }),
          v.end());
  v.push_back(w);
  v.insert(v.end(), owned.begin(), owned.end());
}

Window* MainWindow() {
  Window* best = nullptr;
  // The lowest serial is the oldest window, so raising another one does not change the answer.
  // Windows being destroyed are passed over.
  for (Window* w : WindowTable().topLevels)
    if (!w->owner && !w->destroying && (!best || w->serial < best->serial)) best = w;
  return best;
}

Window* Root(Window* w) {
  while (w && w->parent) w = w->parent;
  return w;
}

bool IsDescendant(const Window* ancestor, const Window* w) {
  for (const Window* p = w ? w->parent : nullptr; p; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

bool IsVisibleChain(const Window* w) {
  for (; w; w = w->parent)
    if (!(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) return false;
  return true;
}

bool IsEnabledChain(const Window* w) {
  for (; w; w = w->parent)
    if (w->style & WS_DISABLED) return false;
  return true;
}

POINT ScreenOrigin(const Window* w) {
  POINT p{0, 0};
  for (; w; w = w->parent) {
    p.x += w->rect.left;
    p.y += w->rect.top;
  }
  return p;
}

POINT SurfaceOrigin(const Window* w) {
  POINT p{0, 0};
  // Stops before the root, whose own position does not count on its surface. A child at (10, 20)
  // in a root at (100, 50) gives (10, 20) here and (110, 70) from ScreenOrigin.
  for (; w && w->parent; w = w->parent) {
    p.x += w->rect.left;
    p.y += w->rect.top;
  }
  return p;
}

RECT ScreenRect(const Window* w) {
  POINT o = ScreenOrigin(w);
  return {o.x, o.y, o.x + w->Width(), o.y + w->Height()};
}

void CollectSubtree(Window* w, std::vector<Window*>* out) {
  out->push_back(w);
  for (Window* c : w->children) CollectSubtree(c, out);
}

void ClaimMainThread() { mainThread = std::this_thread::get_id(); }

void ReleaseMainThread() { mainThread = std::thread::id(); }

void AbortOffMainThread(const char* call) {
  std::thread::id main = mainThread;
  // A default id means that no thread has claimed the role, and then nothing is checked.
  if (main == std::thread::id() || main == std::this_thread::get_id()) return;
  std::fprintf(stderr, "%s called from a thread other than the program's main thread\n", call);
  std::abort();
}

}  // namespace hb::user
