// The window's framebuffer of our own on X: an image in memory that the X
// server shares, scaled into and sent in the changed parts by a thread of
// its own, on a connection of its own, so that neither the scaling nor the
// server's copy holds up the main thread.
//
// SDL's framebuffer scales nothing but waits (XSync) until the server has
// copied every part it was sent: at 3840 x 2160 a whole screen is 33 MB,
// some 6 ms of the server's time, and a frame of a fill waited for it, and
// for our scaling, before taking its next points. Here a present copies the
// changed parts of the screen aside (a few hundred kilobytes for a fill's
// frame) and returns; the present thread scales them into the image and
// sends them, and before it writes rows of the image again it waits until
// the server has read what was last sent of those rows. A large present is
// scaled and sent in bands of rows, so that the server copies one band while
// the next is scaled, and the first band of the next present while its own
// last band is scaled. The next present waits only until the thread has
// finished the last one, and the thread waits until the server has read the
// one before that, so a picture never falls more than one present behind.
#include "backend/sdl/sdl_present.h"
// Before the window system's headers, whose names (Expose, None) clash with its own.
#include "backend/sdl/sdl_display.h"
#include "hb_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace hb::backend {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

bool g_refused = false;
int NoteRefusal(Display*, XErrorEvent*) {
  g_refused = true;
  return 0;
}

