// The multimedia timer service behind timeSetEvent: each timer has a thread
// of its own that calls the callback on an absolute schedule. The service is
// a class so that its tests can drive it with a clock of their own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "hb_testing.h"  // PeriodsBegun
#include "win_mm.h"

namespace hb::mm {

class TimerService {
 public:
  // Where the service reads the time, in microseconds. WakeAt says when the
  // steady clock should look again for a due time; a manual clock answers
  // "much later" and calls TimerService::Poke when it moves.
  class Clock {
   public:
    virtual ~Clock() = default;
    virtual int64_t NowUs() = 0;
    virtual std::chrono::steady_clock::time_point WakeAt(int64_t dueUs) = 0;
  };

  explicit TimerService(Clock* clock = nullptr);  // null: the steady clock
  ~TimerService();                                // KillAll
  TimerService(const TimerService&) = delete;
  TimerService& operator=(const TimerService&) = delete;

  UINT Set(UINT delayMs, LPTIMECALLBACK proc, DWORD_PTR user, UINT flags);
  MMRESULT Kill(UINT id);
  // From inside the callback of periodic timer `id`: the next `periods`
  // calls will do nothing that can be seen outside the callback's own state.
  // The thread then sleeps until the call after them is due and makes those
  // calls back to back, late, just before it. TIMERR_NOCANDO from any other
  // thread, or for a timer that is not set or not periodic.
  MMRESULT IdlePeriods(UINT id, UINT periods);
  // Kills every timer and waits for every callback, also those of timers
  // killed from inside their callback, to have returned. Returns how many
  // timers were still set.
  int KillAll();

  // The clock moved (manual clocks).
  void Poke();
  // The timer is set: not killed and, for a one-shot, not yet fired.
  bool IsSet(UINT id) const;
  // Timer threads still running (a killed timer's thread until its callback returns).
  int Threads() const;

 private:
  struct Timer;
  void Run(std::shared_ptr<Timer> t);

  Clock* clock_;
  std::unique_ptr<Clock> ownClock_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<UINT, std::shared_ptr<Timer>> timers_;
  UINT lastId_ = 0;
  int threads_ = 0;
};

// The service that timeSetEvent uses.
TimerService& Timers();
// The layer is shutting down: no timer may outlive it. Returns how many
// timers the program had left set.
int ShutdownTimers();

}  // namespace hb::mm
