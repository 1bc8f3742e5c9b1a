// The SDL2 backend: one window showing the composed screen scaled to fill it,
// SDL's events translated into the layer's input events.
#include <SDL.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "hb_backend.h"
#include "backend/sdl/cups_spooler.h"
#include "backend/sdl/sdl_audio.h"
#include "backend/sdl/sdl_midi.h"
#include "backend/sdl/sdl_beep.h"
#include "backend/sdl/sdl_cursor.h"
#include "backend/sdl/sdl_display.h"
#include "backend/sdl/sdl_keys.h"
#include "backend/sdl/sdl_present.h"
#include "backend/sdl/sdl_scaler.h"

namespace hb::backend {

namespace {

constexpr int kDefaultWidth = 800, kDefaultHeight = 600;
// SDL is asked for new events at most this often while the program polls: a
// loop that peeks once per pixel stays cheap, and input waits no longer.
constexpr int64_t kPumpIntervalNs = 1000000;

// The clock the polling is paced by: the kernel's coarse one, which is read
// from memory without asking the CPU's counter, since a loop that peeks once
// per pixel reads it thousands of times a frame. It steps once a kernel tick
// (1 to 4 ms), so a pump comes that much apart at most, well inside the
// 15.6 ms steps of the program's own clock.
int64_t PumpClockNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// What Wake() writes to and WaitForEvent waits on beside the display. SDL's
// own wake sends a message over a connection to the X server from the waking
// thread, where a server that has just ended would meet that thread with the
// I/O error; this touches no display. Made once and never closed, so that a
// late wake never writes to a descriptor reused meanwhile.
int WakeDescriptor() {
  static const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  return fd;
}

void WakeTheMainThread() {
  const uint64_t one = 1;
  (void)!write(WakeDescriptor(), &one, sizeof one);
}

void TakeWakes() {
  uint64_t count;
  (void)!read(WakeDescriptor(), &count, sizeof count);
}

// SDL falls back to drivers that show nothing when there is no display; they
// count as a display only when asked for by name (SDL_VIDEODRIVER).
bool ShowsNothing(const char* driver) {
  if (std::getenv("SDL_VIDEODRIVER")) return false;
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

uint16_t ModsFromSdl(Uint16 mod) {
  uint16_t mods = 0;
  if (mod & KMOD_SHIFT) mods |= kModShift;
  if (mod & KMOD_CTRL) mods |= kModCtrl;
  if (mod & KMOD_ALT) mods |= kModAlt;
  if (mod & KMOD_CAPS) mods |= kModCaps;
  return mods;
}

// An ARGB picture as an SDL surface over the caller's pixels (not copied).
SDL_Surface* WrapArgb(const uint32_t* argb, int width, int height) {
  return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(argb), width, height, 32, width * 4,
                                            SDL_PIXELFORMAT_ARGB8888);
}

// The renderer asked for by name (SDL_RENDER_DRIVER) other than the software
// one, which the window's own framebuffer does better.
bool RendererByRequest() {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return driver && *driver && SDL_strcasecmp(driver, "software") != 0;
}

class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(bool windowed) : windowed_(windowed) {}
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;
  ~SdlBackend() override;

  // SDL_Init; false when there is no display.
  bool Start();

  bool Open(int width, int height, const char* title) override;
  void Close() override;
  void Present(const Surface& screen, const std::vector<ScreenArea>& changed) override;
  bool PollEvent(InputEvent* ev) override;
  void WaitForEvent(int timeoutMs) override;
  void Wake() override;
  char32_t TranslateKey(uint32_t vk, uint32_t scancode, uint16_t mods) override;
  void SetCursor(const CursorImage* cursor) override;
  void GetPointer(int* x, int* y) override;
  bool SetFullScreen(bool on) override;
  void SetIcon(const uint32_t* argb, int width, int height) override;
  void SetTitle(const char* title) override;
  void Raise() override;
  bool Minimized() override;
  void Restore() override;
  // The beeper starts SDL's audio too: not while the effects' device is still opening.
  void Beep() override {
    audio_.Output();
    beeper_.Beep();
  }
  AudioOutput* Audio() override { return audio_.Output(); }
  MidiOutput* MidiDevices() override { return &midi_; }
  // Made when first asked for: a program that never prints never reaches CUPS.
  print::Spooler* PrintSpooler() override {
    std::call_once(cupsMade_, [this] { cups_ = print::CreateCupsSpooler(); });
    return cups_.get();
  }

 private:
  bool CreateWindow(int width, int height);
  // The first way of presenting that can be made, shared memory left out
  // once it has failed.
  bool MakePresenter(bool sharedMemory = true);
  // The window is made when first needed, so that a program that ends before
  // it shows anything (a second copy) never has a window on the desktop.
  bool EnsureWindow();
  bool UpdateScaling();
  bool Translate(const SDL_Event& e, InputEvent* ev);
  void SetPointer(int x, int y, InputEvent* ev);
  void ShowCursorAtScale();

