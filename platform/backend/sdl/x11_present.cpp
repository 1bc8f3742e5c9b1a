// The window's framebuffer of our own on X: an image in memory that the X
// server shares, scaled into and sent in the changed parts, as SDL's own
// framebuffer does, but without waiting for the server after each present.
//
// SDL's framebuffer waits (XSync) until the server has copied every part it
// was sent. That copy is the server's own work: at 3840 x 2160 a whole
// screen is 33 MB, some 6 ms of it, and a frame of a fill waited for it
// before taking its next points. Here the parts are sent and the present
// returns; the next present waits, if it must, before it writes into the
// image again, and by then the server has long finished. A large present is
// scaled and sent in bands of rows, so the server copies one band while the
// next is scaled.
#include "backend/sdl/sdl_present.h"
// Before the window system's headers, whose names (Expose, None) clash with its own.
#include "hb_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>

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

bool SameRect(const PixelRect& a, const PixelRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

class SharedMemoryPresenter final : public SdlPresenter {
 public:
  SharedMemoryPresenter(SDL_Window* window, Display* display, ::Window target, Visual* visual, int depth)
      : window_(window), display_(display), target_(target), visual_(visual), depth_(depth) {
    XGCValues values{};
    values.graphics_exposures = False;
    values.foreground = 0;  // black, in the xRGB layout the image is checked for
    gc_ = XCreateGC(display_, target_, GCGraphicsExposures | GCForeground, &values);
  }
  ~SharedMemoryPresenter() override {
    Release();
    XFreeGC(display_, gc_);
  }

  // Makes the image for the window's present size; false when the server
  // cannot share memory with us or the image's layout is not the screen's.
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

  void OutputSize(int* width, int* height) override { SDL_GetWindowSizeInPixels(window_, width, height); }

  void Present(const Surface& screen, const std::vector<ScreenArea>& changed,
               const ScreenScaler& scaler) override {
    Settle();
    const int w = scaler.OutputWidth(), h = scaler.OutputHeight();
    bool fresh = false;
    if (!image_ || image_->width != w || image_->height != h) {
      if (!Fit(w, h)) {
        broken_ = true;
        return;
      }
      fresh = true;
    }
    const PixelRect p = scaler.Picture();
    const bool full = changed.empty() || fresh || !SameRect(p, picture_);
    picture_ = p;
    auto* pixels = reinterpret_cast<uint32_t*>(image_->data);
    const int pitch = image_->bytes_per_line / 4;
    parts_.clear();
    if (full) {
      // The letterbox is filled by the server: it is never in the image.
      const PixelRect bars[] = {{0, 0, w, p.y},
                                {0, p.y + p.h, w, h - p.y - p.h},
                                {0, p.y, p.x, p.h},
                                {p.x + p.w, p.y, w - p.x - p.w, p.h}};
      for (const PixelRect& bar : bars)
        if (!bar.Empty()) XFillRectangle(display_, target_, gc_, bar.x, bar.y, unsigned(bar.w), unsigned(bar.h));
      parts_.push_back(p);
    } else {
      for (const ScreenArea& a : changed) {
        const PixelRect r = scaler.OutputOf({a.left, a.top, a.right - a.left, a.bottom - a.top});
        if (!r.Empty()) parts_.push_back(r);
      }
    }
    if (parts_.empty()) return;
    int top = h, bottom = 0;
    int64_t total = 0;
    for (const PixelRect& r : parts_) {
      top = std::min(top, r.y);
      bottom = std::max(bottom, r.y + r.h);
      total += int64_t(r.w) * r.h;
    }
    // Bands of about a million pixels: each large enough that the scaler
    // shares it with its helpers, and the first one out soon.
    constexpr int64_t kBandPixels = 1 << 20;
    const int bands = int(std::clamp<int64_t>(total / kBandPixels, 1, 8));
    const int rowsEach = (bottom - top + bands - 1) / bands;
    for (int b0 = top; b0 < bottom; b0 += rowsEach) {
      const int b1 = std::min(bottom, b0 + rowsEach);
      areas_.clear();
      for (const PixelRect& r : parts_) {
        const PixelRect part = RowsOf(r, b0, b1);
        if (!part.Empty()) areas_.push_back({part, pixels + size_t(part.y) * size_t(pitch) + size_t(part.x)});
      }
      // Every part of the band is scaled before any is sent: parts that
      // overlap write the pixels they share again.
      scaler.RenderAll(screen.pixels.data(), screen.width, areas_, pitch);
      for (size_t i = 0; i < areas_.size(); ++i) {
        const PixelRect& r = areas_[i].r;
        // The last part asks the server to say when it has been read: the
        // server takes requests in order, so then all of them have.
        const bool last = b0 + rowsEach >= bottom && i + 1 == areas_.size();
        if (last) lastSent_ = NextRequest(display_);
        XShmPutImage(display_, target_, gc_, image_, r.x, r.y, r.x, r.y, unsigned(r.w), unsigned(r.h),
                     last ? True : False);
      }
      XFlush(display_);
    }
    sent_ = true;
  }

  bool Broken() const override { return broken_; }

 private:
  // The server has read what was last sent: the image may be written again.
  // Its word that it has (the completion event, which SDL's event loop then
  // takes and drops) carries the number of the request it answers, and Xlib
  // notes that number on reading it, so that most presents need no round
  // trip to the server.
  void Settle() {
    if (!sent_) return;
    if (!Answered()) {
      XEventsQueued(display_, QueuedAfterReading);  // reads what has come, without waiting
      if (!Answered()) XSync(display_, False);
    }
    sent_ = false;
  }
  bool Answered() const { return LastKnownRequestProcessed(display_) >= lastSent_; }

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

  SDL_Window* window_;
  Display* display_;  // SDL's own connection, used on the main thread only, as SDL uses it
  ::Window target_;
  Visual* visual_;
  int depth_;
  GC gc_ = nullptr;
  XShmSegmentInfo shm_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
  bool sent_ = false;    // parts sent that the server may not have read yet
  unsigned long lastSent_ = 0;  // the request number of the last of them
  bool broken_ = false;  // no image could be made for the window's size
  PixelRect picture_;
  std::vector<PixelRect> parts_;
  std::vector<ScreenScaler::Area> areas_;
};

}  // namespace

std::unique_ptr<SdlPresenter> CreateSharedMemoryPresenter(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* display = info.info.x11.display;
  if (!ServerIsLocal(display) || !XShmQueryExtension(display)) return nullptr;
  XWindowAttributes attributes{};
  // SDL prefers a direct-color visual, which it gives a colormap that maps
  // each channel to itself: its pixels are then true color's.
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes) ||
      (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor))
    return nullptr;
  auto presenter = std::make_unique<SharedMemoryPresenter>(window, display, info.info.x11.window, attributes.visual,
                                                           attributes.depth);
  int w = 0, h = 0;
  presenter->OutputSize(&w, &h);
  if (!presenter->Fit(w, h)) return nullptr;
  return presenter;
}

#else

std::unique_ptr<SdlPresenter> CreateSharedMemoryPresenter(SDL_Window*) { return nullptr; }

#endif

}  // namespace hb::backend
