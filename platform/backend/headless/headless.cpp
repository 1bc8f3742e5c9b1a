/*
 * Stands in for a window in memory: input comes from a test, and output is kept for the test to
 * read. Test calls queue events through Inject and functions through RunOnProgramThread; the
 * program takes both in PollEvent and sleeps in WaitForEvent between them. What the program
 * presents, traces or sets is stored under the same mutex_ and handed back as copies. One
 * condition variable, changed_, serves the waiters of both sides, each with its own predicate, so
 * changes that a waiter depends on are announced with notify_all: notify_one could wake the wrong
 * one.
 */
#include "hb_headless.h"

#include <algorithm>
#include <chrono>

#include "backend/us_layout.h"

namespace hb::backend {

namespace {
// A fixed end point rather than a duration, so wakeups that do not satisfy a predicate cannot
// stretch the total wait.
auto Deadline(int timeoutMs) { return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs); }
}  // namespace

HeadlessBackend::HeadlessBackend() = default;
HeadlessBackend::~HeadlessBackend() = default;

// --- Backend ---

bool HeadlessBackend::Open(int width, int height, const char* title) {
  // Reopening undoes an earlier Close, but leaves queued events, counters and recordings as they
  // were.
  std::lock_guard lock(mutex_);
  open_ = true;
  closed_ = false;
  raised_ = false;
  title_ = title ? title : "";
  return true;
}

void HeadlessBackend::Close() {
  std::lock_guard lock(mutex_);
  open_ = false;
  closed_ = true;
  fullScreen_ = false;
  // Releases a program asleep in WaitForEvent and a test in WaitIdle, as both accept closed_ as a
  // reason to return.
  changed_.notify_all();
}

void HeadlessBackend::Present(const Surface& screen, const std::vector<ScreenArea>& changed) {
  std::lock_guard lock(mutex_);
  screen_ = screen;
  ++presents_;
  // One entry is added per Present, even for an empty list, so index i here belongs to the present
  // numbered i + 1.
  changedAreas_.push_back(changed);
  // An empty or inverted rectangle means nothing is watched. Otherwise the region is cut out of
  // this very frame, so later presents cannot alter it. A watch of {10, 20, 40, 60} yields a 30 x
  // 40 surface whose pixel (0, 0) is screen pixel (10, 20); positions outside the screen are
  // skipped.
  if (watch_.right > watch_.left && watch_.bottom > watch_.top) {
    Surface part(watch_.right - watch_.left, watch_.bottom - watch_.top);
    for (int y = 0; y < part.height; ++y)
      for (int x = 0; x < part.width; ++x)
        if (screen.Contains(watch_.left + x, watch_.top + y))
          part.Row(y)[x] = screen.At(watch_.left + x, watch_.top + y);
    watched_.push_back(std::move(part));
  }
  changed_.notify_all();
}

// Runs all queued calls before looking for an event, and so may do work even when it returns
// false. On false, *ev is left untouched.
bool HeadlessBackend::PollEvent(InputEvent* ev) {
  std::unique_lock lock(mutex_);
  while (!calls_.empty()) {
    auto [ticket, call] = std::move(calls_.front());
    calls_.pop_front();
    // The call runs unlocked because it may use this backend, whose methods take the same
    // non-recursive mutex. The queue can grow meanwhile, which is why the loop tests it again
    // after relocking.
    lock.unlock();
    call();
    lock.lock();
    // Published only after the call has returned: RunOnProgramThread takes this number as proof
    // that its function is finished.
    callsDone_ = ticket;
    changed_.notify_all();
  }
  if (events_.empty()) return false;
  *ev = events_.front();
  events_.pop_front();
  // Paired with given_ in Inject; WaitIdle compares the two.
  ++taken_;
  return true;
}

