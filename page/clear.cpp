#include "page/clear.h"

#include <cstring>

#include "page/animation.h"
#include "page/buffers.h"
#include "page/page_changes.h"
#include "page/page_image.h"
#include "page/palette.h"
#include "page/point_queue.h"
#include "page/sounds.h"

namespace {

constexpr BYTE MARK_NOT_REACHED = 1;
constexpr BYTE MARK_REACHED = 225;
// How far down and right (in x + y) a frame carries the diamond's edge.
constexpr int RINGS_PER_FRAME = 6;

void ClearFrame() {
  WaitNextTick();
  StartLoopSoundWhenDue();
  ShowPage();
  PumpOneMessage();
}

}  // namespace

int ClearArea(BYTE* pixels, BYTE* marks, int w, int h, void (*frame)()) {
  const int sx = w / 2, sy = h / 2;
  if (w <= 0 || h <= 0 || sx >= w || sy >= h) return 0;
  std::memset(marks, MARK_NOT_REACHED, size_t(w) * size_t(h));
  PointQueue queue(sx, sy);
  int cx = sx, cy = sy, rx = sx, ry = sy;
  int frames = 0;
  auto reach = [&](int nx, int ny) {
    const size_t at = size_t(h - 1 - ny) * size_t(w) + size_t(nx);
    if (marks[at] == MARK_REACHED) return true;
    if (!queue.Push(nx, ny)) return false;
    marks[at] = MARK_REACHED;
    if (pixels[at] != PAL_LINE) pixels[at] = PAL_UNCOLORED;
    // Shown as reached even where nothing changed, so that the diamond's
    // frames pace the screen as they pace the sounds.
    MarkPageChanged(nx, ny);
    return true;
  };
  PointsAhead ahead(queue);
  auto prepare = [&](int ax, int ay) {
    for (int ny : {ay - 1, ay + 1}) {
      if (ny < 0 || ny >= h) continue;
      const size_t at = size_t(h - 1 - ny) * size_t(w) + size_t(ax);
      __builtin_prefetch(&marks[at]);
      __builtin_prefetch(&pixels[at]);
    }
  };
  bool kept = true;
  while (kept && !queue.Empty()) {
    while (!queue.Empty() && cx + cy < rx + ry + RINGS_PER_FRAME) {
      ahead.Reach(prepare);
      cx = queue.Head()->x;
      cy = queue.Head()->y;
      kept = (cy <= 0 || reach(cx, cy - 1)) && (cy + 1 >= h || reach(cx, cy + 1)) &&
             (cx <= 0 || reach(cx - 1, cy)) && (cx + 1 >= w || reach(cx + 1, cy));
      if (!kept) break;  // out of memory: what was reached stays cleared
      queue.Pop();
      ahead.Taken();
    }
    rx = cx;
    ry = cy;
    ++frames;
    if (frame) frame();
  }
  return frames;
}

void ClearPage() {
  PlaySoundOnce(SOUND_CLEAR_START);
  StartAnimation(SOUND_CLEAR_LOOP);
  ClearArea(lpDib, lpDibClear, PAGE_WIDTH, PAGE_HEIGHT, ClearFrame);
  EndAnimation();
}
