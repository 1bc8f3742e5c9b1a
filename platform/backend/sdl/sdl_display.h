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

}  // namespace hb::backend