// Only waits: the event stays queued and calls stay unrun until PollEvent. A negative timeout
// waits without limit, zero returns at once.
void HeadlessBackend::WaitForEvent(int timeoutMs) {
  std::unique_lock lock(mutex_);
  auto ready = [this] { return !events_.empty() || woken_ || closed_; };
  // A wait of no time is a poll, not a block: it never counts as idle.
  if (!ready() && timeoutMs != 0) {
    // Announced before sleeping, so that a test blocked in WaitIdle sees the program come to rest.
    waiting_ = true;
    changed_.notify_all();
    if (timeoutMs < 0)
      changed_.wait(lock, ready);
    else
      changed_.wait_until(lock, Deadline(timeoutMs), ready);
    waiting_ = false;
  }
  // One wake ends one wait. The flag persists until here, so a Wake that arrives before the
  // program starts waiting is not lost.
  woken_ = false;
}

// Hands `fn` to the thread that polls and blocks until it has run. True means it ran, even if it
// finished after the timeout; false means it did not and will not run. Called on the polling
// thread itself, it would wait out the timeout, since nobody would be taking calls.
bool HeadlessBackend::RunOnProgramThread(std::function<void()> fn, int timeoutMs) {
  std::unique_lock lock(mutex_);
  if (closed_) return false;
  // Tickets rise and the queue is first in, first out, so a single number tells who is done: with
  // callsDone_ at 2, callers 1 and 2 may return while 3 still waits.
  const uint64_t mine = ++callsAsked_;
  calls_.emplace_back(mine, std::move(fn));
  // A queued call is not an event, so without this flag a sleeping program would not get up to
  // poll.
  woken_ = true;
  changed_.notify_all();
  if (changed_.wait_until(lock, Deadline(timeoutMs), [&] { return callsDone_ >= mine; })) return true;
  // Not taken in time: never run later, behind the caller's back, for `fn`
  // may refer to what the caller keeps only until it returns.
  auto queued = std::find_if(calls_.begin(), calls_.end(), [&](const auto& c) { return c.first == mine; });
  if (queued != calls_.end()) {
    calls_.erase(queued);
    return false;
  }
  // No longer queued, so it is running now or has just ended. This wait has no time limit:
  // returning earlier would pull the caller's variables from under `fn`.
  changed_.wait(lock, [&] { return callsDone_ >= mine; });
  return true;
}

void HeadlessBackend::Wake() {
  std::lock_guard lock(mutex_);
  woken_ = true;
  changed_.notify_all();
}

// Depends only on its arguments, hence no lock. The scan code plays no part.
char32_t HeadlessBackend::TranslateKey(uint32_t vk, uint32_t scancode, uint16_t mods) {
  return ApplyUsModifiers(UsBaseChar(vk), mods);
}

void HeadlessBackend::SetCursor(const CursorImage* cursor) {
  std::lock_guard lock(mutex_);
  // Kept apart from the image because a null cursor (hidden) and a picture cursor both report
  // System::None.
  hasCursor_ = cursor != nullptr;
  cursor_ = cursor ? *cursor : CursorImage{};
}

void HeadlessBackend::GetPointer(int* x, int* y) {
  std::lock_guard lock(mutex_);
  *x = pointerX_;
  *y = pointerY_;
}

bool HeadlessBackend::SetFullScreen(bool on) {
  std::lock_guard lock(mutex_);
  // Only entering can be refused; leaving full screen succeeds regardless. A refusal keeps the
  // current mode.
  if (on && refuseFullScreen_) return false;
  fullScreen_ = on;
  return true;
}

// No desktop shows an icon here.
void HeadlessBackend::SetIcon(const uint32_t* argb, int width, int height) {}

void HeadlessBackend::SetTitle(const char* title) {
  std::lock_guard lock(mutex_);
  title_ = title ? title : "";
}

// A raised window is shown, as a window manager maps it on activation.
void HeadlessBackend::Raise() {
  std::lock_guard lock(mutex_);
  raised_ = true;
  minimized_ = false;
}

bool HeadlessBackend::Minimized() {
  std::lock_guard lock(mutex_);
  return minimized_;
}

