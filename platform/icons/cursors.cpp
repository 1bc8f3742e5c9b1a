// The pointer's picture: which cursor the program shows, the display counter
// of ShowCursor, and the pointer's position.
#include "hb_backend.h"
#include "icons/icon_handles.h"
#include "windows.h"

namespace {

struct PointerState {
  HCURSOR current = nullptr;
  int displayCount = 0;  // the cursor shows while this is 0 or more
  // The picture last given to the backend, kept here so that destroying the
  // cursor on screen never leaves the backend holding a freed picture.
  hb::backend::CursorImage shown;
  bool hasShown = false;
  bool hidden = true;
  hb::backend::Backend* told = nullptr;  // the backend that was told, which a test may replace
};

PointerState& Pointer() {
  static PointerState state;
  return state;
}

void TellBackend() {
  PointerState& p = Pointer();
  hb::backend::Backend* backend = hb::backend::Current();
  if (!backend) return;
  p.told = backend;
  hb::icons::IconObject* object = hb::icons::LookupIcon(p.current);
  if (!object || p.displayCount < 0) {
    if (!p.hidden || p.hasShown) backend->SetCursor(nullptr);
    p.hidden = true;
    p.hasShown = false;
    return;
  }
  p.shown = object->image;
  p.hasShown = true;
  p.hidden = false;
  backend->SetCursor(&p.shown);
}

}  // namespace

HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  if (!hInstance) return hb::icons::SystemCursor(lpCursorName);
  return hb::icons::LoadIconResource(lpCursorName, hb::icons::IconFileKind::Cursor);
}

HCURSOR WINAPI SetCursor(HCURSOR hCursor) {
  PointerState& p = Pointer();
  if (hCursor && !hb::icons::LookupIcon(hCursor)) return nullptr;  // not a cursor: nothing changes
  HCURSOR previous = p.current;
  // Windows programs set the cursor on every pointer move; only a change
  // reaches the backend.
  if (hCursor == previous && (p.hasShown || !hCursor) && p.told == hb::backend::Current()) return previous;
  p.current = hCursor;
  TellBackend();
  return previous;
}

HCURSOR WINAPI GetCursor(void) { return Pointer().current; }

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
  hb::backend::Backend* backend = hb::backend::Current();
  if (!lpPoint || !backend) return FALSE;
  int x = 0, y = 0;
  backend->GetPointer(&x, &y);
  lpPoint->x = x;
  lpPoint->y = y;
  return TRUE;
}

int WINAPI ShowCursor(BOOL bShow) {
  PointerState& p = Pointer();
  bool wasVisible = p.displayCount >= 0;
  p.displayCount += bShow ? 1 : -1;
  if ((p.displayCount >= 0) != wasVisible) TellBackend();
  return p.displayCount;
}

BOOL WINAPI DestroyCursor(HCURSOR hCursor) {
  // The current cursor may be destroyed; the pointer keeps its picture (the
  // copy in PointerState) until the next SetCursor.
  return hb::icons::DestroyIconHandle(hCursor) ? TRUE : FALSE;
}
