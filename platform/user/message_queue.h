// The program's posted messages (any thread may post) and the quit flag; the
// input waiting is input.h's. Which of them is answered first is the pump's
// business (message_pump.cpp).
#pragma once

#include <chrono>
#include <cstdint>

#include "windows.h"

namespace hb::user {

using Clock = std::chrono::steady_clock;

// The time a message made now carries: the tick count (any thread).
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
// How many messages have ever been posted: what is new since a look.
uint64_t PostedSoFar();
void DropPosted(HWND hwnd);

// ---- Quit ---------------------------------------------------------------------

void SetQuit(int exitCode);
bool TakeQuit(bool remove, int* exitCode);

}  // namespace hb::user
