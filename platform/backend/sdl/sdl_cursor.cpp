/*
 * Makes SDL cursors from cursor pictures and keeps them for reuse. Get looks for an entry made
 * from an equal image at the same scale; failing that, CursorAtScale picks or enlarges the
 * picture, SDL builds the cursor from it, and the result joins made_. That list owns its cursors
 * until ForgetAllBut or the destructor frees them, or Abandon drops them unfreed.
 */
#include "backend/sdl/sdl_cursor.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "backend/sdl/sdl_scaler.h"

namespace hb::backend {

namespace {

// The shapes at 1:1, "#" black, "o" white, anything else clear.
constexpr const char* kArrow[] = {
    "#",
    "##",
    "#o#",
    "#oo#",
    "#ooo#",
    "#oooo#",
    "#ooooo#",
    "#oooooo#",
    "#ooooooo#",
    "#oooooooo#",
    "#ooooo#####",
    "#oo#oo#",
    "#o# #oo#",
    "##  #oo#",
    "#    #oo#",
    "     #oo#",
    "      #oo#",
    "      #oo#",
    "       ##",
};

constexpr const char* kHourglass[] = {
    "#############",
    "#ooooooooooo#",
    "#############",
    " #ooooooooo#",
    " #o#######o#",
    " #oo#####oo#",
    "  #oo###oo#",
    "   #oo#oo#",
    "    #o#o#",
    "     #o#",
    "    #ooo#",
    "   #oo#oo#",
    "  #ooo#ooo#",
    " #oooo#oooo#",
    " #ooo###ooo#",
    " #oo#####oo#",
    " #o#######o#",
    "#############",
    "#ooooooooooo#",
    "#############",
};

// Rows may differ in length: the widest sets the width, and the pixels a shorter row lacks stay at
// 0, fully transparent.
template <size_t N>
CursorImage Draw(const char* const (&rows)[N], int hotX, int hotY) {
  CursorImage image;
  image.width = 0;
  for (const char* row : rows) image.width = std::max(image.width, int(std::char_traits<char>::length(row)));
  image.height = int(N);
  image.hotX = hotX;
  image.hotY = hotY;
  image.argb.assign(size_t(image.width) * N, 0);
  for (size_t y = 0; y < N; ++y)
    for (size_t x = 0; rows[y][x]; ++x) {
      const char c = rows[y][x];
      if (c == '#' || c == 'o')
        image.argb[y * size_t(image.width) + x] = c == '#' ? 0xFF000000u : 0xFFFFFFFFu;
    }
  return image;
}

bool SameImage(const CursorImage& a, const CursorImage& b) {
  return a.system == b.system && a.width == b.width && a.height == b.height && a.hotX == b.hotX &&
         a.hotY == b.hotY && a.argb == b.argb;
}

SDL_SystemCursor SdlShape(CursorImage::System system) {
  switch (system) {
    case CursorImage::System::Wait: return SDL_SYSTEM_CURSOR_WAIT;
    case CursorImage::System::IBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case CursorImage::System::Cross: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case CursorImage::System::Hand: return SDL_SYSTEM_CURSOR_HAND;
    default: return SDL_SYSTEM_CURSOR_ARROW;
  }
}

}  // namespace

// At 1.5 the 13 by 20 hourglass becomes 20 by 30 (19.5 rounds up), and its hot spot 6, 10 moves to
// 9, 15. Scales of 1 or less never shrink a picture.
CursorImage CursorAtScale(const CursorImage& image, double scale) {
  if (scale <= 1.0) return image;
  CursorImage picture;
  switch (image.system) {
    case CursorImage::System::None: picture = image; break;
    case CursorImage::System::Arrow: picture = Draw(kArrow, 0, 0); break;
    case CursorImage::System::Wait: picture = Draw(kHourglass, 6, 10); break;
    default: return image;
  }
  // The scaler is given only a pointer and a size, so a picture with too few pixels goes back
  // unscaled, for Get to refuse.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.argb.size() < size_t(picture.width) * size_t(picture.height))
    return image;
  CursorImage scaled;
  scaled.width = std::max(1, int(std::lround(picture.width * scale)));
  scaled.height = std::max(1, int(std::lround(picture.height * scale)));
  // The hot pixel's middle stays under the same point of the shape.
  scaled.hotX = std::clamp(int((picture.hotX + 0.5) * scale), 0, scaled.width - 1);
  scaled.hotY = std::clamp(int((picture.hotY + 0.5) * scale), 0, scaled.height - 1);
  scaled.argb = ScalePicture(picture.argb.data(), picture.width, picture.height, scaled.width, scaled.height);
  return scaled;
}

SdlCursors::~SdlCursors() { ForgetAllBut(nullptr); }

// Entries are keyed by the image as asked for, not as scaled, so a hit costs no scaling. The list
// keeps ownership of the cursor returned.
SDL_Cursor* SdlCursors::Get(const CursorImage& image, double scale) {
  for (const Made& m : made_)
    if (m.scale == scale && SameImage(m.image, image)) return m.cursor;
  const CursorImage shown = CursorAtScale(image, scale);
  SDL_Cursor* cursor = nullptr;
  if (shown.system != CursorImage::System::None) {
    cursor = SDL_CreateSystemCursor(SdlShape(shown.system));
  } else {
    if (shown.width <= 0 || shown.height <= 0 || shown.argb.size() < size_t(shown.width) * size_t(shown.height))
      return nullptr;
    // The surface borrows the pixels of shown rather than copying them, so shown must outlive it;
    // the cursor has its own copy, and the surface can go at once.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(shown.argb.data()), shown.width, shown.height,
                                           32, shown.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    cursor = SDL_CreateColorCursor(surface, shown.hotX, shown.hotY);
    SDL_FreeSurface(surface);
  }
  // A failure is not remembered, so the next call tries again.
  if (cursor) made_.push_back({image, scale, cursor});
  return cursor;
}

// Null frees them all, since Get never stores a null cursor.
void SdlCursors::ForgetAllBut(SDL_Cursor* keep) {
  std::vector<Made> kept;
  for (Made& m : made_) {
    if (m.cursor == keep)
      kept.push_back(std::move(m));
    else
      SDL_FreeCursor(m.cursor);
  }
  made_ = std::move(kept);
}

}  // namespace hb::backend
