// The pointer's shapes at the picture's scale. SDL shows a cursor at the
// size it was made, whatever the renderer scales, so each shape is made again
// for the scale in force: the program's pictures enlarged with their hot
// spots, and at scales above 1:1 the arrow and the wait cursor drawn by us
// too, since the desktop's own come in its size, not the picture's.
#pragma once

#include <vector>

#include "hb_backend.h"

struct SDL_Cursor;

namespace hb::backend {

// A cursor picture as it is shown at `scale` (display pixels per screen
// pixel): its size and hot spot scaled. A system cursor comes back as a
// picture when the scale is above 1 and we draw that shape, else unchanged.
CursorImage CursorAtScale(const CursorImage& image, double scale);

class SdlCursors {
 public:
  SdlCursors() = default;
  SdlCursors(const SdlCursors&) = delete;
  SdlCursors& operator=(const SdlCursors&) = delete;
  ~SdlCursors();

  // The SDL cursor for `image` at `scale`, made on first use; null when SDL
  // cannot make it.
  SDL_Cursor* Get(const CursorImage& image, double scale);
  // Frees every cursor made but `keep` (the one on screen), as when the
  // scale has changed and the others will be made again.
  void ForgetAllBut(SDL_Cursor* keep);
  // Leaves every cursor to the process's end: the display has gone.
  void Abandon() { made_.clear(); }

 private:
  struct Made {
    CursorImage image;
    double scale;
    SDL_Cursor* cursor;
  };
  std::vector<Made> made_;
};

}  // namespace hb::backend
