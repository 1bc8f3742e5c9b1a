#include "user/input.h"

#include <atomic>
#include <cstdlib>

#include "backend/backend.h"
#include "user/activation.h"
#include "user/compositor.h"
#include "user/placement.h"
#include "user/signal_watcher.h"
#include "user/window.h"
#include "user/window_class.h"

namespace hb::user {

namespace {

constexpr DWORD kKeyOriginTag = 0x80000000u;

struct LastPress {
  HWND hwnd = nullptr;
  DWORD time = 0;
  POINT pt{};
  bool armed = false;  // a press that a second one may turn into a double click
};

struct InputState {
  bool keyDown[256] = {};
  WPARAM buttons = 0;  // MK_LBUTTON, MK_RBUTTON, MK_MBUTTON held
  LastPress press[3];  // left, right, middle
};

InputState& S() {
  static InputState state;
  return state;
}

std::atomic<uint64_t> lastPointer{0};

void StorePointer(int x, int y) {
  lastPointer.store((uint64_t(uint32_t(x)) << 32) | uint32_t(y), std::memory_order_relaxed);
}

bool Held(uint32_t a, uint32_t b, uint32_t c) { return S().keyDown[a] || S().keyDown[b] || S().keyDown[c]; }

WPARAM MouseKeyFlags() {
  WPARAM flags = S().buttons;
  if (Held(VK_SHIFT, VK_LSHIFT, VK_RSHIFT)) flags |= MK_SHIFT;
  if (Held(VK_CONTROL, VK_LCONTROL, VK_RCONTROL)) flags |= MK_CONTROL;
  return flags;
}

// Mouse input goes to the capture window, else to the deepest visible window
// under the pointer; it is dropped when that window or an ancestor is disabled.
void QueueMouse(UINT message, POINT screen, const backend::InputEvent& ev) {
  int hit = HTCLIENT;
  Window* w = Find(CaptureWindow());
  if (!w) w = WindowAtPoint(screen, false, &hit);
  if (!w || !IsEnabledChain(w)) return;

  if (message != WM_MOUSEMOVE && message != WM_LBUTTONUP && message != WM_RBUTTONUP &&
      message != WM_MBUTTONUP) {
    int b = message == WM_LBUTTONDOWN ? 0 : message == WM_RBUTTONDOWN ? 1 : 2;
    LastPress& last = S().press[b];
    DWORD now = NowMs();
    int dx = std::abs(int(screen.x - last.pt.x)), dy = std::abs(int(screen.y - last.pt.y));
    bool dbl = (w->cls->wc.style & CS_DBLCLKS) && last.armed && last.hwnd == w->handle &&
               now - last.time <= GetDoubleClickTime() && dx <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
               dy <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (dbl) {
      message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
      last.armed = false;  // a third press starts over
    } else {
      last = {w->handle, now, screen, true};
    }
  }

  POINT origin = ScreenOrigin(w);
  InputMessage in;
  in.msg = MSG{w->handle, message, MouseKeyFlags(),
               MAKELPARAM(WORD(SHORT(screen.x - origin.x)), WORD(SHORT(screen.y - origin.y))),
               NowMs(), screen, 0};
  in.hitTest = hit;
  QueueInput(in);
}

void OnMouseButton(const backend::InputEvent& ev) {
  static constexpr UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static constexpr WPARAM kFlag[3] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
  int b = ev.button == 1 ? 0 : ev.button == 3 ? 1 : ev.button == 2 ? 2 : -1;
  if (b < 0) return;
  if (ev.down)
    S().buttons |= kFlag[b];
  else
    S().buttons &= ~kFlag[b];
  QueueMouse(ev.down ? kDown[b] : kDown[b] + 1, POINT{ev.x, ev.y}, ev);
}

// Keys go to the focus window, else (as system keys) to the active window.
void OnKey(const backend::InputEvent& ev) {
  uint32_t vk = ev.vk & 0xFF;
  bool wasDown = S().keyDown[vk];
  S().keyDown[vk] = ev.down;

  HWND focus = FocusWindow();
  Window* w = Find(focus ? focus : ActiveWindow());
  if (!w || !IsEnabledChain(w)) return;
  bool alt = (ev.mods & backend::kModAlt) != 0;
  bool sys = !focus || alt || vk == VK_MENU || vk == VK_F10;
  UINT message = ev.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);

  LPARAM lParam = 1 | LPARAM((ev.scancode & 0xFF) << 16);
  if (alt) lParam |= LPARAM(1) << 29;
  if (!ev.down || wasDown || ev.repeat) lParam |= LPARAM(1) << 30;
  if (!ev.down) lParam |= LPARAM(1) << 31;

  InputMessage in;
  in.msg = MSG{w->handle, message, WPARAM(vk), LPARAM(DWORD(lParam)), NowMs(), LastPointer(),
               kKeyOriginTag | (DWORD(ev.mods & 0x7FFF) << 16) | (ev.scancode & 0xFFFF)};
  in.announced = true;
  QueueInput(in);
}

}  // namespace

void PumpBackendEvents() {
  if (SignalWatcher::ClosePending()) {
    if (Window* main = MainWindow()) {
      SignalWatcher::TakeClose();
      PostMessageA(main->handle, WM_CLOSE, 0, 0);
    }
  }
  backend::Backend* b = backend::Current();
  if (!b) return;
  backend::InputEvent ev;
  while (b->PollEvent(&ev)) {
    switch (ev.type) {
      case backend::EventType::MouseMove:
        StorePointer(ev.x, ev.y);
        QueueMouse(WM_MOUSEMOVE, POINT{ev.x, ev.y}, ev);
        break;
      case backend::EventType::MouseButton:
        StorePointer(ev.x, ev.y);
        OnMouseButton(ev);
        break;
      case backend::EventType::Key: OnKey(ev); break;
      case backend::EventType::Quit:
        if (Window* main = MainWindow()) PostMessageA(main->handle, WM_CLOSE, 0, 0);
        break;
      case backend::EventType::Activate: ProgramActivated(ev.active); break;
      case backend::EventType::Expose: PresentAgain(); break;
    }
  }
}

bool AnnounceMouseMessage(const InputMessage& in) {
  HWND hwnd = in.msg.hwnd;
  UINT message = in.msg.message;
  bool press = message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
               message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
  if (Window* w = Find(hwnd); press && w) {
    Window* root = Root(w);
    if (root->handle != ActiveWindow()) {
      LRESULT answer = SendMessageA(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root->handle),
                                    MAKELPARAM(in.hitTest, message));
      if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && IsWindow(root->handle))
        SetActiveWindow(root->handle);
      if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return false;
    }
  }
  // While a window holds the capture the cursor is its business: nobody is
  // asked, so a parent cannot take the focus from a button being pressed.
  if (IsWindow(hwnd) && !GetCapture())
    SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(in.hitTest, message));
  return IsWindow(hwnd);
}

POINT LastPointer() {
  uint64_t v = lastPointer.load(std::memory_order_relaxed);
  return POINT{LONG(int32_t(v >> 32)), LONG(int32_t(uint32_t(v)))};
}

bool DecodeKeyOrigin(DWORD lPrivate, KeyOrigin* out) {
  if (!(lPrivate & kKeyOriginTag)) return false;
  out->scancode = lPrivate & 0xFFFF;
  out->mods = uint16_t((lPrivate >> 16) & 0x7FFF);
  return true;
}

void ResetInput() {
  S() = InputState{};
  lastPointer.store(0);
}

}  // namespace hb::user
