// The program's message queue: posted messages (any thread may post), input
// messages converted from backend events (main thread), and the quit flag.
// Which of them is answered first is the pump's business (message_pump.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

#include "windows.h"

namespace hb::user {

using Clock = std::chrono::steady_clock;

// Milliseconds of the monotonic clock, the same count GetTickCount steps through.
DWORD NowMs();

// What GetMessageA/PeekMessageA asked for. A window filter takes that
// window's own messages only, not its children's; (HWND)-1 takes the messages
// posted to no window.
struct Filter {
  HWND hwnd = nullptr;
  UINT min = 0, max = 0;

  bool Matches(HWND target, UINT message) const;
};

// ---- Posted messages (thread-safe) ------------------------------------------

void PostToQueue(const MSG& msg);  // wakes a blocked GetMessageA
bool TakePosted(const Filter& f, bool remove, MSG* out);
bool AnyPosted();
void DropPosted(HWND hwnd);

// ---- Quit ---------------------------------------------------------------------

void SetQuit(int exitCode);
bool TakeQuit(bool remove, int* exitCode);

// ---- Input messages (main thread) ----------------------------------------------

struct InputMessage {
  uint64_t serial = 0;  // given by QueueInput; stays with the message when a move is replaced
  MSG msg{};
  int hitTest = HTCLIENT;  // for WM_SETCURSOR
  bool announced = false;  // WM_SETCURSOR (and mouse activation) already sent
};

// Queues a converted input message; a mouse move replaces the queued move of
// the same window unless a button message for that window came in between.
void QueueInput(const InputMessage& in);
// The first input message matching the filter, left in place. The pointer
// is good until the queue changes (a message sent to a window may change it).
InputMessage* PeekInput(const Filter& f);
void RemoveInput(uint64_t serial);
bool AnyInput();
void DropInput(HWND hwnd);

void ResetQueue();  // tests

}  // namespace hb::user
