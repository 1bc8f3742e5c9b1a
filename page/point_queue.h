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
