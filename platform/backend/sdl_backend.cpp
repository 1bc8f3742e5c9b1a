// The SDL2 backend: one window showing the composed screen through a texture,
// SDL's events translated into the layer's input events.
#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "backend/backend.h"
#include "backend/sdl_audio.h"
#include "backend/sdl_beep.h"
#include "backend/sdl_display.h"
#include "backend/sdl_keys.h"

namespace hb::backend {

namespace {

constexpr int kDefaultWidth = 800, kDefaultHeight = 600;

// SDL falls back to drivers that show nothing when there is no display; they
// count as a display only when asked for by name (SDL_VIDEODRIVER).
bool ShowsNothing(const char* driver) {
  if (std::getenv("SDL_VIDEODRIVER")) return false;
  return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

bool WindowedByRequest() {
  const char* v = std::getenv("HUEBERRY_WINDOWED");
  return v && std::strcmp(v, "1") == 0;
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

class SdlBackend final : public Backend {
 public:
  SdlBackend() = default;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;
  ~SdlBackend() override;

  // SDL_Init and the (hidden) window; false when there is no display.
  bool Start();

  bool Open(int width, int height, const char* title) override;
  void Close() override;
  void Present(const gdi::Surface& screen, const std::vector<ScreenArea>& changed) override;
  bool PollEvent(InputEvent* ev) override;
  void WaitForEvent(int timeoutMs) override;
  void Wake() override;
  char32_t TranslateKey(uint32_t vk, uint32_t scancode, uint16_t mods) override;
  void SetCursor(const CursorImage* cursor) override;
  void GetPointer(int* x, int* y) override;
  bool SetFullScreen(bool on) override;
  void SetIcon(const uint32_t* argb, int width, int height) override;
  void Raise() override;
  // The beeper starts SDL's audio too: not while the effects' device is still opening.
  void Beep() override {
    audio_.Output();
    beeper_.Beep();
  }
  AudioOutput* Audio() override { return audio_.Output(); }

 private:
  struct PictureCursor {
    CursorImage image;
    SDL_Cursor* cursor;
  };

  bool CreateWindow(int width, int height);
  void UpdateScaling();
  bool Translate(const SDL_Event& e, InputEvent* ev);
  void SetPointer(int x, int y, InputEvent* ev);
  SDL_Cursor* SystemCursor(CursorImage::System system);
  SDL_Cursor* Picture(const CursorImage& image);

  bool started_ = false;
  Uint32 wakeEvent_ = 0;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = kDefaultWidth, height_ = kDefaultHeight;
  int textureWidth_ = 0, textureHeight_ = 0;
  bool shown_ = false;
  // The X server's socket. When the display goes away, Xlib ends the process
  // from inside SDL; tearing the window down then would wait for ever on the
  // dead connection, so it is left to the process's end.
  int displayFd_ = -1;
  bool DisplayLost() const;
  int pointerX_ = 0, pointerY_ = 0;
  std::array<SDL_Cursor*, 6> systemCursors_{};
  std::vector<PictureCursor> pictures_;  // the program's few cursors, made once each
  SDL_Cursor* cursor_ = nullptr;
  SdlBeeper beeper_;
  SdlAudio audio_;
};

SdlBackend::~SdlBackend() {
  Close();
  if (DisplayLost()) return;
  for (SDL_Cursor* c : systemCursors_)
    if (c) SDL_FreeCursor(c);
  for (PictureCursor& p : pictures_) SDL_FreeCursor(p.cursor);
  audio_.Close();
  if (started_) SDL_Quit();
}

bool SdlBackend::Start() {
  // The layer turns SIGTERM and SIGINT into a close request itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Closing the window is a close request the program may answer, not an end.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The picture is small and presented only when it changes, so the software
  // renderer keeps up with the display, without the tens of megabytes that a
  // GL driver maps (a software GL, as under Xvfb, maps over sixty). Set at the
  // lowest priority: SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in
  // the environment still choose otherwise.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  started_ = true;
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) return false;
  wakeEvent_ = SDL_RegisterEvents(1);
  audio_.OpenInBackground();
  return wakeEvent_ != Uint32(-1) && CreateWindow(kDefaultWidth, kDefaultHeight);
}

bool SdlBackend::CreateWindow(int width, int height) {
  window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window_) return false;
  // No vsync: the program paces its own animations by the tick count, and a
  // present must not hold it up for a display refresh.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  shown_ = false;
  displayFd_ = SdlDisplaySocket(window_);
  return true;
}

bool SdlBackend::DisplayLost() const {
  if (displayFd_ < 0) return false;
  pollfd p{displayFd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0;
}

bool SdlBackend::Open(int width, int height, const char* title) {
  if (!window_ && !CreateWindow(width, height)) return false;
  width_ = width;
  height_ = height;
  SDL_SetWindowTitle(window_, title ? title : "");
  SDL_SetWindowSize(window_, width, height);
  SDL_SetWindowMinimumSize(window_, 1, 1);
  UpdateScaling();
  return true;
}

void SdlBackend::Close() {
  if (DisplayLost()) {
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    return;
  }
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  textureWidth_ = textureHeight_ = 0;
}

// The picture keeps its aspect, letterboxed in black; it is scaled by a whole
// factor when the output is at least its size (crisp pixels) and shrunk
// to fit when the output is smaller.
void SdlBackend::UpdateScaling() {
  if (!renderer_) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_RenderSetLogicalSize(renderer_, width_, height_);
  SDL_RenderSetIntegerScale(renderer_, w >= width_ && h >= height_ ? SDL_TRUE : SDL_FALSE);
}

void SdlBackend::Present(const gdi::Surface& screen, const std::vector<ScreenArea>& changed) {
  if (!renderer_ || screen.width <= 0 || screen.height <= 0) return;
  if (!texture_ || textureWidth_ != screen.width || textureHeight_ != screen.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    // XRGB: the same memory layout as ARGB8888 with the top byte ignored, so
    // the surface's zero "alpha" never makes the picture transparent.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 screen.width, screen.height);
    if (!texture_) return;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    textureWidth_ = screen.width;
    textureHeight_ = screen.height;
  }
  SDL_UpdateTexture(texture_, nullptr, screen.pixels.data(), screen.width * 4);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  if (!shown_) {
    shown_ = true;
    SDL_ShowWindow(window_);
    UpdateScaling();
  }
}

bool SdlBackend::PollEvent(InputEvent* ev) {
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (Translate(e, ev)) return true;
  return false;
}

void SdlBackend::WaitForEvent(int timeoutMs) {
  if (timeoutMs < 0)
    SDL_WaitEvent(nullptr);
  else
    SDL_WaitEventTimeout(nullptr, timeoutMs);
}

void SdlBackend::Wake() {
  SDL_Event e{};
  e.type = wakeEvent_;
  SDL_PushEvent(&e);
}

// Coordinates arrive in the logical (screen) size already, but the letterbox
// around the picture gives positions outside it.
void SdlBackend::SetPointer(int x, int y, InputEvent* ev) {
  pointerX_ = std::clamp(x, 0, width_ - 1);
  pointerY_ = std::clamp(y, 0, height_ - 1);
  ev->x = pointerX_;
  ev->y = pointerY_;
}

bool SdlBackend::Translate(const SDL_Event& e, InputEvent* ev) {
  *ev = InputEvent{};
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
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          ev->type = EventType::Activate;
          ev->active = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          return true;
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

SDL_Cursor* SdlBackend::SystemCursor(CursorImage::System system) {
  static constexpr SDL_SystemCursor kShapes[] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_ARROW,
                                                 SDL_SYSTEM_CURSOR_WAIT,  SDL_SYSTEM_CURSOR_IBEAM,
                                                 SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_HAND};
  const size_t i = size_t(system);
  if (!systemCursors_[i]) systemCursors_[i] = SDL_CreateSystemCursor(kShapes[i]);
  return systemCursors_[i];
}

SDL_Cursor* SdlBackend::Picture(const CursorImage& image) {
  for (const PictureCursor& p : pictures_)
    if (p.image.width == image.width && p.image.height == image.height && p.image.hotX == image.hotX &&
        p.image.hotY == image.hotY && p.image.argb == image.argb)
      return p.cursor;
  if (image.width <= 0 || image.height <= 0 || image.argb.size() < size_t(image.width) * size_t(image.height))
    return nullptr;
  SDL_Surface* surface = WrapArgb(image.argb.data(), image.width, image.height);
  if (!surface) return nullptr;
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
  SDL_FreeSurface(surface);
  if (cursor) pictures_.push_back({image, cursor});
  return cursor;
}

void SdlBackend::SetCursor(const CursorImage* cursor) {
  if (!cursor) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_Cursor* c = cursor->system == CursorImage::System::None ? Picture(*cursor) : SystemCursor(cursor->system);
  if (c && c != cursor_) {
    SDL_SetCursor(c);
    cursor_ = c;
  }
  SDL_ShowCursor(SDL_ENABLE);
}

void SdlBackend::GetPointer(int* x, int* y) {
  *x = pointerX_;
  *y = pointerY_;
}

// Full screen on the desktop's own mode, never a real mode change: the
// picture is scaled to the desktop as UpdateScaling says.
bool SdlBackend::SetFullScreen(bool on) {
  if (!window_) return false;
  if (on && WindowedByRequest()) return false;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
  if (!on) SDL_SetWindowSize(window_, width_, height_);
  UpdateScaling();
  return true;
}

void SdlBackend::SetIcon(const uint32_t* argb, int width, int height) {
  if (!window_ || !argb || width <= 0 || height <= 0) return;
  SDL_Surface* surface = WrapArgb(argb, width, height);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
}

void SdlBackend::Raise() {
  if (!window_) return;
  SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() {
  auto backend = std::make_unique<SdlBackend>();
  if (!backend->Start()) return nullptr;
  return backend;
}

}  // namespace hb::backend