// Shared memory reaches only a server on this machine: a segment number sent
// to a server elsewhere names that machine's segment, or none.
bool ServerIsLocal(Display* display) {
  const char* name = DisplayString(display);
  return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

// The rows [top, bottom) of a rectangle, empty when it has none there.
PixelRect RowsOf(const PixelRect& r, int top, int bottom) {
  const int y0 = std::max(r.y, top), y1 = std::min(r.y + r.h, bottom);
  return {r.x, y0, r.w, y1 - y0};
}

// A present as the thread takes it: the screen's copy is the thread's own.
struct PresentJob {
  Surface screen;                  // what was last presented, each part as it was then
  std::vector<ScreenArea> changed;  // empty: all of it
  int outputWidth = 0, outputHeight = 0;
};

// Everything the present thread touches, apart from the presenter so that a
// presenter given up on a lost display can leave it behind whole.
class PresentThread {
 public:
  PresentThread(Display* display, ::Window target, Visual* visual, int depth)
      : display_(display), target_(target), visual_(visual), depth_(depth) {
    XGCValues values{};
    values.graphics_exposures = False;
    gc_ = XCreateGC(display_, target_, GCGraphicsExposures, &values);
  }
  ~PresentThread() {
    if (!thread_.joinable()) {
      Close();
      return;
    }
    std::unique_lock lock(mutex_);
    stop_ = true;
    wake_.notify_all();
    // The thread lets go of the connection itself. Should the server go
    // meanwhile, it stays in Xlib's handler for good: it is left there.
    while (!closed_) {
      if (DisplayGone()) {
        lock.unlock();
        thread_.detach();
        return;
      }
      done_.wait_for(lock, std::chrono::milliseconds(20));
    }
    lock.unlock();
    thread_.join();
  }

  // Makes the image; false when the server cannot share memory with us or
  // the image's layout is not the screen's. Before Start, or on the thread.
  bool Fit(int width, int height) {
    Release();
    if (width <= 0 || height <= 0) return false;
    XImage* image = XShmCreateImage(display_, visual_, unsigned(depth_), ZPixmap, nullptr, &shm_, unsigned(width),
                                    unsigned(height));
    if (!image) return false;
    // The scaler writes 0x00RRGGBB words in this machine's byte order.
    const bool layout = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                        image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
                        image->bytes_per_line >= 4 * width && image->bytes_per_line % 4 == 0;
    if (!layout) {
      XDestroyImage(image);
      return false;
    }
    // Ours alone: the server attaches it as the same user (or as root).
    shm_.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    if (shm_.shmid < 0) {
      XDestroyImage(image);
      return false;
    }
    shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    if (shm_.shmaddr == reinterpret_cast<char*>(-1)) {
      shmctl(shm_.shmid, IPC_RMID, nullptr);
      XDestroyImage(image);
      return false;
    }
    shm_.readOnly = True;  // the server only reads what we put
    image->data = shm_.shmaddr;
    // A server that cannot attach it says so with an error, which must not
    // count as a failed display: that handler is set aside for the test.
    // (Xlib's handler is the process's: the main thread waits meanwhile.)
    XSync(display_, False);
    g_refused = false;
    auto* previous = XSetErrorHandler(NoteRefusal);
    const bool attached = XShmAttach(display_, &shm_) && (XSync(display_, False), !g_refused);
    XSetErrorHandler(previous);
    // Marked for removal now, so that it goes when both sides let go, however
    // this process ends.
    shmctl(shm_.shmid, IPC_RMID, nullptr);
    image_ = image;
    attached_ = attached;
    if (!attached) {
      Release();
      return false;
    }
    return true;
  }

  void Start() { thread_ = std::thread([this] { Serve(); }); }

  // The job to fill in, once the thread has finished the last one; null
  // when the display has gone (the thread may then never finish it).
  PresentJob* Idle() {
    std::unique_lock lock(mutex_);
    while (busy_) {
      if (DisplayGone()) return nullptr;
      done_.wait_for(lock, std::chrono::milliseconds(20));
    }
    return &job_;
  }
  void Post() {
    {
      std::lock_guard lock(mutex_);
      busy_ = true;
    }
    wake_.notify_one();
  }
  bool Broken() const {
    std::lock_guard lock(mutex_);
    return broken_;
  }
  // Given up with the display: the thread may be held in Xlib for good.
  void Abandon() { thread_.detach(); }

 private:
  void Serve() {
    // Woken, a thread is put on its waker's core and, by default, takes it
    // over: the main thread would wait there while its present is scaled.
    // A batch thread does not take over a running one; it waits for the main
    // thread's sleep or for another core, with its share of the machine
    // unchanged. The scaler's helpers, made here, inherit that.
    sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    // A server that has gone closes the connection under a write, and the
    // signal that the write then raises would end the program there and
    // then: held back, the write fails and Xlib's handler for a lost
    // display runs instead. Every request on this connection is made here.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || busy_; });
      if (stop_) {
        lock.unlock();
        Close();
        lock.lock();
        closed_ = true;
        done_.notify_all();
        return;
      }
      lock.unlock();
      const bool shown = Draw();
      lock.lock();
      broken_ = broken_ || !shown;
      busy_ = false;
      done_.notify_all();
    }
  }

  // False when no image could be made for the window's size.
  bool Draw() {
    // A picture falls at most one present behind, whatever rows they touch.
    WaitFor(std::exchange(beforeLast_, last_));
    const Surface& screen = job_.screen;
    const int w = job_.outputWidth, h = job_.outputHeight;
    if (scaler_.SourceWidth() != screen.width || scaler_.SourceHeight() != screen.height ||
        scaler_.OutputWidth() != w || scaler_.OutputHeight() != h)
      scaler_.Configure(screen.width, screen.height, w, h);
    bool fresh = false;
    if (!image_ || image_->width != w || image_->height != h) {
      if (!Fit(w, h)) return false;
      fresh = true;
    }
    const PixelRect p = scaler_.Picture();
    const bool moved = p != picture_;
    const bool full = job_.changed.empty() || fresh || moved;
    picture_ = p;
    auto* pixels = reinterpret_cast<uint32_t*>(image_->data);
    const int pitch = image_->bytes_per_line / 4;
    // The letterbox is black in the image, so that it goes out with the
    // picture's rows. A new segment comes zeroed; a picture that moved
    // leaves what it showed where the letterbox now is.
    if (moved && !fresh) {
      SettleRows(0, h);
      for (int y = 0; y < h; ++y) {
        uint32_t* row = pixels + size_t(y) * size_t(pitch);
        if (y < p.y || y >= p.y + p.h) {
          std::fill(row, row + w, 0u);
        } else {
          std::fill(row, row + p.x, 0u);
          std::fill(row + p.x + p.w, row + w, 0u);
        }
      }
    }
    parts_.clear();
    if (full) {
      parts_.push_back(p);
    } else {
      for (const ScreenArea& a : job_.changed) {
        const PixelRect r = scaler_.OutputOf(RectOf(a));
        if (!r.Empty()) parts_.push_back(r);
      }
    }
    if (parts_.empty()) return true;
    int top = full ? 0 : h, bottom = full ? h : 0;
    int64_t total = full ? int64_t(w) * h : 0;
    for (const PixelRect& r : parts_) {
      top = std::min(top, r.y);
      bottom = std::max(bottom, r.y + r.h);
      if (!full) total += int64_t(r.w) * r.h;
    }
    // Bands of about a million pixels: each large enough that the scaler
    // shares it with its helpers, and the first one out soon.
    constexpr int64_t kBandPixels = 1 << 20;
    const int bands = int(std::clamp<int64_t>(total / kBandPixels, 1, 8));
    const int rowsEach = (bottom - top + bands - 1) / bands;
    for (int b0 = top; b0 < bottom; b0 += rowsEach) {
      const int b1 = std::min(bottom, b0 + rowsEach);
      areas_.clear();
      int64_t area = 0;
      for (const PixelRect& r : parts_) {
        const PixelRect part = RowsOf(r, b0, b1);
        if (part.Empty()) continue;
        areas_.push_back({part, pixels + size_t(part.y) * size_t(pitch) + size_t(part.x)});
        area += int64_t(part.w) * part.h;
      }
      if (areas_.empty() && !full) continue;
      SettleRows(b0, b1);
      // Every part of the band is scaled before any is sent: parts that
      // overlap write the pixels they share again.
      scaler_.RenderAll(screen.pixels.data(), screen.width, areas_, pitch);
      // The server copies whole rows of the image straight, and a narrower
      // rectangle through a general copy that takes up to twice as long a
      // pixel on a quiet machine, and about as long where memory is what
      // holds it up: parts that cover three quarters of the band's rows (a
      // whole letterboxed screen) go out as those rows whole. The rest of
      // the rows is the image as last sent, which the window shows there.
      auto put = [&](const PixelRect& r, bool last) {
        // The band's last part asks the server to say when it has been
        // read: the server takes requests in order, so then all of it has.
        if (last) {
          last_ = NextRequest(display_);
          sent_.push_back({b0, b1, last_});
        }
        XShmPutImage(display_, target_, gc_, image_, r.x, r.y, r.x, r.y, unsigned(r.w), unsigned(r.h),
                     last ? True : False);
      };
      if (full || 4 * area >= 3 * int64_t(w) * (b1 - b0)) {
        put({0, b0, w, b1 - b0}, true);
      } else {
        for (size_t i = 0; i < areas_.size(); ++i) put(areas_[i].r, i + 1 == areas_.size());
      }
      XFlush(display_);
    }
    return true;
  }

  // The server has read what was sent of the rows [top, bottom): they may be
  // written again. Only those rows are waited for, so that the first band of
  // a present is scaled while the server still copies the last band of the
  // one before. The server's word that it has read a band, the completion
  // event, comes on this connection alone and carries the request's number,
  // which Xlib notes as the last processed.
  void SettleRows(int top, int bottom) {
    unsigned long needed = 0;
    for (const SentBand& b : sent_)
      if (b.top < bottom && top < b.bottom) needed = std::max(needed, b.request);
    WaitFor(needed);
  }

  // Until the server has processed `request`, the last part of a band.
  // Its completion event says so, or, should the put have failed (a window
  // gone, say), its error; Xlib notes the number of either as it reads it.
  // Should neither come soon, a round trip settles it.
  void WaitFor(unsigned long request) {
    for (;;) {
      XEvent e;
      while (XPending(display_)) XNextEvent(display_, &e);
      if (LastKnownRequestProcessed(display_) >= request) break;
      pollfd readable{ConnectionNumber(display_), POLLIN, 0};
      if (poll(&readable, 1, 50) == 0) XSync(display_, False);
    }
    const unsigned long processed = LastKnownRequestProcessed(display_);
    std::erase_if(sent_, [processed](const SentBand& b) { return b.request <= processed; });
  }

  // Everything sent has been read: the image may go. The server takes
  // requests in order, so the last one sent is the one to wait for.
  void Settle() {
    WaitFor(last_);
    last_ = beforeLast_ = 0;
  }

  void Close() {
    Release();
    XFreeGC(display_, gc_);
    XCloseDisplay(display_);
  }

  void Release() {
    if (!image_) return;
    Settle();
    if (attached_) {
      XShmDetach(display_, &shm_);
      XSync(display_, False);
    }
    shmdt(shm_.shmaddr);
    image_->data = nullptr;  // shared memory, not Xlib's to free
    XDestroyImage(image_);
    image_ = nullptr;
    attached_ = false;
  }

  Display* const display_;  // this thread's own connection
  const ::Window target_;
  Visual* const visual_;
  const int depth_;
  GC gc_ = nullptr;
  XShmSegmentInfo shm_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
  // Bands of rows sent that the server may not have read yet, each with the
  // request number of its last part.
  struct SentBand {
    int top, bottom;
    unsigned long request;
  };
  std::vector<SentBand> sent_;
  unsigned long last_ = 0, beforeLast_ = 0;  // the last requests of the last two presents
  ScreenScaler scaler_;         // the thread's own, configured for each job as it needs
  PixelRect picture_;
  std::vector<PixelRect> parts_;
  std::vector<ScreenScaler::Area> areas_;

  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, done_;
  bool stop_ = false;
  bool closed_ = false;  // the thread has let go of the connection
  bool busy_ = false;    // a job posted that the thread has not finished
  bool broken_ = false;  // no image could be made for the window's size
  PresentJob job_;       // the main thread's while the thread is idle, the thread's while busy
};

