/*
 * Records each change to a page as a step that can be taken back. Begin copies the page, the
 * caller changes it, and End compares the two and pushes the difference onto that page's stack.
 * Undo writes the newest step's old values back into the pixels. Each step carries a hash of the
 * page it left behind; Begin and Undo check the newest one against the pixels they are given and
 * drop the whole stack when it differs.
 */
#include "page/undo.h"

#include <algorithm>
#include <cstring>

#include "page/page_image.h"

UndoStore PageUndo(PAGE_WIDTH, PAGE_HEIGHT);

UndoStore::UndoStore(int w, int h) : w_(w), h_(h), before_(size_t(w) * size_t(h)) {}

uint64_t UndoStore::Hash(const BYTE* pixels) const {
  // FNV-1a over eight bytes at a time: a changed page is told from the one a
  // step left behind, and hashing a page costs a fraction of a millisecond.
  const size_t bytes = before_.size();
  uint64_t hash = 0xCBF29CE484222325ull;
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t word;
    std::memcpy(&word, pixels + i, 8);
    hash = (hash ^ word) * 0x100000001B3ull;
  }
  for (; i < bytes; ++i) hash = (hash ^ pixels[i]) * 0x100000001B3ull;
  return hash;
}

void UndoStore::Begin(int page, const BYTE* pixels, WORD flag) {
  std::memcpy(before_.data(), pixels, before_.size());
  page_ = page;
  flag_ = flag;
  auto it = stacks_.find(page);
  // Older steps describe a page that no longer exists, so a new step must not be stacked on them.
  if (it != stacks_.end() && !it->second.empty() && it->second.back().after != Hash(pixels))
    stacks_.erase(it);
}

bool UndoStore::End(const BYTE* pixels) {
  if (page_ < 0) return false;
  const int page = page_;
  // Each Begin serves one End: a second End without a new Begin returns false.
  page_ = -1;

  // What changed, and what each form would cost.
  size_t changed = 0, runs = 0;
  int left = w_, right = 0, bottom = h_, top = 0;
  bool oneOld = true;
  BYTE firstOld = 0;
  const BYTE* old = before_.data();
  for (int row = 0; row < h_; ++row) {
    const size_t base = size_t(row) * size_t(w_);
    bool inRun = false;
    BYTE runOld = 0;
    for (int x = 0; x < w_; ++x) {
      const size_t at = base + size_t(x);
      if (old[at] == pixels[at]) {
        inRun = false;
        continue;
      }
      if (changed == 0) firstOld = old[at];
      oneOld = oneOld && old[at] == firstOld;
      ++changed;
      // A run holds one old value, so it ends at an unchanged pixel, at the row's end or where the
      // old value changes: old indexes 5 5 7, all changed, make two runs.
      if (!inRun || old[at] != runOld) ++runs;
      inRun = true;
      runOld = old[at];
      left = std::min(left, x), right = std::max(right, x + 1);
      bottom = std::min(bottom, row), top = std::max(top, row + 1);
    }
  }
  if (changed == 0) return false;

  Step step{};
  step.after = Hash(pixels);
  step.flag = flag_;
  step.left = uint16_t(left), step.right = uint16_t(right);
  step.bottom = uint16_t(bottom), step.top = uint16_t(top);
  const int boxW = right - left, boxH = top - bottom;
  const size_t maskBytes = (size_t(boxW) * size_t(boxH) + 7) / 8;
  const size_t maskCost = maskBytes + (oneOld ? 1 : changed);
  // In a 10 x 10 box with one old value the mask costs 13 + 1 = 14 bytes. At 8 bytes a run, one
  // run is cheaper and two (16) are not; a tie goes to runs.
  if (runs * sizeof(Run) <= maskCost) {
    step.form = Form::RUNS;
    step.runs.reserve(runs);
    for (int row = bottom; row < top; ++row) {
      const size_t base = size_t(row) * size_t(w_);
      for (int x = left; x < right;) {
        const size_t at = base + size_t(x);
        if (old[at] == pixels[at]) {
          ++x;
          continue;
        }
        int end = x + 1;
        while (end < right && old[base + size_t(end)] != pixels[base + size_t(end)] &&
               old[base + size_t(end)] == old[at])
          ++end;
        step.runs.push_back(Run{uint16_t(row), uint16_t(x), uint16_t(end - x), old[at]});
        x = end;
      }
    }
  } else {
    step.form = oneOld ? Form::MASK_ONE : Form::MASK_EACH;
    step.mask.assign(maskBytes, 0);
    step.values.reserve(oneOld ? 1 : changed);
    if (oneOld) step.values.push_back(firstOld);
    // The bit number counts every pixel of the box, changed or not, without padding between rows.
    // Restore has to walk the box in the same order.
    size_t bit = 0;
    for (int row = bottom; row < top; ++row) {
      const size_t base = size_t(row) * size_t(w_);
      for (int x = left; x < right; ++x, ++bit) {
        const size_t at = base + size_t(x);
        if (old[at] == pixels[at]) continue;
        step.mask[bit / 8] |= BYTE(1u << (bit % 8));
        if (!oneOld) step.values.push_back(old[at]);
      }
    }
  }

  std::deque<Step>& stack = stacks_[page];
  stack.push_back(std::move(step));
  // Dropping the oldest step leaves the newer ones usable, since undoing starts from the back.
  if (stack.size() > size_t(STEPS_KEPT)) stack.pop_front();
  return true;
}

void UndoStore::Restore(const Step& step, BYTE* pixels) const {
  if (step.form == Form::RUNS) {
    for (const Run& run : step.runs)
      std::memset(pixels + size_t(run.row) * size_t(w_) + run.x, run.old, run.count);
    return;
  }
  // The value index moves only on a set bit, because unchanged pixels have no entry in values.
  size_t bit = 0, value = 0;
  for (int row = step.bottom; row < step.top; ++row) {
    BYTE* line = pixels + size_t(row) * size_t(w_);
    for (int x = step.left; x < step.right; ++x, ++bit) {
      if (!(step.mask[bit / 8] & (1u << (bit % 8)))) continue;
      line[x] = step.form == Form::MASK_ONE ? step.values[0] : step.values[value++];
    }
  }
}

bool UndoStore::Undo(int page, BYTE* pixels, WORD* flag, RECT* changed) {
  auto it = stacks_.find(page);
  if (it == stacks_.end() || it->second.empty()) return false;
  // Undoing a step brings back the page the step before it left, so the hashes match all the way
  // down the stack unless something else changed the pixels.
  if (it->second.back().after != Hash(pixels)) {
    stacks_.erase(it);
    return false;
  }
  const Step& step = it->second.back();
  // Steps count rows from the bottom, the reported box from the top: with a height of 460, buffer
  // rows 10 to 19 (bottom 10, top 20) become 440 to 450.
  Restore(step, pixels);
  *flag = step.flag;
  *changed = RECT{step.left, h_ - step.top, step.right, h_ - step.bottom};
  // The pop comes last because step refers to the element it destroys.
  it->second.pop_back();
  return true;
}

bool UndoStore::CanUndo(int page) const { return Steps(page) > 0; }

int UndoStore::Steps(int page) const {
  auto it = stacks_.find(page);
  return it == stacks_.end() ? 0 : int(it->second.size());
}

size_t UndoStore::Bytes(int page) const {
  auto it = stacks_.find(page);
  if (it == stacks_.end()) return 0;
  size_t bytes = 0;
  for (const Step& step : it->second)
    bytes += sizeof(Step) + step.runs.capacity() * sizeof(Run) + step.mask.capacity() +
             step.values.capacity();
  return bytes;
}
