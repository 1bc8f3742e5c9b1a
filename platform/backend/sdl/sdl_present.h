// Getting the scaled screen onto an SDL window, in one of two ways:
// - the window's own framebuffer (SDL's software path, through the X
//   server's shared memory): the changed parts are scaled into it and only
//   they are sent to the display;
// - an SDL renderer (OpenGL, or whatever SDL_RENDER_DRIVER names): the
//   changed parts are scaled into a texture of the picture's displayed size,
//   which is then drawn into the window.
#pragma once

#include <memory>
#include <vector>

#include "hb_backend.h"
#include "backend/sdl/sdl_scaler.h"

struct SDL_Window;

namespace hb::backend {

class SdlPresenter {
 public:
  virtual ~SdlPresenter() = default;
  // The window's size in display pixels, which the scaler fills.
  virtual void OutputSize(int* width, int* height) = 0;
  // Shows `changed` of the screen (all of it when empty or when `scaler`
  // has been configured anew since the last present).
  virtual void Present(const Surface& screen, const std::vector<ScreenArea>& changed,
                       const ScreenScaler& scaler) = 0;
};

// The framebuffer presenter, or null when the window's pixels are not 32-bit
// xRGB (the scaler writes no other layout).
std::unique_ptr<SdlPresenter> CreateSurfacePresenter(SDL_Window* window);
// A renderer presenter on the renderer SDL picks (SDL_RENDER_DRIVER, else its
// first), or null when none can be made.
std::unique_ptr<SdlPresenter> CreateRendererPresenter(SDL_Window* window);

}  // namespace hb::backend
