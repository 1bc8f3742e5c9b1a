// Taking back fills and clears, most recent first, page by page.
//
// A step keeps only what the operation changed: the changed pixels' places
// and their old indexes, as runs along the rows or, where that would cost
// more, as a bitmask of the changed box with one old index (a fill's area) or
// one a pixel (a clear of a page colored in many small pieces). The cheaper
// form is chosen per step, so a step never costs more than its box's mask plus
// one byte a changed pixel, whatever the page looks like. The page's
// "colored since the last clear" flag before the step is kept with it.
//
// The steps live for the run only, one stack a page (keyed by the page's
// place in the circle), so that they survive a page turn and back. Each step
// knows the page it leaves behind: a page that is no longer that page (it came
// back from its file other than it was left) has its stack dropped rather than
// taken back onto the wrong pixels.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

class UndoStore {
 public:
  // Steps kept a page; the oldest goes when one more is recorded.
  static constexpr int STEPS_KEPT = 32;

  // A store for pages of w x h one-byte pixels, stored bottom row first.
  UndoStore(int w, int h);

  // Before an operation changes page `page`: a copy of its pixels and its
  // flag, which End compares with what the operation left.
  void Begin(int page, const BYTE* pixels, WORD flag);
  // After it: what changed becomes the page's newest step. False, recording
  // nothing, when no pixel changed or Begin was not called.
  bool End(const BYTE* pixels);

  // Takes back the newest step of `page`: its pixels as they were before it,
  // `flag` as it was, and `changed` the box of pixels it rewrote (page
  // coordinates, top row 0, right and bottom exclusive). False, touching
  // nothing, when there is nothing to take back.
  bool Undo(int page, BYTE* pixels, WORD* flag, RECT* changed);

  bool CanUndo(int page) const;
  int Steps(int page) const;
  // What the page's steps hold in memory, by the store's own accounting: the
  // step records and the blocks their runs, masks and indexes take.
  size_t Bytes(int page) const;

 private:
  struct Run {
    uint16_t row, x, count;
    BYTE old;
  };
  enum class Form : uint8_t { RUNS, MASK_ONE, MASK_EACH };
  struct Step {
    uint64_t after;  // the page the step left behind
    WORD flag;
    Form form;
    // the changed box in buffer rows (bottom row first), right and top exclusive
    uint16_t left, bottom, right, top;
    std::vector<Run> runs;
    std::vector<BYTE> mask;    // the box's bits, row by row, lowest bit first
    std::vector<BYTE> values;  // MASK_ONE: the one old index; MASK_EACH: one per set bit
  };

  uint64_t Hash(const BYTE* pixels) const;
  void Restore(const Step& step, BYTE* pixels) const;

  int w_, h_;
  std::vector<BYTE> before_;
  int page_ = -1;  // the page Begin was called for, -1 when none
  WORD flag_ = 0;
  std::map<int, std::deque<Step>> stacks_;
};

// The program's store, for pages of the page image's shape.
extern UndoStore PageUndo;
