// The X server's own copy of a whole screen from shared memory, with no
// work of ours in it: the floor under a present of all of the screen.
// Apart from the rest of the benchmark, whose names the window system's
// headers would clash with.
#include "server_copy.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>

double ServerCopyMs(int rounds) {
  Display* d = XOpenDisplay(nullptr);
  if (!d || !XShmQueryExtension(d)) {
    if (d) XCloseDisplay(d);
    return -1;
  }
  const int screen = DefaultScreen(d);
  const int w = DisplayWidth(d, screen), h = DisplayHeight(d, screen);
  // A window of its own over all the others: the root under them would
  // clip the copy to nothing.
  XSetWindowAttributes over{};
  over.override_redirect = True;
  const ::Window window = XCreateWindow(d, RootWindow(d, screen), 0, 0, unsigned(w), unsigned(h), 0, CopyFromParent,
                                      InputOutput, CopyFromParent, CWOverrideRedirect, &over);
  XMapRaised(d, window);
  XSync(d, False);
  XShmSegmentInfo shm{};
  XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)), ZPixmap, nullptr,
                                  &shm, unsigned(w), unsigned(h));
  double ms = -1;
  if (image) {
    shm.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
    if (shm.shmid >= 0) {
      shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
      shm.readOnly = True;
      if (shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(d, &shm)) {
        XSync(d, False);
        GC gc = XCreateGC(d, window, 0, nullptr);
        XShmPutImage(d, window, gc, image, 0, 0, 0, 0, unsigned(w), unsigned(h), False);
        XSync(d, False);
        const auto t = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
          XShmPutImage(d, window, gc, image, 0, 0, 0, 0, unsigned(w), unsigned(h), False);
          XSync(d, False);
        }
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count() / rounds;
        XFreeGC(d, gc);
        XShmDetach(d, &shm);
        XSync(d, False);
      }
      if (shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm.shmaddr);
      shmctl(shm.shmid, IPC_RMID, nullptr);
      image->data = nullptr;
    }
    XDestroyImage(image);
  }
  XDestroyWindow(d, window);
  XCloseDisplay(d);
  return ms;
}
