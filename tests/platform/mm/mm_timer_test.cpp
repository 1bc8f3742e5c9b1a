// The multimedia timer: an absolute schedule, one-shots, kills that wait for
// a running callback except from inside it, and no timer left at shutdown.
// The schedule is driven by a manual clock; every wait is on a condition.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "mm/mm_timer.h"
#include "win_mm.h"

namespace {

using hb::mm::TimerService;
using namespace std::chrono_literals;

// Drives the timer service with a clock that moves only when a test moves it, so the time of a
// call can be stated exactly. A test sets a timer with a Probe as its user data and moves the
// clock; a timer thread then runs Record, which notes the clock's time and wakes the waiting test.
// The clock is declared before the service, so it outlives the service that reads it. Two tests
// near the end use the public calls on the real clock and finish with ShutdownTimers, because that
// service is shared.
class ManualClock final : public TimerService::Clock {
 public:
  int64_t NowUs() override { return now_.load(); }
  // An hour away, so that real time passing does not end a wait; the Poke in SetMs does.
  std::chrono::steady_clock::time_point WakeAt(int64_t) override { return std::chrono::steady_clock::now() + 1h; }
  void SetMs(TimerService& s, int64_t ms) {
    // The time is stored before the poke, so a thread that wakes reads the new one. It is kept in
    // microseconds: 45 ms becomes 45000.
    now_ = ms * 1000;
    s.Poke();
  }

 private:
  // Atomic, because timer threads read it while the test's thread moves it.
  std::atomic<int64_t> now_{0};
};

// What a callback saw, and a gate that can hold one call.
struct Probe {
  // Guards calledAtUs, held and released, which the timer's thread and the test's thread share.
  std::mutex m;
  std::condition_variable cv;
  std::vector<int64_t> calledAtUs;  // the clock's time at each call
  ManualClock* clock = nullptr;
  int holdCall = 0;  // the n-th call (1-based) waits until released
  bool held = false, released = false;
  bool killFromInside = false;
  // Starts as a value no test expects, so a result that was never written shows. It is set before
  // the call is counted, so a test that has waited for the call may read it without the lock.
  MMRESULT insideKill = 12345;
  TimerService* service = nullptr;

  // The 10 s are only a limit for a failing run; the wait ends as soon as the count is reached,
  // and false means that it never was.
  bool WaitCalls(size_t n) {
    std::unique_lock lock(m);
    return cv.wait_for(lock, 10s, [&] { return calledAtUs.size() >= n; });
  }
  // For calls that should not come: the short limit is spent in full when all is well.
  bool WaitCallsFor(size_t n, std::chrono::milliseconds limit) {
    std::unique_lock lock(m);
    return cv.wait_for(lock, limit, [&] { return calledAtUs.size() >= n; });
  }
  bool WaitHeld() {
    std::unique_lock lock(m);
    return cv.wait_for(lock, 10s, [&] { return held; });
  }
  void Release() {
    std::lock_guard lock(m);
    released = true;
    cv.notify_all();
  }
  size_t Calls() {
    std::lock_guard lock(m);
    return calledAtUs.size();
  }
};

void CALLBACK Record(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* p = reinterpret_cast<Probe*>(user);
  // Done before the lock is taken, and before the call is counted, so a callback that ends its own
  // timer still appears in calledAtUs.
  if (p->killFromInside) p->insideKill = p->service->Kill(id);
  std::unique_lock lock(p->m);
  p->calledAtUs.push_back(p->clock ? p->clock->NowUs() : 0);
  // The call is counted before it is held, so Calls() includes the one that is waiting.
  if (int(p->calledAtUs.size()) == p->holdCall) {
    p->held = true;
    p->cv.notify_all();
    // The wait gives up the mutex, so the test can look at the probe and call Release while the
    // callback is still in progress.
    p->cv.wait(lock, [&] { return p->released; });
  }
  p->cv.notify_all();
}

// For conditions that no condition variable announces, such as the service's thread count. It
// looks once more after the deadline, in case the thread was kept from running until then.
bool WaitFor(const std::function<bool()>& done) {
  for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
    if (done()) return true;
    std::this_thread::yield();
  }
  return done();
}