  bool started_ = false;
  // On X the backend waits on the display's socket and its own wake itself.
  bool x11_ = false;
  const bool windowed_;  // full screen refused: the program keeps a window
  Uint32 wakeEvent_ = 0;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlPresenter> presenter_;
  ScreenScaler scaler_;
  int width_ = kDefaultWidth, height_ = kDefaultHeight;
  std::string title_;  // for the window when it is made
  bool shown_ = false;
  // No window manager would size the window: it was laid over the screen by hand.
  bool coveredByHand_ = false;
  int64_t lastPump_ = 0;  // PumpClockNs() at the last SDL_PumpEvents
  bool drained_ = false;  // SDL's queue found empty since the last pump
  // The X server's socket. When the display goes away, the layer ends the
  // process from inside SDL; tearing the window down then would wait for
  // ever on the dead connection, so it is left to the process's end.
  int displayFd_ = -1;
  bool DisplayLost() const;
  // The display has gone (the layer's end is under way, or the end of a
  // loss met on another thread is due): nothing is asked of it any more.
  bool Gone();
  int pointerX_ = 0, pointerY_ = 0;
  // The cursor the layer asked for, shown at the picture's scale.
  CursorImage cursorImage_;
  bool hasCursor_ = false;
  double cursorScale_ = 1.0;
  SdlCursors cursors_;
  SDL_Cursor* cursor_ = nullptr;
  SdlBeeper beeper_;
  // As last told to the layer, which takes a program as active from its
  // start (a person has just launched it) until the desktop says otherwise.
  bool active_ = true;
  SdlAudio audio_;
  SdlMidi midi_{&audio_};  // renders into audio_: closed before it
  std::once_flag cupsMade_;
  std::unique_ptr<print::Spooler> cups_;
};

SdlBackend::~SdlBackend() {
  Close();
  if (DisplayLost() || ProcessExiting()) {
    cursors_.Abandon();
    return;
  }
  cursors_.ForgetAllBut(nullptr);
  midi_.Close();
  audio_.Close();
  if (started_) SDL_Quit();
}

bool SdlBackend::Start() {
  // The layer turns SIGTERM and SIGINT into a close request itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Closing the window is a close request the program may answer, not an end.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The screen is presented only where it changed, so an image of the
  // window's pixels, sent to the display in those parts only (on X our own,
  // shared with the server; elsewhere the window's framebuffer), is the
  // fastest way there and costs none of the tens of megabytes that a GL
  // driver maps (a software GL, as under Xvfb, maps over sixty); the README
  // has the figures. Set at the lowest priority: SDL_FRAMEBUFFER_ACCELERATION
  // in the environment still chooses otherwise, and SDL_RENDER_DRIVER
  // chooses a renderer.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  started_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (ShowsNothing(driver)) return false;
  x11_ = driver && std::strcmp(driver, "x11") == 0 && WakeDescriptor() >= 0;
  if (x11_) WatchDisplayConnections(WakeTheMainThread);
  wakeEvent_ = SDL_RegisterEvents(1);
  audio_.OpenInBackground();
  return wakeEvent_ != Uint32(-1);
}

bool SdlBackend::EnsureWindow() {
  if (window_) return true;
  if (Gone()) return false;
  if (!CreateWindow(width_, height_)) return false;
  SDL_SetWindowTitle(window_, title_.c_str());
  SDL_SetWindowMinimumSize(window_, 1, 1);
  UpdateScaling();
  return true;
}

bool SdlBackend::CreateWindow(int width, int height) {
  window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window_) return false;
  if (!MakePresenter()) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  shown_ = false;
  displayFd_ = SdlDisplaySocket(window_);
  return true;
}

bool SdlBackend::MakePresenter(bool sharedMemory) {
  presenter_.reset();
  if (!RendererByRequest()) {
    if (sharedMemory) presenter_ = CreateSharedMemoryPresenter(window_);
    if (!presenter_) presenter_ = CreateSurfacePresenter(window_);
  }
  if (!presenter_) presenter_ = CreateRendererPresenter(window_);
  return presenter_ != nullptr;
}

