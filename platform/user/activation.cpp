/*
 * Tracks the focus, the capture and the active window as handles in one shared record, and sends
 * the messages that go with each change. SetFocus, SetActiveWindow and SetForegroundWindow lead
 * into Activate, while the desktop's events enter through ProgramActivated, which brings back the
 * window last active. Handlers run inside these sends and may destroy windows or call back in, so
 * many steps look a handle up again after a send.
 */
#include "user/activation.h"

#include "hb_backend.h"
#include "user/input.h"
#include "user/placement.h"

namespace hb::user {

namespace {

struct Activation {
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  HWND lastActive = nullptr;  // what comes back when the program is activated again
  // The program is the desktop's active one. It starts so (the person just
  // launched it) until the desktop says otherwise; once it has been sent
  // away, only the desktop brings it back.
  bool programActive = false;
  // Stays false until the first Activate or ProgramActivated. It lets a first desktop event of
  // false through, which would otherwise look like a repeat of programActive's initial false.
  bool foregroundKnown = false;
};

Activation& CurrentActivation() {
  static Activation activation;
  return activation;
}

bool InSubtree(const Window* root, HWND h) {
  Window* w = Find(h);
  return w && (w == root || IsDescendant(root, w));
}

void SendActivateApp(BOOL active) {
  // The handles are copied first because a handler may create or destroy windows and so change
  // TopLevels() during the walk.
  std::vector<HWND> targets;
  for (Window* w : TopLevels()) targets.push_back(w->handle);
  for (HWND h : targets)
    if (IsWindow(h)) SendMessageA(h, WM_ACTIVATEAPP, active, 0);
}

// A visible, enabled owner that is not being destroyed wins; otherwise the list is searched from
// its end, where the topmost window stands.
Window* NextToActivate(Window* leaving) {
  if (Window* o = leaving->owner; o && IsVisibleChain(o) && IsEnabledChain(o) && !o->destroying) return o;
  const auto& tops = TopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = *it;
    if (w != leaving && !w->destroying && IsVisibleChain(w) && IsEnabledChain(w)) return w;
  }
  return nullptr;
}

}  // namespace

void Activate(Window* w) {
  Activation& a = CurrentActivation();
  if (!a.foregroundKnown) {
    a.foregroundKnown = true;
    a.programActive = true;
    SendActivateApp(TRUE);
    if (!IsWindow(w->handle)) return;
  }
  RaiseWindow(w);
  HWND old = a.active;
  // A window already active has still been raised above, but gets no second WM_ACTIVATE.
  if (old == w->handle) return;
  if (old && IsWindow(old))
    SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(w->handle));
  if (!IsWindow(w->handle)) return;
  // Recorded before WM_ACTIVATE goes out, so a handler that sets the focus inside w finds it
  // active and does not enter Activate again.
  a.active = a.lastActive = w->handle;
  BOOL minimized = (w->style & WS_MINIMIZE) ? TRUE : FALSE;
  SendMessageA(w->handle, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, minimized), reinterpret_cast<LPARAM>(old));
  // The focus never stays behind in a window that is no longer active.
  if (a.focus && !InSubtree(w, a.focus)) SetFocus(nullptr);
}

void PassActivationOn(Window* leaving) {
  Activation& a = CurrentActivation();
  if (a.active != leaving->handle) return;
  if (Window* next = NextToActivate(leaving)) {
    Activate(next);
  } else {
    SendMessageA(leaving->handle, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    a.active = nullptr;
    if (a.focus) SetFocus(nullptr);
  }
}

void ProgramActivated(bool active) {
  Activation& a = CurrentActivation();
  bool known = a.foregroundKnown;
  a.foregroundKnown = true;
  if (known && active == a.programActive) return;
  if (!active) {
    if (a.active && IsWindow(a.active))
      SendMessageA(a.active, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    // Saved before active is cleared, for the next activation by the desktop to bring back.
    a.lastActive = a.active;
    a.active = nullptr;
    a.programActive = false;
    SendActivateApp(FALSE);
    if (a.focus) SetFocus(nullptr);
    return;
  }
  Window* back = Find(a.lastActive);
  if (!back || !IsVisibleChain(back)) {
    const auto& tops = TopLevels();
    back = nullptr;
    for (auto it = tops.rbegin(); it != tops.rend() && !back; ++it)
      if (IsVisibleChain(*it)) back = *it;
  }
  // Kept as a handle since WM_ACTIVATEAPP handlers may destroy the window; Find then gives null
  // and nothing is activated.
  HWND handle = back ? back->handle : nullptr;
  a.programActive = true;
  SendActivateApp(TRUE);
  if (Window* w = Find(handle)) Activate(w);
}

void DropFocusAndCaptureIn(Window* w) {
  Activation& a = CurrentActivation();
  if (a.capture && InSubtree(w, a.capture)) ReleaseCapture();
  if (a.focus && InSubtree(w, a.focus)) SetFocus(nullptr);
}

HWND FocusWindow() { return CurrentActivation().focus; }
HWND CaptureWindow() { return CurrentActivation().capture; }
HWND ActiveWindow() { return CurrentActivation().active; }

}  // namespace hb::user

using namespace hb::user;

// Returns whether the window was disabled before, not whether the call succeeded; an unchanged
// state sends nothing.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    SendMessageA(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    w->style |= WS_DISABLED;
    DropFocusAndCaptureIn(w);
    if (IsWindow(hwnd)) SendMessageA(hwnd, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

// Null can mean failure or that nothing held the focus before. During WM_KILLFOCUS the record
// still names the old window; the new one is stored only if it survives that message.
HWND SetFocus(HWND hwnd) {
  Activation& a = CurrentActivation();
  Window* w = nullptr;
  if (hwnd && !(w = Find(hwnd))) return nullptr;
  if (w) {
    // Focus inside another top-level window activates that window first.
    Window* root = Root(w);
    if (a.active != root->handle) Activate(root);
    if (!IsWindow(hwnd)) return nullptr;
  }
  HWND old = a.focus;
  if (old == hwnd) return old;
  if (old && IsWindow(old)) SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && !IsWindow(hwnd)) return nullptr;
  a.focus = hwnd;
  if (hwnd) SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return CurrentActivation().focus; }

HWND SetCapture(HWND hwnd) {
  Activation& a = CurrentActivation();
  if (!Find(hwnd)) return nullptr;
  HWND old = a.capture;
  a.capture = hwnd;
  if (old && old != hwnd && IsWindow(old))
    SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  Activation& a = CurrentActivation();
  HWND old = a.capture;
  // Cleared before the message, so a handler that calls ReleaseCapture again finds nothing to
  // release and the calls do not loop.
  a.capture = nullptr;
  if (old && IsWindow(old)) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
  if (old) hb::user::QueuePointerRecheck();
  return TRUE;
}

HWND GetCapture() { return CurrentActivation().capture; }

HWND GetActiveWindow() { return CurrentActivation().active; }

HWND SetActiveWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || w->IsChild()) return nullptr;
  HWND old = CurrentActivation().active;
  Activate(w);
  return old;
}

// Null while the program is not the desktop's active one, even if Activate has set an active
// window meanwhile.
HWND GetForegroundWindow() {
  const Activation& a = CurrentActivation();
  return a.programActive ? a.active : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  Activate(Root(w));
  if (hb::backend::Backend* b = hb::backend::Current()) b->Raise();
  return TRUE;
}
