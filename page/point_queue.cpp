/*
 * Links new points at the tail and frees them from the head, so they leave in the order they came.
 */
#include "page/point_queue.h"

#include <new>

PointQueue::PointQueue(int32_t x, int32_t y) { Push(x, y); }

PointQueue::~PointQueue() { Clear(); }

int PointQueue::Push(int32_t x, int32_t y) {
  pNode = new (std::nothrow) POINTNODE{nullptr, x, y};
  if (!pNode) return 0;
  if (pTail)
    pTail->pNext = pNode;
  else
    pHead = pNode;
  pTail = pNode;
  return 1;
}

void PointQueue::Pop() {
  if (!pHead) return;
  pNode = pHead;
  pHead = pHead->pNext;
  // Otherwise pTail would keep the freed node and the next Push would write into it.
  if (!pHead) pTail = nullptr;
  delete pNode;
  pNode = nullptr;
}

void PointQueue::Clear() {
  while (pHead) Pop();
}
