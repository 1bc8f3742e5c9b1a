/*
 * Allocates the three page blocks all or none: a failure at one frees those before it, and a
 * failed request can go to an installed handler, which may ask for another try.
 */
#include "page/buffers.h"

#include "base/diagnostics.h"

BYTE* lpDib;
BYTE* lpDibClear;
BYTE* lpDibPrint;

namespace {

AllocFailHandler pfnAllocFail;
// Keeps an allocation made inside the handler from asking the handler again.
int nAllocFailDepth;

void FreeAll() {
  FreeLocked(lpDib);
  FreeLocked(lpDibClear);
  FreeLocked(lpDibPrint);
  lpDib = lpDibClear = lpDibPrint = nullptr;
}

}  // namespace

AllocFailHandler SetAllocFailHandler(AllocFailHandler handler) {
  AllocFailHandler previous = pfnAllocFail;
  pfnAllocFail = handler;
  return previous;
}

int CallAllocFailHandler(DWORD bytes) {
  // When an allocation made by the handler itself fails, the answer here is 0, so that inner
  // AllocLocked returns null instead of recursing.
  if (!pfnAllocFail || nAllocFailDepth != 0) return 0;
  ++nAllocFailDepth;
  int answer = pfnAllocFail(bytes);
  --nAllocFailDepth;
  return answer;
}

BYTE* AllocLocked(DWORD bytes) {
  for (;;) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (h) {
      if (void* p = GlobalLock(h)) return static_cast<BYTE*>(p);
      // A block that cannot be locked is given back before another try, or each round would leak
      // one.
      GlobalFree(h);
    }
    if (!CallAllocFailHandler(bytes)) return nullptr;
  }
}

void FreeLocked(BYTE* p) {
  if (!p) return;
  HGLOBAL h = GlobalHandle(p);
  if (!h) return;
  GlobalUnlock(h);
  GlobalFree(h);
}

int AllocPageBuffers() {
  lpDib = AllocLocked(PAGE_BUFFER_BYTES);
  if (!lpDib) {
    HB_ASSERT_BOX("lpDib");
    FreeAll();
    return 0;
  }
  lpDibClear = AllocLocked(PAGE_BUFFER_BYTES);
  if (!lpDibClear) {
    HB_ASSERT_BOX("lpDibClear");
    FreeAll();
    return 0;
  }
  lpDibPrint = AllocLocked(PRINT_BUFFER_BYTES);
  if (!lpDibPrint) {
    FreeAll();
    return 0;
  }
  return 1;
}