void HeadlessBackend::Restore() {
  std::lock_guard lock(mutex_);
  minimized_ = false;
}

void HeadlessBackend::SetMinimized(bool minimized) {
  std::lock_guard lock(mutex_);
  minimized_ = minimized;
}

void HeadlessBackend::Beep() {
  std::lock_guard lock(mutex_);
  ++beeps_;
}

// The views are copied into strings, since the caller's text need not outlive the call. The
// notification lets WaitTrace search again.
void HeadlessBackend::Trace(std::string_view category, std::string_view text) {
  std::lock_guard lock(mutex_);
  traces_.push_back({std::string(category), std::string(text)});
  changed_.notify_all();
}

// --- Test side ---

void HeadlessBackend::Inject(const InputEvent& ev) {
  std::lock_guard lock(mutex_);
  // The pointer moves when the event is given, not when it is taken: GetPointer can be ahead of
  // the events the program has read.
  if (ev.type == EventType::MouseMove || ev.type == EventType::MouseButton) {
    pointerX_ = ev.x;
    pointerY_ = ev.y;
  }
  events_.push_back(ev);
  // Replaces whatever time the caller put in `ev`, with the fixed input time if one is set and the
  // current clock otherwise.
  events_.back().time = inputTime_ ? *inputTime_ : EventTimeNow();
  ++given_;
  changed_.notify_all();
}

void HeadlessBackend::MoveMouse(int x, int y) {
  InputEvent ev;
  ev.type = EventType::MouseMove;
  ev.x = x;
  ev.y = y;
  Inject(ev);
}

void HeadlessBackend::MouseButton(int x, int y, int button, bool down) {
  InputEvent ev;
  ev.type = EventType::MouseButton;
  ev.x = x;
  ev.y = y;
  ev.button = button;
  ev.down = down;
  Inject(ev);
}

void HeadlessBackend::PressMouse(int x, int y, int button) { MouseButton(x, y, button, true); }
void HeadlessBackend::ReleaseMouse(int x, int y, int button) { MouseButton(x, y, button, false); }

// Queues three events, the move first, so that the program sees the pointer arrive before the
// button goes down.
void HeadlessBackend::Click(int x, int y) {
  MoveMouse(x, y);
  PressMouse(x, y);
  ReleaseMouse(x, y);
}

// Headless scan codes are the virtual-key codes themselves: stable, and
// TranslateKey here reads the vk anyway.
void HeadlessBackend::Key(uint32_t vk, uint16_t mods, bool down, bool repeat) {
  InputEvent ev;
  ev.type = EventType::Key;
  ev.vk = vk;
  ev.scancode = vk;
  ev.down = down;
  ev.repeat = repeat;
  ev.mods = mods;
  Inject(ev);
}

void HeadlessBackend::KeyDown(uint32_t vk, uint16_t mods, bool repeat) { Key(vk, mods, true, repeat); }
void HeadlessBackend::KeyUp(uint32_t vk, uint16_t mods) { Key(vk, mods, false, false); }

void HeadlessBackend::Type(uint32_t vk, uint16_t mods) {
  KeyDown(vk, mods);
  KeyUp(vk, mods);
}

void HeadlessBackend::RequestQuit() {
  InputEvent ev;
  ev.type = EventType::Quit;
  Inject(ev);
}

// Only queues the EndSession event; closed_ stays as it is until the program calls Close.
void HeadlessBackend::FailDisplay() {
  InputEvent ev;
  ev.type = EventType::EndSession;
  Inject(ev);
}

void HeadlessBackend::SetActive(bool active) {
  InputEvent ev;
  ev.type = EventType::Activate;
  ev.active = active;
  Inject(ev);
}

// Applies to events injected from now on; those already queued keep their stamps. An empty value
// goes back to the running clock.
void HeadlessBackend::SetInputTime(std::optional<uint32_t> time) {
  std::lock_guard lock(mutex_);
  inputTime_ = time;
}