TEST(MultimediaTimer, PeriodicCallsKeepTheirScheduleAfterALateOne) {
  ManualClock clock;
  TimerService service(&clock);
  Probe probe;
  probe.clock = &clock;
  probe.holdCall = 2;
  UINT id = service.Set(10, Record, DWORD_PTR(&probe), TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  ASSERT_NE(id, 0u);

  // At 9 ms nothing is due; a call made now would be recorded as 9000 and fail the comparison at
  // the end.
  clock.SetMs(service, 9);
  clock.SetMs(service, 10);
  ASSERT_TRUE(probe.WaitCalls(1));
  clock.SetMs(service, 20);
  // The second call must have noted its time before the clock moves on, or it would be recorded at
  // 45 and not at 20.
  ASSERT_TRUE(probe.WaitHeld());
  // The second call runs late, past the third's and fourth's due times: both
  // follow at once, since the schedule is counted from the start.
  clock.SetMs(service, 45);
  probe.Release();
  ASSERT_TRUE(probe.WaitCalls(4));
  clock.SetMs(service, 50);
  ASSERT_TRUE(probe.WaitCalls(5));
  EXPECT_EQ(service.Kill(id), MMRESULT(TIMERR_NOERROR));
  // Calls three and four were due at 30 and 40 and both come at 45. The fifth still comes at 50,
  // not 55, because lateness does not shift the schedule.
  std::vector<int64_t> want = {10000, 20000, 45000, 45000, 50000};
  EXPECT_EQ(probe.calledAtUs, want);
}

TEST(MultimediaTimer, NoCallIsEarly) {
  ManualClock clock;
  TimerService service(&clock);
  Probe probe;
  probe.clock = &clock;
  UINT id = service.Set(7, Record, DWORD_PTR(&probe), TIME_PERIODIC);
  // Waiting at each step keeps calls from running together: the count is 1 at 13 ms and must be 2
  // at 14 ms before the clock goes on.
  for (int ms = 0; ms <= 70; ++ms) {
    clock.SetMs(service, ms);
    // Every call due by now has come, and none that is not.
    ASSERT_TRUE(WaitFor([&] { return probe.Calls() == size_t(ms / 7); })) << ms << " ms: " << probe.Calls();
  }
  service.Kill(id);
}

// A callback that says, at some of its calls, how many of the next calls
// will be idle.
struct Quiet {
  Quiet(ManualClock* clock, TimerService* service, std::map<size_t, UINT> after) : quietAfter(std::move(after)) {
    probe.clock = clock;
    probe.service = service;
  }
  Probe probe;
  std::map<size_t, UINT> quietAfter;  // call (1 the first) -> idle calls after it
  MMRESULT answer = 12345;
};

void CALLBACK RecordQuietly(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* q = reinterpret_cast<Quiet*>(user);
  // Record counts the call only at the end of this function, so the one in progress is the count
  // so far plus one.
  auto it = q->quietAfter.find(q->probe.Calls() + 1);
  // Asked before Record, so the answer is in place by the time a test waiting for this call wakes.
  if (it != q->quietAfter.end()) q->answer = q->probe.service->IdlePeriods(id, it->second);
  // Hands the inner Probe on as the user data, since Record casts that pointer to Probe and not to
  // Quiet.
  Record(id, 0, DWORD_PTR(&q->probe), 0, 0);
}

TEST(MultimediaTimer, IdleCallsWaitForTheNextDueOneAndAreMadeWithIt) {
  ManualClock clock;
  TimerService service(&clock);
  // Calls 2 to 5 idle; call 2, made late, says less and shortens nothing.
  Quiet q(&clock, &service, {{1, 4}, {2, 1}});
  UINT id = service.Set(1, RecordQuietly, DWORD_PTR(&q), TIME_PERIODIC);
  clock.SetMs(service, 1);
  ASSERT_TRUE(q.probe.WaitCalls(1));
  EXPECT_EQ(q.answer, MMRESULT(TIMERR_NOERROR));
  EXPECT_EQ(service.IdlePeriods(id, 4), MMRESULT(TIMERR_NOCANDO)) << "only from inside the callback";
  for (int ms = 2; ms <= 5; ++ms) clock.SetMs(service, ms);
  // At 5 ms four calls are past their due times, yet the count must stay at 1 for 50 ms of real
  // time.
  EXPECT_FALSE(q.probe.WaitCallsFor(2, 50ms)) << "an idle call was made before the one after them was due";
  clock.SetMs(service, 6);
  ASSERT_TRUE(q.probe.WaitCalls(6));
  clock.SetMs(service, 7);
  ASSERT_TRUE(q.probe.WaitCalls(7));
  service.Kill(id);
  // Call 1 declares four idle calls, so those due at 2, 3, 4 and 5 wait for the sixth, due at 6,
  // and all five are made then. The call at 7 is back on the usual schedule.
  std::vector<int64_t> want = {1000, 6000, 6000, 6000, 6000, 6000, 7000};
  EXPECT_EQ(q.probe.calledAtUs, want);
}

// The callback of a one-shot timer is refused although it asks from inside, since no later period
// exists to be idle. The same question from outside, or with id 0, is refused too.
TEST(MultimediaTimer, OnlyAPeriodicTimersOwnCallbackMayCallItsPeriodsIdle) {
  ManualClock clock;
  TimerService service(&clock);
  Quiet q(&clock, &service, {{1, 3}});
  UINT id = service.Set(1, RecordQuietly, DWORD_PTR(&q), TIME_ONESHOT);
  clock.SetMs(service, 1);
  ASSERT_TRUE(q.probe.WaitCalls(1));
  EXPECT_EQ(q.answer, MMRESULT(TIMERR_NOCANDO));
  EXPECT_EQ(service.IdlePeriods(id, 3), MMRESULT(TIMERR_NOCANDO));
  EXPECT_EQ(service.IdlePeriods(0, 3), MMRESULT(TIMERR_NOCANDO));
}

TEST(MultimediaTimer, AOneShotFiresOnceAndIsThenNoLongerSet) {
  ManualClock clock;
  TimerService service(&clock);
  Probe probe;
  probe.clock = &clock;
  UINT id = service.Set(5, Record, DWORD_PTR(&probe), TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  EXPECT_TRUE(service.IsSet(id));
  // The clock jumps over twenty periods of 5 ms, and still only one call may come.
  clock.SetMs(service, 100);
  ASSERT_TRUE(probe.WaitCalls(1));
  // Once the thread has ended no further call can follow, so the count read next is final.
  ASSERT_TRUE(WaitFor([&] { return service.Threads() == 0; }));
  EXPECT_EQ(probe.Calls(), 1u);
  EXPECT_FALSE(service.IsSet(id));
  EXPECT_EQ(service.Kill(id), MMRESULT(TIMERR_NOCANDO));
}

TEST(MultimediaTimer, KillWaitsForTheCallbackInProgress) {
  ManualClock clock;
  TimerService service(&clock);
  Probe probe;
  probe.clock = &clock;
  probe.holdCall = 1;
  UINT id = service.Set(1, Record, DWORD_PTR(&probe), TIME_PERIODIC);
  clock.SetMs(service, 1);
  ASSERT_TRUE(probe.WaitHeld());

  std::atomic<bool> killed{false};
  std::atomic<bool> callbackEndedFirst{false};
  // Kill blocks while the callback is held, so it needs a thread of its own; the test's thread has
  // to stay free to release the callback.
  std::thread killer([&] {
    EXPECT_EQ(service.Kill(id), MMRESULT(TIMERR_NOERROR));
    std::lock_guard lock(probe.m);
    // Read after Kill has returned: had it not waited, released could still be false here.
    callbackEndedFirst = probe.released;
    killed = true;
  });
  // The kill has taken the timer away and now waits for the callback.
  ASSERT_TRUE(WaitFor([&] { return !service.IsSet(id); }));
  // The callback is still held, so the kill cannot have returned, although IsSet already says that
  // the timer is gone.
  EXPECT_FALSE(killed.load());
  probe.Release();
  killer.join();
  EXPECT_TRUE(callbackEndedFirst.load());
  clock.SetMs(service, 1000);
  ASSERT_TRUE(WaitFor([&] { return service.Threads() == 0; }));
  EXPECT_EQ(probe.Calls(), 1u) << "a killed timer calls no more";
}

TEST(MultimediaTimer, KillFromInsideTheCallbackReturnsAtOnceAndEndsTheTimer) {
  ManualClock clock;
  TimerService service(&clock);
  Probe probe;
  probe.clock = &clock;
  probe.service = &service;
  // A kill that waited here would wait for the very callback it is called from and never return.
  probe.killFromInside = true;
  UINT id = service.Set(2, Record, DWORD_PTR(&probe), TIME_PERIODIC);
  clock.SetMs(service, 2);
  ASSERT_TRUE(probe.WaitCalls(1));
  EXPECT_EQ(probe.insideKill, MMRESULT(TIMERR_NOERROR));
  clock.SetMs(service, 100);
  ASSERT_TRUE(WaitFor([&] { return service.Threads() == 0; }));
  EXPECT_EQ(probe.Calls(), 1u);
  EXPECT_FALSE(service.IsSet(id));
}

// A callback that ends its own timer and sets the next, as a song that
// starts again does: the old timer's thread ends, the new timer runs, and
// only one is ever left.
struct Restart {
  TimerService* service = nullptr;
  std::atomic<int> calls{0}, restarts{0};
  std::atomic<UINT> current{0};
};

void CALLBACK Restarting(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* r = reinterpret_cast<Restart*>(user);
  const int call = r->calls + 1;
  // Each timer lives for three calls: the third ends it and sets its successor with the same user
  // data.
  if (call % 3 == 0) {
    EXPECT_EQ(r->service->Kill(id), MMRESULT(TIMERR_NOERROR));
    EXPECT_EQ(r->service->Kill(id), MMRESULT(TIMERR_NOCANDO)) << "killed twice, as the reload does";
    r->current = r->service->Set(1, Restarting, user, TIME_PERIODIC);
    ++r->restarts;
  }
  // The restart count is raised before this, so the test's loop sees both values up to date when
  // its wait ends.
  r->calls = call;  // last: the test moves the clock on only once this call is done
}

TEST(MultimediaTimer, ACallbackMayEndItsTimerAndSetTheNext) {
  ManualClock clock;
  TimerService service(&clock);
  Restart r;
  r.service = &service;
  r.current = service.Set(1, Restarting, DWORD_PTR(&r), TIME_PERIODIC);
  // Ten restarts at three calls each take 30 steps of 1 ms; the 200 only bounds a run in which
  // restarts fail to come.
  for (int ms = 1; ms <= 200 && r.restarts < 10; ++ms) {
    const int before = r.calls;
    clock.SetMs(service, ms);
    ASSERT_TRUE(WaitFor([&] { return r.calls > before; })) << ms << " ms";
  }
  EXPECT_GE(r.restarts.load(), 10);
  // An old timer's thread may still be on its way out after the last restart, so the count is
  // waited for, not read once.
  ASSERT_TRUE(WaitFor([&] { return service.Threads() == 1; })) << service.Threads() << " timer threads";
  EXPECT_TRUE(service.IsSet(r.current));
  // The result is the number of timers ended, here the one left by the last restart.
  EXPECT_EQ(service.KillAll(), 1);
  EXPECT_EQ(service.Threads(), 0);
}

TEST(MultimediaTimer, KillAllWaitsForEveryTimerAndCallback) {
  ManualClock clock;
  TimerService service(&clock);
  Probe held, other;
  held.clock = other.clock = &clock;
  held.holdCall = 1;
  UINT a = service.Set(1, Record, DWORD_PTR(&held), TIME_PERIODIC);
  UINT b = service.Set(3, Record, DWORD_PTR(&other), TIME_PERIODIC);
  clock.SetMs(service, 1);
  ASSERT_TRUE(held.WaitHeld());
  std::atomic<bool> done{false};
  // KillAll has to wait for the held callback, so it runs on a second thread while this one checks
  // and releases.
  std::thread shutdown([&] {
    service.KillAll();
    done = true;
  });
  // Both timers are taken away before the wait for the callback ends, so no new call can start in
  // the meantime.
  ASSERT_TRUE(WaitFor([&] { return !service.IsSet(a) && !service.IsSet(b); }));
  EXPECT_FALSE(done.load());
  held.Release();
  shutdown.join();
  EXPECT_EQ(service.Threads(), 0);
  // This timer was due at 3 ms and the clock stopped at 1, so it must end without having called.
  EXPECT_EQ(other.Calls(), 0u);
}

TEST(MultimediaTimer, RefusesWhatItCannotDo) {
  TimerService service;
  Probe probe;
  EXPECT_EQ(service.Set(0, Record, DWORD_PTR(&probe), TIME_PERIODIC), 0u);
  EXPECT_EQ(service.Set(5, nullptr, 0, TIME_PERIODIC), 0u);
  // The service only calls functions; a timer that should set an event is refused with id 0, as
  // are a zero delay and a null callback.
  EXPECT_EQ(service.Set(5, Record, DWORD_PTR(&probe), TIME_PERIODIC | TIME_CALLBACK_EVENT_SET), 0u);
  EXPECT_EQ(service.Kill(0), MMRESULT(TIMERR_NOCANDO));
  EXPECT_EQ(service.Kill(77), MMRESULT(TIMERR_NOCANDO));
}

// The real service on the steady clock, through the public calls.
TEST(MultimediaTimer, TheSystemTimerRunsOnItsOwnThread) {
  struct Seen {
    std::mutex m;
    std::condition_variable cv;
    std::thread::id thread;
    int calls = 0;
  } seen;
  // A lambda without captures converts to the plain callback pointer, so its state travels through
  // the user argument.
  UINT id = timeSetEvent(1, 0, [](UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    auto* s = reinterpret_cast<Seen*>(user);
    std::lock_guard lock(s->m);
    s->thread = std::this_thread::get_id();
    ++s->calls;
    s->cv.notify_all();
  }, DWORD_PTR(&seen), TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  ASSERT_NE(id, 0u);
  {
    std::unique_lock lock(seen.m);
    ASSERT_TRUE(seen.cv.wait_for(lock, 10s, [&] { return seen.calls >= 3; }));
    EXPECT_NE(seen.thread, std::this_thread::get_id());
  }
  EXPECT_EQ(timeKillEvent(id), MMRESULT(TIMERR_NOERROR));
  int after;
  {
    std::lock_guard lock(seen.m);
    // The kill returns only after any callback in progress, so this count must already be the last
    // one.
    after = seen.calls;
  }
  hb::mm::ShutdownTimers();
  EXPECT_EQ(hb::mm::Timers().Threads(), 0);
  // Read without the lock, which is possible because all timer threads have ended by now.
  EXPECT_EQ(seen.calls, after) << "no call after the kill returned";
  EXPECT_EQ(timeKillEvent(id), MMRESULT(TIMERR_NOCANDO));
}

TEST(MultimediaTimer, ShutdownEndsTimersThatWereLeftRunning) {
  // Atomic, since the timer's thread raises it while the test's thread reads it.
  std::atomic<int> calls{0};
  UINT id = timeSetEvent(1, 0, [](UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
    ++*reinterpret_cast<std::atomic<int>*>(user);
  }, DWORD_PTR(&calls), TIME_PERIODIC);
  ASSERT_TRUE(WaitFor([&] { return calls.load() > 0; }));
  hb::mm::ShutdownTimers();
  EXPECT_EQ(hb::mm::Timers().Threads(), 0) << "every timer thread has ended";
  EXPECT_FALSE(hb::mm::Timers().IsSet(id));
}

TEST(MultimediaTimer, CapabilitiesAndPeriods) {
  TIMECAPS caps{};
  ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), MMRESULT(TIMERR_NOERROR));
  EXPECT_EQ(caps.wPeriodMin, 1u);
  EXPECT_GE(caps.wPeriodMax, caps.wPeriodMin);
  // A record even one byte too short is refused outright, unlike the MIDI capabilities, which are
  // cut to fit.
  EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps - 1), MMRESULT(TIMERR_NOCANDO));
  EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), MMRESULT(TIMERR_NOCANDO));

  EXPECT_EQ(hb::mm::PeriodsBegun(), 0);
  EXPECT_EQ(timeBeginPeriod(1), MMRESULT(TIMERR_NOERROR));
  EXPECT_EQ(timeBeginPeriod(1), MMRESULT(TIMERR_NOERROR));
  EXPECT_EQ(timeBeginPeriod(5), MMRESULT(TIMERR_NOERROR));
  // Each begin counts, equal values too: 1, 1 and 5 make three.
  EXPECT_EQ(hb::mm::PeriodsBegun(), 3);
  EXPECT_EQ(timeEndPeriod(2), MMRESULT(TIMERR_NOCANDO)) << "never begun";
  EXPECT_EQ(timeEndPeriod(1), MMRESULT(TIMERR_NOERROR));
  EXPECT_EQ(timeEndPeriod(1), MMRESULT(TIMERR_NOERROR));
  // Begins and ends are matched by value: two begins of 1 allow two ends, and the third is refused
  // although a 5 is still open.
  EXPECT_EQ(timeEndPeriod(1), MMRESULT(TIMERR_NOCANDO)) << "already matched";
  EXPECT_EQ(timeEndPeriod(5), MMRESULT(TIMERR_NOERROR));
  EXPECT_EQ(hb::mm::PeriodsBegun(), 0);
  // Zero lies below wPeriodMin, which is 1.
  EXPECT_EQ(timeBeginPeriod(0), MMRESULT(TIMERR_NOCANDO));
}

}  // namespace
