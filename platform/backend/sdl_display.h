// The desktop connection under an SDL window, kept apart because the window
// system's headers define names (Expose, None, ...) that clash with ours.
#pragma once

struct SDL_Window;

namespace hb::backend {

// The socket to the X server that shows `window`, or -1 on another window system.
int SdlDisplaySocket(SDL_Window* window);

}  // namespace hb::backend
