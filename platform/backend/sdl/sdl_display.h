// The desktop connection under an SDL window, kept apart because the window
// system's headers define names (Expose, None, ...) that clash with ours.
#pragma once

struct SDL_Window;

namespace hb::backend {

// The socket to the X server that shows `window`, or -1 on another window system.
int SdlDisplaySocket(SDL_Window* window);

// Whether a window manager looks after `window`: one that would make it full
// screen when asked. True on window systems other than X, where the desktop
// always does; on X, false on a bare server (a kiosk session running only
// this program), where the program must cover the screen itself.
bool SdlWindowManaged(SDL_Window* window);

// Watches every connection to the X server from now on, in place of Xlib's
// own handlers, which end the process with code 1 from whichever thread met
// the error. An I/O error (the server ended, the connection was killed) marks
// the display gone and, on the calling thread (the main one), runs the
// layer's display-lost handler, which does not return; on another thread it
// runs `wakeMain` and waits there for the end. A protocol error is only
// noted. Does nothing off X.
void WatchDisplayConnections(void (*wakeMain)());

// Whether an I/O error has met any of them: nothing may be asked of the display then.
bool DisplayGone();
// Whether a protocol error has been noted since the last call.
bool TakeDisplayFailure();
// The display has gone: runs the layer's display-lost handler (main thread only).
[[noreturn]] void EndForTheLostDisplay();
// Whether that end is under way.
bool EndingForTheLostDisplay();

}  // namespace hb::backend
