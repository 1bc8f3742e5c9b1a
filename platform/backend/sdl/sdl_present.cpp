#include "backend/sdl/sdl_present.h"

#include <SDL.h>

namespace hb::backend {

namespace {

// Both layouts keep red, green and blue where the screen's 0x00RRGGBB does;
// the top byte is not shown.
bool XrgbLayout(Uint32 format) { return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888; }

class SurfacePresenter final : public SdlPresenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

  void OutputSize(int* width, int* height) override {
    if (SDL_Surface* s = SDL_GetWindowSurface(window_)) {
      *width = s->w;
      *height = s->h;
    } else {
      SDL_GetWindowSizeInPixels(window_, width, height);
    }
  }

  void Present(const Surface& screen, const std::vector<ScreenArea>& changed,
               const ScreenScaler& scaler) override {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s || !XrgbLayout(s->format->format) || s->w != scaler.OutputWidth() || s->h != scaler.OutputHeight())
      return;
    const PixelRect p = scaler.Picture();
    const bool fresh = s != surface_ || s->pixels != pixels_ || s->w != width_ || s->h != height_ ||
                       p != picture_;
    const bool full = changed.empty() || fresh;
    // The letterbox is written once into a framebuffer: nothing else ever
    // draws there, so a present of all again only sends it again.
    if (fresh) barsDrawn_ = false;
    surface_ = s;
    pixels_ = s->pixels;
    width_ = s->w;
    height_ = s->h;
    picture_ = p;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
    auto* pixels = static_cast<uint32_t*>(s->pixels);
    const int pitch = s->pitch / 4;
    auto render = [&](PixelRect r) {
      scaler.Render(screen.pixels.data(), screen.width, r, pixels + size_t(r.y) * size_t(pitch) + size_t(r.x),
                    pitch);
    };
    rects_.clear();
    if (full) {
      // The letterbox, then the picture: each pixel written once.
      const SDL_Rect bars[] = {{0, 0, s->w, p.y},
                               {0, p.y + p.h, s->w, s->h - p.y - p.h},
                               {0, p.y, p.x, p.h},
                               {p.x + p.w, p.y, s->w - p.x - p.w, p.h}};
      if (!barsDrawn_)
        for (const SDL_Rect& bar : bars)
          if (bar.w > 0 && bar.h > 0) SDL_FillRect(s, &bar, SDL_MapRGB(s->format, 0, 0, 0));
      barsDrawn_ = true;
      render(p);
    } else {
      // All of the parts in one go, so that a frame of many small ones is
      // shared with the scaler's helpers as one large one would be.
      areas_.clear();
      for (const ScreenArea& a : changed) {
        const PixelRect r = scaler.OutputOf(RectOf(a));
        if (r.Empty()) continue;
        areas_.push_back({r, pixels + size_t(r.y) * size_t(pitch) + size_t(r.x)});
        rects_.push_back({r.x, r.y, r.w, r.h});
      }
      scaler.RenderAll(screen.pixels.data(), screen.width, areas_, pitch);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (full)
      SDL_UpdateWindowSurface(window_);
    else if (!rects_.empty())
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
  }

 private:
  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // the framebuffer last drawn into; a new one holds nothing yet
  void* pixels_ = nullptr;          // and its memory
  bool barsDrawn_ = false;          // its letterbox is black
  int width_ = 0, height_ = 0;
  PixelRect picture_;
  std::vector<SDL_Rect> rects_;
  std::vector<ScreenScaler::Area> areas_;
};

class RendererPresenter final : public SdlPresenter {
 public:
  explicit RendererPresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~RendererPresenter() override {
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
  }

  void OutputSize(int* width, int* height) override { SDL_GetRendererOutputSize(renderer_, width, height); }

  void Present(const Surface& screen, const std::vector<ScreenArea>& changed,
               const ScreenScaler& scaler) override {
    const PixelRect p = scaler.Picture();
    bool full = changed.empty() || p != picture_;
    if (!texture_ || textureWidth_ != p.w || textureHeight_ != p.h) {
      if (texture_) SDL_DestroyTexture(texture_);
      // XRGB: the screen's own layout, its zero top byte never taken for
      // transparency.
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, p.w, p.h);
      if (!texture_) return;
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
      textureWidth_ = p.w;
      textureHeight_ = p.h;
      full = true;
    }
    picture_ = p;
    auto upload = [&](PixelRect r) {
      const SDL_Rect part{r.x - p.x, r.y - p.y, r.w, r.h};
      void* pixels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(texture_, &part, &pixels, &pitch) != 0) return;
      scaler.Render(screen.pixels.data(), screen.width, r, static_cast<uint32_t*>(pixels), pitch / 4);
      SDL_UnlockTexture(texture_);
    };
    if (full) {
      upload(p);
    } else {
      for (const ScreenArea& a : changed)
        if (const PixelRect r = scaler.OutputOf(RectOf(a)); !r.Empty()) upload(r);
    }
    // The back buffer holds nothing after a swap: the whole window is drawn.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect where{p.x, p.y, p.w, p.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &where);
    SDL_RenderPresent(renderer_);
  }

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  PixelRect picture_;
};

}  // namespace

std::unique_ptr<SdlPresenter> CreateSurfacePresenter(SDL_Window* window) {
  if (!XrgbLayout(SDL_GetWindowPixelFormat(window))) return nullptr;
  return std::make_unique<SurfacePresenter>(window);
}

std::unique_ptr<SdlPresenter> CreateRendererPresenter(SDL_Window* window) {
  // No vsync: the program paces its own animations by the tick count, and a
  // present must not hold it up for a display refresh.
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) return nullptr;
  return std::make_unique<RendererPresenter>(renderer);
}

}  // namespace hb::backend
