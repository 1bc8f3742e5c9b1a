// Getting the scaled screen onto an SDL window, in one of three ways:
// - on X, an image in memory shared with the X server, of the window's
//   size: a thread of its own scales the changed parts into it and sends
//   them, and the present waits neither for that nor for the server's copy;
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

// A screen area as the scaler takes it.
inline PixelRect RectOf(const ScreenArea& a) { return {a.left, a.top, a.right - a.left, a.bottom - a.top}; }

class SdlPresenter {
 public:
  virtual ~SdlPresenter() = default;
  // The window's size in display pixels, which the scaler fills.
  virtual void OutputSize(int* width, int* height) = 0;
  // Shows `changed` of the screen (all of it when empty or when `scaler`
  // has been configured anew since the last present).
  virtual void Present(const Surface& screen, const std::vector<ScreenArea>& changed,
                       const ScreenScaler& scaler) = 0;
  // It can show nothing any more (no image could be made for the window's
  // new size): another presenter takes over.
  virtual bool Broken() const { return false; }
};

// The shared-memory presenter, or null off X, on a server elsewhere or one
// without shared memory, or where the window's pixels are not 32-bit xRGB.
std::unique_ptr<SdlPresenter> CreateSharedMemoryPresenter(SDL_Window* window);
// The framebuffer presenter, or null when the window's pixels are not 32-bit
// xRGB (the scaler writes no other layout).
std::unique_ptr<SdlPresenter> CreateSurfacePresenter(SDL_Window* window);
// A renderer presenter on the renderer SDL picks (SDL_RENDER_DRIVER, else its
// first), or null when none can be made.
std::unique_ptr<SdlPresenter> CreateRendererPresenter(SDL_Window* window);

}  // namespace hb::backend
