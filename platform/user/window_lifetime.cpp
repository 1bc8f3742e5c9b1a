// Creating and destroying windows.
#include <algorithm>

#include "user/activation.h"
#include "user/compositor.h"
#include "user/message_queue.h"
#include "user/painting.h"
#include "user/placement.h"
#include "user/timers.h"
#include "user/window.h"
#include "user/window_class.h"

using namespace hb::user;

namespace {

// What is left to do once a window and its subtree have had their last messages.
void Free(const std::vector<HWND>& handles) {
  // Handles are looked up again here, since a message handler may already have freed some of them;
  // those are skipped.
  for (HWND h : handles) {
    Window* w = Find(h);
    if (!w) continue;
    KillWindowTimers(h);
    DropPosted(h);
    // The tree holds plain Window pointers, so parent, children and owned windows must let go of w
    // before Forget, or they would keep links to a window that has left the tables.
    if (w->parent) std::erase(w->parent->children, w);
    for (Window* c : w->children) c->parent = nullptr;
    for (Window* t : TopLevels())
      if (t->owner == w) t->owner = nullptr;
    Forget(w);
  }
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND hwndParent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  RequireMainThread("CreateWindowExA");
  const WindowClass* cls = FindClass(className);
  if (!cls) return nullptr;
  Window* parent = nullptr;
  Window* owner = nullptr;
  // A child needs a living parent; without one, creation fails before anything is allocated.
  if (style & WS_CHILD) {
    if (!(parent = Find(hwndParent))) return nullptr;
  } else if (hwndParent) {
    Window* p = Find(hwndParent);
    if (!p) return nullptr;
    owner = Root(p);  // a window is owned by a top-level window only
  }
  bool framed = !(style & (WS_CHILD | WS_POPUP));
  // A default x also discards y, and a default width discards height. A framed window then fills
  // the screen, while a child or popup gets 0 by 0.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = framed ? kScreenWidth : 0;
    height = framed ? kScreenHeight : 0;
  }
  width = std::max(width, 0);
  height = std::max(height, 0);

  auto created = std::make_unique<Window>();
  created->cls = cls;
  created->proc = cls->wc.lpfnWndProc;
  created->instance = instance;
  created->style = style & ~WS_VISIBLE;  // shown once creation has succeeded
  created->exStyle = exStyle;
  // For a child, the menu argument carries its numeric id.
  created->id = parent ? reinterpret_cast<LONG_PTR>(menu) : 0;
  created->extra.assign(size_t(cls->wc.cbWndExtra), 0);
  created->rect = {x, y, x + width, y + height};
  created->parent = parent;
  created->owner = owner;
  Window* w = Adopt(std::move(created));
  HWND hwnd = w->handle;
  if (parent) {
    parent->children.push_back(w);  // the bottom of its siblings: creation order is tab order
  } else {
    w->surface = std::make_shared<hb::gdi::Surface>(width, height);
    InsertTopLevel(w);
  }

  CREATESTRUCTA cs{param, instance, menu, hwndParent, height, width, y, x, LONG(style),
                   windowName, className, exStyle};
  // A zero answer refuses the window. It then gets WM_NCDESTROY but no WM_DESTROY, as WM_CREATE
  // was never sent.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (IsWindow(hwnd)) SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
    Free({hwnd});
    return nullptr;
  }
  // The handler may have destroyed its own window, so from here on only hwnd is used, never w.
  if (!IsWindow(hwnd)) return nullptr;
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
  SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
  if ((style & WS_VISIBLE) && IsWindow(hwnd)) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  RequireMainThread("DestroyWindow");
  Window* w = Find(hwnd);
  // A handler that destroys its window again during destruction gets FALSE, which stops the
  // recursion.
  if (!w || w->destroying) return FALSE;
  w->destroying = true;

  if (w->style & WS_VISIBLE) SetShown(w, false);  // also passes activation, focus and capture on
  if (!IsWindow(hwnd)) return TRUE;

  // Owned windows go first, whole.
  std::vector<HWND> owned;
  // Handles are gathered first because each DestroyWindow changes the list being walked.
  for (Window* t : TopLevels())
    if (t->owner == w) owned.push_back(t->handle);
  for (HWND h : owned) DestroyWindow(h);

  // Hiding and destroying owned windows can run handlers, so w is looked up afresh.
  if ((w = Find(hwnd)) == nullptr) return TRUE;
  DropFocusAndCaptureIn(w);
  if (w->IsTopLevel()) PassActivationOn(w);

  std::vector<Window*> subtree;
  CollectSubtree(w, &subtree);
  std::vector<HWND> handles;
  // The whole subtree is marked before any message goes out, so a WM_DESTROY handler that destroys
  // a child gets FALSE and the child stays valid until Free.
  for (Window* x : subtree) {
    x->destroying = true;
    handles.push_back(x->handle);
  }
  // WM_DESTROY from the window down; WM_NCDESTROY from the bottom up.
  for (HWND h : handles)
    if (IsWindow(h)) SendMessageA(h, WM_DESTROY, 0, 0);
  for (auto it = handles.rbegin(); it != handles.rend(); ++it)
    if (IsWindow(*it)) SendMessageA(*it, WM_NCDESTROY, 0, 0);
  Free(handles);
  return TRUE;
}