bool SdlBackend::DisplayLost() const {
  if (DisplayGone()) return true;
  if (displayFd_ < 0) return false;
  pollfd p{displayFd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0;
}

bool SdlBackend::Gone() {
  if (!DisplayGone()) return false;
  // Met on another thread, which waits for this one to end the program.
  if (!EndingForTheLostDisplay()) EndForTheLostDisplay();
  return true;
}

bool SdlBackend::Open(int width, int height, const char* title) {
  width_ = width;
  height_ = height;
  title_ = title ? title : "";
  if (!window_ || Gone()) return true;
  SDL_SetWindowTitle(window_, title_.c_str());
  SDL_SetWindowSize(window_, width, height);
  SDL_SetWindowMinimumSize(window_, 1, 1);
  UpdateScaling();
  return true;
}

void SdlBackend::Close() {
  if (DisplayLost() || ProcessExiting()) {
    (void)presenter_.release();  // its renderer goes with the process
    window_ = nullptr;
    return;
  }
  presenter_.reset();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

// The picture fills the window with its aspect kept, letterboxed in black
// (the scaler's work); the cursor grows with it. True when the window's size
// changed since the last call, and with it what the display shows.
bool SdlBackend::UpdateScaling() {
  if (!presenter_) return false;
  int w = 0, h = 0;
  presenter_->OutputSize(&w, &h);
  if (w <= 0 || h <= 0) return false;
  if (w == scaler_.OutputWidth() && h == scaler_.OutputHeight() && width_ == scaler_.SourceWidth() &&
      height_ == scaler_.SourceHeight())
    return false;
  scaler_.Configure(width_, height_, w, h);
  const double scale = double(scaler_.Picture().h) / double(height_);
  if (scale != cursorScale_) {
    cursorScale_ = scale;
    ShowCursorAtScale();
    cursors_.ForgetAllBut(cursor_);
  }
  return true;
}

void SdlBackend::Present(const Surface& screen, const std::vector<ScreenArea>& changed) {
  if (Gone() || !EnsureWindow() || !presenter_ || screen.width <= 0 || screen.height <= 0) return;
  if (screen.width != width_ || screen.height != height_) {
    width_ = screen.width;
    height_ = screen.height;
  }
  const bool resized = UpdateScaling();
  presenter_->Present(screen, resized ? std::vector<ScreenArea>{} : changed, scaler_);
  if (presenter_->Broken()) {
    // Shared memory ran out, say: the next way takes over, with all of it.
    if (!MakePresenter(/*sharedMemory=*/false)) return;
    UpdateScaling();
    presenter_->Present(screen, {}, scaler_);
  }
  if (!shown_) {
    shown_ = true;
    SDL_ShowWindow(window_);
    // A window manager may have sized it on the way.
    if (UpdateScaling()) presenter_->Present(screen, {}, scaler_);
  }
}

bool SdlBackend::PollEvent(InputEvent* ev) {
  if (Gone()) return false;
  if (TakeDisplayFailure()) {
    *ev = InputEvent{};
    ev->type = EventType::EndSession;
    ev->time = EventTimeNow();
    return true;
  }
  SDL_Event e;
  bool pumped = false;
  for (;;) {
    // Once the queue has been found empty it is not asked again before the
    // next pump: a loop that peeks once per pixel would spend more in SDL's
    // queue lock than in its own work. What another thread pushes meanwhile
    // is taken at that pump, a kernel tick later at most.
    if (!drained_)
      while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        if (Translate(e, ev)) return true;
    drained_ = true;
    if (pumped) return false;
    const int64_t now = PumpClockNs();
    if (now - lastPump_ < kPumpIntervalNs) return false;
    lastPump_ = now;
    SDL_PumpEvents();
    drained_ = false;
    pumped = true;
  }
}

void SdlBackend::WaitForEvent(int timeoutMs) {
  if (Gone()) return;
  drained_ = false;  // waiting pumps
  if (!x11_) {
    if (timeoutMs < 0)
      SDL_WaitEvent(nullptr);
    else
      SDL_WaitEventTimeout(nullptr, timeoutMs);
    lastPump_ = PumpClockNs();  // waiting pumped
    return;
  }
  // Whatever the server has sent is read first: the socket then shows what
  // comes after. Before there is a window nothing the server sends is input.
  SDL_PumpEvents();
  lastPump_ = PumpClockNs();
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
  pollfd p[2] = {{WakeDescriptor(), POLLIN, 0}, {displayFd_, POLLIN, 0}};
  if (poll(p, displayFd_ >= 0 ? 2 : 1, timeoutMs) > 0 && (p[0].revents & POLLIN)) TakeWakes();
}

void SdlBackend::Wake() {
  if (x11_) {
    WakeTheMainThread();
    return;
  }
  SDL_Event e{};
  e.type = wakeEvent_;
  SDL_PushEvent(&e);
}

// Window positions back to the screen's: a position on the letterbox lies
// outside the screen, where no window is.
void SdlBackend::SetPointer(int x, int y, InputEvent* ev) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const int ow = scaler_.OutputWidth(), oh = scaler_.OutputHeight();
  if (ww > 0 && wh > 0 && (ww != ow || wh != oh)) {  // display pixels finer than window units
    x = int(int64_t(x) * ow / ww);
    y = int(int64_t(y) * oh / wh);
  }
  scaler_.ToSource(x, y, &pointerX_, &pointerY_);
  ev->x = pointerX_;
  ev->y = pointerY_;
}

bool SdlBackend::Translate(const SDL_Event& e, InputEvent* ev) {
  *ev = InputEvent{};
  // SDL stamps events with its own tick count: as long ago on the boot clock.
  ev->time = EventTimeNow() - (SDL_GetTicks() - e.common.timestamp);
  switch (e.type) {
    case SDL_MOUSEMOTION:
      ev->type = EventType::MouseMove;
      SetPointer(e.motion.x, e.motion.y, ev);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.button > SDL_BUTTON_RIGHT) return false;
      ev->type = EventType::MouseButton;
      ev->button = e.button.button;  // SDL numbers left, middle, right 1, 2, 3 as we do
      ev->down = e.type == SDL_MOUSEBUTTONDOWN;
      SetPointer(e.button.x, e.button.y, ev);
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      ev->type = EventType::Key;
      ev->vk = VkFromSdlKey(e.key.keysym);
      if (!ev->vk) return false;
      ev->scancode = uint32_t(e.key.keysym.scancode);
      ev->down = e.type == SDL_KEYDOWN;
      ev->repeat = e.key.repeat != 0;
      ev->mods = ModsFromSdl(e.key.keysym.mod);
      return true;
    case SDL_QUIT:
      ev->type = EventType::Quit;
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          ev->type = EventType::Quit;
          return true;
        // The program is active while its window has the desktop's focus
        // and is not minimised. Minimising usually takes the focus too, and
        // restoring gives it back: each change is told once.
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED: {
          const Uint32 flags = SDL_GetWindowFlags(window_);
          bool active = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                        (e.window.event == SDL_WINDOWEVENT_RESTORED && (flags & SDL_WINDOW_INPUT_FOCUS));
          if (flags & SDL_WINDOW_MINIMIZED) active = false;
          if (active == active_) return false;
          active_ = active;
          ev->type = EventType::Activate;
          ev->active = active;
          return true;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          UpdateScaling();
          ev->type = EventType::Expose;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
          ev->type = EventType::Expose;
          return true;
      }
      return false;
  }
  return false;  // the wake event and everything the layer has no use for
}

