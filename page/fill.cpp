#include "page/fill.h"

#include "page/animation.h"
#include "page/buffers.h"
#include "page/page_changes.h"
#include "page/page_image.h"
#include "page/palette.h"
#include "page/point_queue.h"
#include "page/random.h"
#include "page/sounds.h"

namespace {

constexpr int POINTS_PER_REFRESH = 2501;

void RefreshFill() {
  WaitNextTick();
  StartLoopSoundWhenDue();
  ShowPage();
}

}  // namespace

int FillArea(BYTE* pixels, int w, int h, int x, int y, BYTE color, const FILLPACE& pace) {
  PointQueue queue(x, y);
  if (queue.Empty()) return 0;
  // A neighbour is queued and colored in one go, so that it cannot be queued twice.
  auto reach = [&](int nx, int ny) {
    BYTE& v = pixels[size_t(h - 1 - ny) * size_t(w) + size_t(nx)];
    if (v == PAL_LINE || v == color) return true;
    if (!queue.Push(nx, ny)) return false;
    v = color;
    MarkPageChanged(nx, ny);
    return true;
  };
  PointsAhead ahead(queue);
  auto prepare = [&](int ax, int ay) {
    if (ay > 0) __builtin_prefetch(&pixels[size_t(h - ay) * size_t(w) + size_t(ax)]);
    if (ay + 1 < h) __builtin_prefetch(&pixels[size_t(h - 2 - ay) * size_t(w) + size_t(ax)]);
  };
  int counter = 0;
  while (!queue.Empty()) {
    ahead.Reach(prepare);
    const int px = queue.Head()->x, py = queue.Head()->y;
    const bool kept = (py <= 0 || reach(px, py - 1)) && (py + 1 >= h || reach(px, py + 1)) &&
                      (px <= 0 || reach(px - 1, py)) && (px + 1 >= w || reach(px + 1, py));
    if (!kept) return 0;  // the queue frees what it still holds
    queue.Pop();
    ahead.Taken();
    if (++counter >= POINTS_PER_REFRESH) {
      counter = 0;
      if (pace.Refresh) pace.Refresh();
    }
    if (pace.AfterPoint) pace.AfterPoint();
  }
  return 1;
}

void FloodFill(int x, int y, BYTE color) {
  // The start sounds come in a random order, none again before all have played.
  PlaySoundOnce(RandomNoRepeat(SOUND_FILL_FIRST, SOUND_FILL_LAST));
  StartAnimation(SOUND_FILL_LOOP);
  FillArea(lpDib, PAGE_WIDTH, PAGE_HEIGHT, x, y, color, FILLPACE{RefreshFill, PumpOneMessage});
  EndAnimation();
}
