#include "backend/sdl/sdl_display.h"
// Before the window system's headers, whose names (Expose, None) clash with its own.
#include "hb_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#endif

namespace hb::backend {

namespace {

std::atomic<bool> g_displayGone{false};
std::atomic<bool> g_ending{false};
std::atomic<bool> g_displayFailed{false};
std::thread::id g_mainThread;
void (*g_wakeMain)() = nullptr;

}  // namespace

bool DisplayGone() { return g_displayGone.load(); }

bool EndingForTheLostDisplay() { return g_ending.load(); }

// Read before it is taken: the pump asks on every look, and an exchange
// costs a locked instruction even when nothing failed.
bool TakeDisplayFailure() { return g_displayFailed.load(std::memory_order_relaxed) && g_displayFailed.exchange(false); }

void EndForTheLostDisplay() {
  g_ending = true;
  if (DisplayLostHandler end = CurrentDisplayLostHandler()) end();
  std::exit(1);  // as Xlib would have ended it
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Xlib ends the process when this returns, so it never does.
int OnIoError(Display*) {
  g_displayGone = true;
  if (std::this_thread::get_id() == g_mainThread) EndForTheLostDisplay();
  // Only the main thread may end the program: two threads ending it at once
  // would tear down what the other still uses.
  if (g_wakeMain) g_wakeMain();
  for (;;) pause();
}

// Xlib's own would end the process; SDL puts handlers of its own around the
// requests it expects to fail.
int OnProtocolError(Display*, XErrorEvent*) {
  g_displayFailed = true;
  if (g_wakeMain) g_wakeMain();
  return 0;
}

}  // namespace
#endif

void WatchDisplayConnections(void (*wakeMain)()) {
#if defined(SDL_VIDEO_DRIVER_X11)
  g_mainThread = std::this_thread::get_id();
  g_wakeMain = wakeMain;
  XSetIOErrorHandler(OnIoError);
  XSetErrorHandler(OnProtocolError);
#else
  (void)wakeMain;
#endif
}

int SdlDisplaySocket(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
    return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

bool g_badWindow = false;
int NoteError(Display*, XErrorEvent*) {
  g_badWindow = true;
  return 0;
}

// The window that `owner`'s _NET_SUPPORTING_WM_CHECK names, or 0.
::Window CheckWindow(Display* display, ::Window owner, Atom check) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window named = 0;
  if (XGetWindowProperty(display, owner, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data)
    named = ::Window(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return named;
}

}  // namespace
#endif

bool SdlWindowManaged(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  // A window manager that follows the desktop conventions names a window of
  // its own on the root, and that window names itself; a name left behind by
  // one that has gone points at nothing, or at a window that does not.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  const ::Window named = CheckWindow(display, DefaultRootWindow(display), check);
  if (!named) return false;
  XSync(display, False);
  g_badWindow = false;
  auto* previous = XSetErrorHandler(NoteError);
  const ::Window self = CheckWindow(display, named, check);
  XSync(display, False);
  XSetErrorHandler(previous);
  return !g_badWindow && self == named;
#else
  (void)window;
  return true;
#endif
}

}  // namespace hb::backend