char32_t SdlBackend::TranslateKey(uint32_t vk, uint32_t scancode, uint16_t mods) {
  return CharFromSdlKey(vk, SDL_Scancode(scancode), mods);
}

void SdlBackend::ShowCursorAtScale() {
  if (!hasCursor_) return;
  SDL_Cursor* c = cursors_.Get(cursorImage_, cursorScale_);
  if (c && c != cursor_) {
    SDL_SetCursor(c);
    cursor_ = c;
  }
}

void SdlBackend::SetCursor(const CursorImage* cursor) {
  if (Gone()) return;
  if (!cursor) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  cursorImage_ = *cursor;
  hasCursor_ = true;
  ShowCursorAtScale();
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlBackend::GetPointer(int* x, int* y) {
  *x = pointerX_;
  *y = pointerY_;
}

// Full screen on the desktop's own mode, never a real mode change: the
// picture is scaled to the desktop. A window manager is asked to make the
// window full screen; with none (SDL's request then does nothing), the window
// is laid over the whole display by hand.
bool SdlBackend::SetFullScreen(bool on) {
  if (Gone() || !EnsureWindow()) return false;
  if (on && windowed_) return false;
  if (on && !SdlWindowManaged(window_)) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) return false;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    coveredByHand_ = true;
  } else if (!on && coveredByHand_) {
    SDL_SetWindowSize(window_, width_, height_);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    coveredByHand_ = false;
  } else {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    if (!on) SDL_SetWindowSize(window_, width_, height_);
  }
  UpdateScaling();
  return true;
}

void SdlBackend::SetIcon(const uint32_t* argb, int width, int height) {
  if (!argb || width <= 0 || height <= 0 || Gone() || !EnsureWindow()) return;
  SDL_Surface* surface = WrapArgb(argb, width, height);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void SdlBackend::SetTitle(const char* title) {
  title_ = title ? title : "";
  if (window_ && !Gone()) SDL_SetWindowTitle(window_, title_.c_str());
}

// SDL asks a window manager to raise and focus the window (a
// _NET_ACTIVE_WINDOW request under X), restoring it first if it is iconified.
void SdlBackend::Raise() {
  if (!window_ || Gone()) return;
  SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

bool SdlBackend::Minimized() {
  if (!window_ || Gone()) return false;
  SDL_PumpEvents();  // what the window manager last said of the window
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

void SdlBackend::Restore() {
  if (window_ && !Gone()) SDL_RestoreWindow(window_);
}

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend(bool windowed) {
  auto backend = std::make_unique<SdlBackend>(windowed);
  if (!backend->Start()) return nullptr;
  return backend;
}

}  // namespace hb::backend
