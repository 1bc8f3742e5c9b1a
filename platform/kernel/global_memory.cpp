// Global memory blocks. A fixed block's handle is its address; a moveable
// block's handle is a separate value that GlobalLock turns into the address
// and that counts locks. Blocks never actually move while locked, and an
// unlocked moveable block moves only when it is reallocated.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "hb_testing.h"
#include "win_kernel.h"

namespace {

struct Block {
  unsigned char* data = nullptr;  // null: a moveable block of no bytes (discarded)
  size_t size = 0;
  size_t capacity = 0;
  bool moveable = false;
  bool discardable = false;
  int locks = 0;
};

constexpr UINT kAllocFlags = GMEM_MOVEABLE | GMEM_NOCOMPACT | GMEM_NODISCARD | GMEM_ZEROINIT |
                             GMEM_DISCARDABLE | GMEM_SHARE;

struct Heap {
  std::mutex mutex;
  std::unordered_map<HGLOBAL, std::unique_ptr<Block>> blocks;  // by handle
  std::unordered_map<const void*, HGLOBAL> handles;            // by address
};

Heap& TheHeap() {
  static Heap heap;
  return heap;
}

std::atomic<int> pendingFailures{0};

bool FailOnPurpose() {
  int n = pendingFailures.load();
  while (n > 0 && !pendingFailures.compare_exchange_weak(n, n - 1)) {
  }
  return n > 0;
}

// The block behind a handle, or null with ERROR_INVALID_HANDLE. Needs the heap's lock.
Block* Find(Heap& heap, HGLOBAL handle) {
  auto it = heap.blocks.find(handle);
  if (it == heap.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

unsigned char* Allocate(size_t bytes, bool zero) {
  // A fixed block of no bytes still has an address of its own.
  size_t n = bytes ? bytes : 1;
  return static_cast<unsigned char*>(zero ? std::calloc(n, 1) : std::malloc(n));
}

// Gives a block a new handle: a fixed block's handle follows its address.
HGLOBAL Rekey(Heap& heap, HGLOBAL old) {
  auto node = heap.blocks.extract(old);
  Block* block = node.mapped().get();
  HGLOBAL handle = block->moveable ? static_cast<HGLOBAL>(block) : static_cast<HGLOBAL>(block->data);
  node.key() = handle;
  heap.blocks.insert(std::move(node));
  if (block->data) heap.handles[block->data] = handle;
  return handle;
}

}  // namespace

namespace hb::kernel {
void FailNextGlobalAllocs(int count) { pendingFailures = count > 0 ? count : 0; }
}  // namespace hb::kernel

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if (uFlags & ~kAllocFlags) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (FailOnPurpose() || dwBytes > PTRDIFF_MAX) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto block = std::make_unique<Block>();
  block->moveable = (uFlags & GMEM_MOVEABLE) != 0;
  block->discardable = (uFlags & GMEM_DISCARDABLE) != 0;
  if (!block->moveable || dwBytes > 0) {
    block->data = Allocate(dwBytes, uFlags & GMEM_ZEROINIT);
    if (!block->data) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    block->size = block->capacity = dwBytes;
  }
  HGLOBAL handle = block->moveable ? static_cast<HGLOBAL>(block.get()) : static_cast<HGLOBAL>(block->data);
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  if (block->data) heap.handles[block->data] = handle;
  heap.blocks.emplace(handle, std::move(block));
  return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  Block* block = Find(heap, hMem);
  if (!block) return nullptr;

  if (uFlags & GMEM_MODIFY) {
    // Only the attributes change: a fixed block may become moveable (and so
    // gets a handle of its own), and discardability may be set or cleared.
    block->discardable = (uFlags & GMEM_DISCARDABLE) != 0;
    if ((uFlags & GMEM_MOVEABLE) && !block->moveable) {
      block->moveable = true;
      return Rekey(heap, hMem);
    }
    return hMem;
  }

  if (dwBytes > PTRDIFF_MAX) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const bool mayMove = (block->moveable && block->locks == 0) || (uFlags & GMEM_MOVEABLE);
  if (dwBytes == 0 && block->moveable && block->locks == 0) {
    // A moveable block reallocated to nothing is discarded; its handle stays.
    heap.handles.erase(block->data);
    std::free(block->data);
    block->data = nullptr;
    block->size = block->capacity = 0;
    return hMem;
  }
  if (block->data && dwBytes <= block->capacity) {
    if ((uFlags & GMEM_ZEROINIT) && dwBytes > block->size) {
      std::memset(block->data + block->size, 0, dwBytes - block->size);
    }
    block->size = dwBytes;
    return hMem;
  }
  if (!mayMove && block->data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);  // a block that must stay put cannot grow
    return nullptr;
  }
  unsigned char* data = Allocate(dwBytes, false);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (block->data) {
    std::memcpy(data, block->data, std::min(block->size, dwBytes));
    heap.handles.erase(block->data);
    std::free(block->data);
  }
  if ((uFlags & GMEM_ZEROINIT) && dwBytes > block->size) {
    std::memset(data + block->size, 0, dwBytes - block->size);
  }
  block->data = data;
  block->size = block->capacity = dwBytes;
  return Rekey(heap, hMem);
}

LPVOID GlobalLock(HGLOBAL hMem) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  Block* block = Find(heap, hMem);
  if (!block || !block->data) return nullptr;
  if (block->moveable && block->locks < GMEM_LOCKCOUNT) ++block->locks;
  return block->data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  Block* block = Find(heap, hMem);
  if (!block) return FALSE;
  if (!block->moveable) return TRUE;
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--block->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  auto it = heap.handles.find(pMem);
  if (it == heap.handles.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (hMem == nullptr) return nullptr;
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  auto it = heap.blocks.find(hMem);
  if (it == heap.blocks.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return hMem;
  }
  // A locked block is freed as well; the lock only kept it from moving.
  if (it->second->data) {
    heap.handles.erase(it->second->data);
    std::free(it->second->data);
  }
  heap.blocks.erase(it);
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  Block* block = Find(heap, hMem);
  return block ? block->size : 0;
}

UINT GlobalFlags(HGLOBAL hMem) {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  Block* block = Find(heap, hMem);
  if (!block) return GMEM_INVALID_HANDLE;
  UINT flags = static_cast<UINT>(block->locks) & GMEM_LOCKCOUNT;
  if (block->discardable) flags |= GMEM_DISCARDABLE;
  if (block->moveable && !block->data) flags |= GMEM_DISCARDED;
  return flags;
}
