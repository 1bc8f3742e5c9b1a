// The window record and the table of live windows. Windows are reached by
// handle only through Find(), so a destroyed handle is simply not found; a
// handle value is never given out twice.
//
// Main thread only, except IsLiveHandle(), which PostMessageA uses from any
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdi/surface.h"
#include "user/rect_list.h"
#include "windows.h"

namespace hb::user {

struct WindowClass;

// A window's update region (client coordinates). The regions count how many
// of them hold anything, so that "does any window wait to paint" is answered
// at once when none does: the queue asks it on every look, and a loop that
// peeks once per pixel looks thousands of times a frame.
class UpdateRegion {
 public:
  UpdateRegion() = default;
  UpdateRegion(const UpdateRegion&) = delete;
  UpdateRegion& operator=(const UpdateRegion&) = delete;
  ~UpdateRegion();

  void Add(const RECT& r);
  void Subtract(const RECT& r);
  void Clear();
  void CollapseToBounds();

  bool Empty() const { return rects_.Empty(); }
  RECT Bounds() const { return rects_.Bounds(); }
  const std::vector<RECT>& Rects() const { return rects_.Rects(); }
  operator const RectList&() const { return rects_; }

  // How many windows' regions are not empty.
  static size_t NonEmpty();

 private:
  void Counted(bool wasEmpty);  // after a change
  RectList rects_;
};

struct Window {
  HWND handle = nullptr;
  const WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR id = 0;  // control id (children)
  LONG_PTR userData = 0;
  std::string text;
  std::vector<unsigned char> extra;  // cbWndExtra bytes
  uint64_t serial = 0;               // creation order

  Window* parent = nullptr;          // child windows only
  Window* owner = nullptr;           // owned top-level windows only
  std::vector<Window*> children;     // z-order, topmost first
  RECT rect{};                       // in the parent's client coordinates, or on the screen

  UpdateRegion update;
  bool erasePending = false;
  bool shownOnce = false;
  bool destroying = false;

  // Top-level windows only: what the window and its children draw into.
  std::shared_ptr<gdi::Surface> surface;

  bool IsChild() const { return (style & WS_CHILD) != 0; }
  bool IsTopLevel() const { return !IsChild(); }
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
  RECT ClientRect() const { return {0, 0, Width(), Height()}; }
};

// ---- The table --------------------------------------------------------------

Window* Find(HWND hwnd);
Window* Adopt(std::unique_ptr<Window> w);  // gives it a fresh handle
void Forget(Window* w);                   // the handle is invalid from now on
bool IsLiveHandle(HWND hwnd);             // any thread

// Top-level windows, bottom first. Owned windows stay above their owners.
const std::vector<Window*>& TopLevels();
void InsertTopLevel(Window* w);  // on top
void RemoveTopLevel(Window* w);
void RaiseTopLevel(Window* w);   // to the top, with the windows it owns above it

// The first unowned top-level window created that still exists: the one a
// close request from the desktop or a signal is meant for.
Window* MainWindow();

// ---- The tree -----------------------------------------------------------------

Window* Root(Window* w);                      // the top-level window holding w
bool IsDescendant(const Window* ancestor, const Window* w);  // w below ancestor (not equal)
bool IsVisibleChain(const Window* w);         // w and every parent WS_VISIBLE, none iconic
bool IsEnabledChain(const Window* w);         // neither w nor a parent WS_DISABLED
POINT ScreenOrigin(const Window* w);          // screen position of w's client (0, 0)
POINT SurfaceOrigin(const Window* w);         // position of w's client (0, 0) on its root's surface
RECT ScreenRect(const Window* w);

// Every window in the subtree, w first, parents before children.
void CollectSubtree(Window* w, std::vector<Window*>* out);

// ---- The main thread ----------------------------------------------------------

// The thread that RunProgram runs WinMain on: window functions belong to it.
// A program that never claims one (a unit test of the layer) is not checked.
void ClaimMainThread();  // the calling thread
void ReleaseMainThread();

// Ends the process with a message naming `call` when it is made from another
// thread than the main thread. Debug builds only: release builds trust the
// program.
void AbortOffMainThread(const char* call);
inline void RequireMainThread(const char* call) {
#ifndef NDEBUG
  AbortOffMainThread(call);
#else
  (void)call;
#endif
}

}  // namespace hb::user