void HeadlessBackend::RefuseFullScreen(bool refuse) {
  std::lock_guard lock(mutex_);
  refuseFullScreen_ = refuse;
}

// True once the program sleeps with all input taken, or the window is closed; false on timeout.
bool HeadlessBackend::WaitIdle(int timeoutMs) {
  std::unique_lock lock(mutex_);
  // `waiting_` alone could be stale: the program may still be asleep from
  // before the last injection. Every given event must also have been taken.
  return changed_.wait_until(lock, Deadline(timeoutMs), [this] {
    return closed_ || (waiting_ && taken_ == given_ && events_.empty());
  });
}

// `from` counts lines within `category`, not in the whole log. With from = 2, the first two lines
// of that category are passed over, however many others lie between. Taking TraceCount before an
// action and passing it here finds only what the action traced. Lines already logged count, so a
// trace that came early is not missed.
bool HeadlessBackend::WaitTrace(const std::string& category, const std::string& needle, int timeoutMs,
                                size_t from) {
  std::unique_lock lock(mutex_);
  return changed_.wait_until(lock, Deadline(timeoutMs), [&] {
    size_t index = 0;
    for (const TraceLine& line : traces_) {
      if (line.category != category) continue;
      if (index++ >= from && line.text.find(needle) != std::string::npos) return true;
    }
    return false;
  });
}

Surface HeadlessBackend::Screen() const {
  std::lock_guard lock(mutex_);
  return screen_;
}

void HeadlessBackend::WatchRegion(int x, int y, int width, int height) {
  std::lock_guard lock(mutex_);
  // Stored as edges, right and bottom exclusive: (10, 20, 30, 40) becomes {10, 20, 40, 60}. A zero
  // width or height turns watching off.
  watch_ = {x, y, x + width, y + height};
  // Old frames may have another size or place, so the list starts afresh with each region.
  watched_.clear();
}

std::vector<Surface> HeadlessBackend::WatchedFrames() const {
  std::lock_guard lock(mutex_);
  return watched_;
}

int HeadlessBackend::PresentCount() const {
  std::lock_guard lock(mutex_);
  return presents_;
}

std::vector<std::vector<ScreenArea>> HeadlessBackend::ChangedAreas() const {
  std::lock_guard lock(mutex_);
  return changedAreas_;
}

std::vector<HeadlessBackend::TraceLine> HeadlessBackend::Traces() const {
  std::lock_guard lock(mutex_);
  return traces_;
}

std::vector<HeadlessBackend::TraceLine> HeadlessBackend::Traces(const std::string& category) const {
  std::lock_guard lock(mutex_);
  std::vector<TraceLine> lines;
  for (const TraceLine& line : traces_)
    if (line.category == category) lines.push_back(line);
  return lines;
}

size_t HeadlessBackend::TraceCount(const std::string& category) const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const TraceLine& line : traces_) n += line.category == category;
  return n;
}

CursorImage::System HeadlessBackend::CursorSystem() const {
  std::lock_guard lock(mutex_);
  return hasCursor_ ? cursor_.system : CursorImage::System::None;
}

// Tells the two meanings of None in CursorSystem apart: true for a cursor set from a picture,
// false when there is no cursor.
bool HeadlessBackend::CursorIsPicture() const {
  std::lock_guard lock(mutex_);
  return hasCursor_ && cursor_.system == CursorImage::System::None;
}

bool HeadlessBackend::FullScreen() const {
  std::lock_guard lock(mutex_);
  return fullScreen_;
}

bool HeadlessBackend::Closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

bool HeadlessBackend::Raised() const {
  std::lock_guard lock(mutex_);
  return raised_;
}

int HeadlessBackend::Beeps() const {
  std::lock_guard lock(mutex_);
  return beeps_;
}

std::string HeadlessBackend::Title() const {
  std::lock_guard lock(mutex_);
  return title_;
}

}  // namespace hb::backend
