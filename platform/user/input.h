// The program's input. The backend's events wait in the queue as they came,
// each with its own time, and are given their window only when the program
// retrieves them, from the capture, focus, enabled windows and pointer of that
// moment, as a real window system does: what a busy program does with one
// message decides where the next one goes.
#pragma once

#include "user/message_queue.h"

namespace hb::user {

constexpr bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

// Takes every pending backend event: input joins the queue; the close
// request (also one recorded by the signal watcher), activation and exposure
// are acted on.
void PumpBackendEvents();

// The first queued event that makes a message the filter takes, as that
// message. Events before it whose message the filter does not take stay where
// they are; those no window may have (it is disabled, or there is none) are
// dropped. Moves in a row make one message, where the last of them points.
// A mouse message is announced once, when first handed out: the mouse
// activation of an inactive window and WM_SETCURSOR; an event whose window
// eats it, or goes away meanwhile, is dropped. With `remove`, GetKeyState and
// the double-click reckoning move on to the event.
bool TakeInput(const Filter& f, bool remove, MSG* out);
bool AnyInput();
// How many events have ever joined the queue: what is new since a look.
uint64_t InputSoFar();

// A move where the pointer already is, so that the window under it is asked
// for the cursor again (and may take the keys back): what a window system
// does when the capture is let go, since the window under the pointer may
// now be another one.
void QueuePointerRecheck();

// Where the pointer was last seen, in screen coordinates (any thread).
POINT LastPointer();

// A key message carries, in MSG.lPrivate, the backend's scan code and the
// modifier keys held when it was pressed, so that TranslateMessage asks the
// keyboard layout about the key as it was typed.
struct KeyOrigin {
  uint32_t scancode;
  uint16_t mods;
};
bool DecodeKeyOrigin(DWORD lPrivate, KeyOrigin* out);

}  // namespace hb::user
