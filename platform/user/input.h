// Turns backend events into the program's input: mouse and key messages
// queued for the window that is to get them (decided when the program pumps),
// the close request, activation and exposure.
#pragma once

#include "user/message_queue.h"

namespace hb::user {

// Takes every pending backend event, and a close request recorded by the
// signal watcher.
void PumpBackendEvents();

// Done once for a mouse message when it is first handed out: the mouse
// activation of an inactive window and WM_SETCURSOR. False when the window
// asked for the click to be eaten, or is gone.
bool AnnounceMouseMessage(const InputMessage& in);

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

void ResetInput();  // tests

}  // namespace hb::user
