#include "mm/mm_timer.h"

#include <algorithm>
#include <thread>

#include "hb_platform.h"

namespace hb::mm {

namespace {

class SteadyClock final : public TimerService::Clock {
 public:
  int64_t NowUs() override {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  std::chrono::steady_clock::time_point WakeAt(int64_t dueUs) override {
    return std::chrono::steady_clock::time_point(std::chrono::microseconds(dueUs));
  }
};

}  // namespace

struct TimerService::Timer {
  UINT id = 0;
  int64_t startUs = 0, periodUs = 0;
  bool periodic = false;
  LPTIMECALLBACK proc = nullptr;
  DWORD_PTR user = 0;
  bool killed = false;    // under the service's mutex
  bool inCallback = false;
  int64_t call = 0;        // the call under way or last made, 1 the first
  int64_t quietUntil = 0;  // no call is made before this one is due
  std::condition_variable wake;  // with the service's mutex: killed, or the clock moved
  std::thread::id thread;  // the timer's own thread, once started
  std::thread worker;
};

TimerService::TimerService(Clock* clock) : clock_(clock) {
  if (!clock_) {
    ownClock_ = std::make_unique<SteadyClock>();
    clock_ = ownClock_.get();
  }
}

TimerService::~TimerService() { KillAll(); }

UINT TimerService::Set(UINT delayMs, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags) {
  if (!proc || delayMs == 0) return 0;
  // Only function callbacks: an event handle has no meaning here.
  if (flags & (TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE)) return 0;
  auto t = std::make_shared<Timer>();
  t->periodic = (flags & TIME_PERIODIC) != 0;
  t->periodUs = int64_t(delayMs) * 1000;
  t->proc = proc;
  t->user = user;
  std::lock_guard lock(mutex_);
  do {
    ++lastId_;
  } while (lastId_ == 0 || timers_.count(lastId_));
  t->id = lastId_;
  t->startUs = clock_->NowUs();
  timers_[t->id] = t;
  ++threads_;
  t->worker = std::thread([this, t] { Run(t); });
  return t->id;
}

void TimerService::Run(std::shared_ptr<Timer> t) {
  std::unique_lock lock(mutex_);
  t->thread = std::this_thread::get_id();
  for (int64_t k = 1; !t->killed; ++k) {
    // The k-th call is due k periods after the start, however late the
    // calls before it were: the schedule never slides. Calls that their
    // callback said would be idle wait for the first one after them, and all
    // are made together when it is due.
    const int64_t due = t->startUs + std::max(k, t->quietUntil) * t->periodUs;
    while (!t->killed && clock_->NowUs() < due) t->wake.wait_until(lock, clock_->WakeAt(due));
    if (t->killed) break;
    if (!t->periodic) timers_.erase(t->id);  // a one-shot is over once it fires
    t->call = k;
    t->inCallback = true;
    lock.unlock();
    t->proc(t->id, 0, t->user, 0, 0);
    lock.lock();
    t->inCallback = false;
    changed_.notify_all();
    if (!t->periodic) break;
  }
  if (t->worker.joinable()) t->worker.detach();  // nobody joins a thread that ends by itself
  --threads_;
  changed_.notify_all();
}

MMRESULT TimerService::Kill(UINT id) {
  std::unique_lock lock(mutex_);
  auto it = timers_.find(id);
  if (it == timers_.end()) return TIMERR_NOCANDO;
  std::shared_ptr<Timer> t = it->second;
  timers_.erase(it);
  t->killed = true;
  t->wake.notify_all();
  // From inside its own callback: return at once; the thread ends when the
  // callback returns, without calling it again.
  if (t->thread == std::this_thread::get_id()) return TIMERR_NOERROR;
  changed_.wait(lock, [&] { return !t->inCallback; });
  return TIMERR_NOERROR;
}

int TimerService::KillAll() {
  std::unique_lock lock(mutex_);
  const int left = int(timers_.size());
  for (auto& [id, t] : timers_) {
    t->killed = true;
    t->wake.notify_all();
  }
  timers_.clear();
  changed_.notify_all();
  changed_.wait(lock, [&] { return threads_ == 0; });
  return left;
}

MMRESULT TimerService::IdlePeriods(UINT id, UINT periods) {
  std::lock_guard lock(mutex_);
  auto it = timers_.find(id);
  if (it == timers_.end()) return TIMERR_NOCANDO;
  Timer& t = *it->second;
  if (!t.periodic || !t.inCallback || t.thread != std::this_thread::get_id()) return TIMERR_NOCANDO;
  // A hint given during calls made late only ever lengthens the quiet: what
  // an earlier call said would be idle stays so.
  t.quietUntil = std::max(t.quietUntil, t.call + int64_t(periods) + 1);
  return TIMERR_NOERROR;
}

void TimerService::Poke() {
  std::lock_guard lock(mutex_);
  for (auto& [id, t] : timers_) t->wake.notify_all();
}

bool TimerService::IsSet(UINT id) const {
  std::lock_guard lock(mutex_);
  return timers_.count(id) != 0;
}

int TimerService::Threads() const {
  std::lock_guard lock(mutex_);
  return threads_;
}

TimerService& Timers() {
  static TimerService service;
  return service;
}

int ShutdownTimers() { return Timers().KillAll(); }

}  // namespace hb::mm

MMRESULT timeGetDevCaps(LPTIMECAPS ptc, UINT cbtc) {
  if (!ptc || cbtc < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  ptc->wPeriodMin = 1;
  ptc->wPeriodMax = 1000000;
  return TIMERR_NOERROR;
}

MMRESULT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK lpTimeProc, DWORD_PTR dwUser, UINT fuEvent) {
  (void)uResolution;  // every timer here runs to the millisecond
  return hb::mm::Timers().Set(uDelay, lpTimeProc, dwUser, fuEvent);
}

MMRESULT timeKillEvent(UINT uTimerID) { return hb::mm::Timers().Kill(uTimerID); }

MMRESULT hb::IdleTimerPeriods(UINT uTimerID, UINT uPeriods) { return hb::mm::Timers().IdlePeriods(uTimerID, uPeriods); }