class SharedMemoryPresenter final : public SdlPresenter {
 public:
  SharedMemoryPresenter(SDL_Window* window, std::unique_ptr<PresentThread> thread)
      : window_(window), thread_(std::move(thread)) {}
  ~SharedMemoryPresenter() override {
    if (DisplayGone()) {
      thread_->Abandon();
      (void)thread_.release();
    }
  }

  void OutputSize(int* width, int* height) override { SDL_GetWindowSizeInPixels(window_, width, height); }

  void Present(const Surface& screen, const std::vector<ScreenArea>& changed,
               const ScreenScaler& scaler) override {
    PresentJob* job = thread_->Idle();
    if (!job) return;
    Surface& copy = job->screen;
    const bool whole = changed.empty() || copy.width != screen.width || copy.height != screen.height;
    if (whole) {
      copy = screen;
      job->changed.clear();
    } else {
      // Only the parts presented: the rest of the copy is what was last
      // presented there, which `changed` says is still on the screen.
      job->changed.clear();
      for (const ScreenArea& a : changed) {
        const int x0 = std::max(a.left, 0), y0 = std::max(a.top, 0);
        const int x1 = std::min(a.right, screen.width), y1 = std::min(a.bottom, screen.height);
        if (x1 <= x0 || y1 <= y0) continue;
        for (int y = y0; y < y1; ++y) std::memcpy(copy.Row(y) + x0, screen.Row(y) + x0, size_t(x1 - x0) * 4);
        job->changed.push_back({x0, y0, x1, y1});
      }
      if (job->changed.empty()) return;
    }
    const bool resized = job->outputWidth != scaler.OutputWidth() || job->outputHeight != scaler.OutputHeight();
    job->outputWidth = scaler.OutputWidth();
    job->outputHeight = scaler.OutputHeight();
    thread_->Post();
    // A new size makes a new image, whose test sets the process's error
    // handler aside: nothing else may meet an error meanwhile.
    if (resized) thread_->Idle();
  }

