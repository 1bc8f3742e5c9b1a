// The first-in first-out list of page points that the fill and the clear
// animation spread through: one heap node per point, taken in the order given.
#pragma once

#include <cstdint>

struct POINTNODE {
  POINTNODE* pNext;
  int32_t x, y;  // column from the left, row from the top
};

class PointQueue {
 public:
  // Holds the one point, unless there was no memory for it.
  PointQueue(int32_t x, int32_t y);
  ~PointQueue();
  PointQueue(const PointQueue&) = delete;
  PointQueue& operator=(const PointQueue&) = delete;

  // 1 when the point is at the tail; 0 when no memory was left for it.
  int Push(int32_t x, int32_t y);
  // Takes the head point away; nothing happens on an empty queue.
  void Pop();
  void Clear();

  bool Empty() const { return pHead == nullptr; }
  const POINTNODE* Head() const { return pHead; }

 private:
  POINTNODE* pHead = nullptr;  // the next point to take
  POINTNODE* pTail = nullptr;  // the last point added
  POINTNODE* pNode = nullptr;  // the node most recently allocated or taken
};

// Follows a queue a few points past its head, so that what taking those
// points will read (their nodes, the page rows above and below them) is
// asked for while the points before them are taken: a frame's drawing has
// pushed the fill's front out of the cache, and read one at a time as the
// points come up, those lines cost more than the filling does.
class PointsAhead {
 public:
  explicit PointsAhead(const PointQueue& queue) : queue_(queue), ahead_(queue.Head()) {}
  // Before the head is taken: `prepare(x, y)` once for each point that
  // comes within reach.
  template <class Prepare>
  void Reach(Prepare&& prepare) {
    while (ahead_ && lead_ < kLead && ahead_->pNext) {
      ahead_ = ahead_->pNext;
      ++lead_;
      prepare(ahead_->x, ahead_->y);
    }
  }
  // After the head was taken.
  void Taken() {
    if (lead_ == 0)
      ahead_ = queue_.Head();
    else
      --lead_;
  }

 private:
  static constexpr int kLead = 8;
  const PointQueue& queue_;
  const POINTNODE* ahead_;
  int lead_ = 0;  // how many points ahead_ is past the head
};