  bool Broken() const override { return thread_->Broken(); }

 private:
  SDL_Window* window_;
  std::unique_ptr<PresentThread> thread_;
};

}  // namespace

std::unique_ptr<SdlPresenter> CreateSharedMemoryPresenter(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* sdl = info.info.x11.display;
  if (!ServerIsLocal(sdl)) return nullptr;
  XWindowAttributes attributes{};
  // SDL prefers a direct-color visual, which it gives a colormap that maps
  // each channel to itself: its pixels are then true color's.
  if (!XGetWindowAttributes(sdl, info.info.x11.window, &attributes) ||
      (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor))
    return nullptr;
  // A connection of the thread's own: Xlib's connections are not to be used
  // from two threads at once, and SDL's main thread uses its own all along.
  Display* own = XOpenDisplay(DisplayString(sdl));
  if (!own) return nullptr;
  XVisualInfo wanted{};
  wanted.visualid = XVisualIDFromVisual(attributes.visual);
  int found = 0;
  XVisualInfo* visual = XShmQueryExtension(own) ? XGetVisualInfo(own, VisualIDMask, &wanted, &found) : nullptr;
  if (!visual || found < 1) {
    if (visual) XFree(visual);
    XCloseDisplay(own);
    return nullptr;
  }
  auto thread = std::make_unique<PresentThread>(own, info.info.x11.window, visual->visual, attributes.depth);
  XFree(visual);
  int w = 0, h = 0;
  SDL_GetWindowSizeInPixels(window, &w, &h);
  if (!thread->Fit(w, h)) return nullptr;
  thread->Start();
  return std::make_unique<SharedMemoryPresenter>(window, std::move(thread));
}

#else

std::unique_ptr<SdlPresenter> CreateSharedMemoryPresenter(SDL_Window*) { return nullptr; }

#endif

}  // namespace hb::backend
