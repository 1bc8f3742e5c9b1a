#include "user/input.h"

#include <atomic>
#include <deque>

#include "hb_backend.h"
#include "kernel/clock.h"
#include "user/activation.h"
#include "user/compositor.h"
#include "user/placement.h"
#include "user/come_forward.h"
#include "user/signal_watcher.h"
#include "user/window.h"
#include "user/window_class.h"

namespace hb::user {

namespace {

constexpr DWORD kKeyOriginTag = 0x80000000u;

// Key state as GetKeyState answers it: held in the high bit, and in the low
// one a bit that every press flips (Caps Lock's light, for the toggle keys).
constexpr uint8_t kHeld = 0x80, kToggled = 0x01;

constexpr UINT kButtonDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr uint32_t kButtonVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

// Left, right, middle: the index of a backend button (1 left, 2 middle, 3 right).
int ButtonIndex(int button) { return button == 1 ? 0 : button == 3 ? 1 : button == 2 ? 2 : -1; }

// A backend event waiting to be retrieved, with what the event itself settled
// when it happened (unlike its window, which is decided when it is retrieved).
struct QueuedEvent {
  uint64_t serial = 0;
  backend::InputEvent ev;  // a key event's x, y: where the pointer was
  WPARAM held = 0;         // MK_ flags as the event left them: a mouse message's wParam
  bool wasDown = false;    // a key event whose key was already down
  bool announced = false;  // mouse activation and WM_SETCURSOR done
};

struct LastPress {
  HWND hwnd = nullptr;
  uint32_t time = 0;  // the event's own time
  POINT pt{};
  bool armed = false;  // a press that a second one may turn into a double click
};

struct InputQueue {
  std::deque<QueuedEvent> events;
  uint64_t queuedSoFar = 0;
  uint64_t changes = 0;          // each time events are added or taken away
  uint8_t asyncKeys[256] = {};   // as the backend's events left them
  uint8_t keys[256] = {};        // as the events retrieved so far left them
  LastPress press[3];            // left, right, middle; of retrieved presses
  std::deque<backend::InputEvent> desktopEvents;  // taken from the backend, not yet acted on
};

InputQueue& QueuedInput() {
  static InputQueue input;
  return input;
}

std::atomic<uint64_t> lastPointer{0};

void StorePointer(int x, int y) {
  lastPointer.store((uint64_t(uint32_t(x)) << 32) | uint32_t(y), std::memory_order_relaxed);
}

void SetKey(uint8_t* keys, uint32_t vk, bool down) {
  uint8_t& k = keys[vk & 0xFF];
  if (down && !(k & kHeld)) k ^= kToggled;
  k = uint8_t((k & kToggled) | (down ? kHeld : 0));
  // The sided keys also move the key that stands for both sides.
  auto both = [&](uint32_t generic, uint32_t left, uint32_t right) {
    if (vk != left && vk != right) return;
    uint8_t& g = keys[generic];
    bool held = ((keys[left] | keys[right]) & kHeld) != 0;
    if (held && !(g & kHeld)) g ^= kToggled;
    g = uint8_t((g & kToggled) | (held ? kHeld : 0));
  };
  both(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
  both(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
  both(VK_MENU, VK_LMENU, VK_RMENU);
}

WPARAM HeldFlags(const uint8_t* keys) {
  WPARAM flags = 0;
  if (keys[VK_LBUTTON] & kHeld) flags |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & kHeld) flags |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & kHeld) flags |= MK_MBUTTON;
  if (keys[VK_SHIFT] & kHeld) flags |= MK_SHIFT;
  if (keys[VK_CONTROL] & kHeld) flags |= MK_CONTROL;
  return flags;
}

void Enqueue(const backend::InputEvent& ev) {
  InputQueue& input = QueuedInput();
  QueuedEvent q;
  q.ev = ev;
  switch (ev.type) {
    case backend::EventType::MouseMove: StorePointer(ev.x, ev.y); break;
    case backend::EventType::MouseButton: {
      StorePointer(ev.x, ev.y);
      int b = ButtonIndex(ev.button);
      if (b < 0) return;
      SetKey(input.asyncKeys, kButtonVk[b], ev.down);
      break;
    }
    case backend::EventType::Key: {
      uint32_t vk = ev.vk & 0xFF;
      q.wasDown = (input.asyncKeys[vk] & kHeld) != 0;
      SetKey(input.asyncKeys, vk, ev.down);
      POINT pt = LastPointer();
      q.ev.x = pt.x;
      q.ev.y = pt.y;
      break;
    }
    default: return;
  }
  q.held = HeldFlags(input.asyncKeys);
  q.serial = ++input.queuedSoFar;
  input.events.push_back(q);
  ++input.changes;
}

// Moves the queue on from whatever the backend has, keeping the desktop's own
// events (they send messages) for PumpBackendEvents.
void TakeBackendEvents() {
  backend::Backend* b = backend::Current();
  if (!b) return;
  backend::InputEvent ev;
  while (b->PollEvent(&ev)) {
    switch (ev.type) {
      case backend::EventType::MouseMove:
      case backend::EventType::MouseButton:
      case backend::EventType::Key: Enqueue(ev); break;
      default: QueuedInput().desktopEvents.push_back(ev); break;
    }
  }
}

// An event's time as the tick count read then: the 64 Hz steps of the boot
// clock, of which the event carries the low 32 bits of milliseconds.
DWORD TickTime(uint32_t eventTime) {
  uint64_t now = kernel::MillisecondsSinceBoot();
  int64_t ago = int32_t(uint32_t(now) - eventTime);
  return DWORD(kernel::OnTimerTick(uint64_t(int64_t(now) - ago)));
}

// What an event makes when it is retrieved now.
struct Routed {
  MSG msg{};
  int hitTest = HTCLIENT;  // for WM_SETCURSOR
  int button = -1;         // a press: which button
  bool doubleClick = false;
};

bool IsDoubleClick(const Window* w, int button, POINT screen, uint32_t time) {
  const LastPress& last = QueuedInput().press[button];
  if (!(w->cls->wc.style & CS_DBLCLKS) || !last.armed || last.hwnd != w->handle) return false;
  if (time - last.time > GetDoubleClickTime()) return false;
  const int halfX = GetSystemMetrics(SM_CXDOUBLECLK) / 2, halfY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  RECT box{last.pt.x - halfX, last.pt.y - halfY, last.pt.x + halfX + 1, last.pt.y + halfY + 1};
  return PtInRect(&box, screen);
}

// Keys go to the focus window, else (as system keys) to the active window;
// mouse input to the capture window, else to the deepest visible window under
// the pointer. False when that window or an ancestor is disabled, or there is none.
bool Route(const QueuedEvent& q, Routed* r) {
  const backend::InputEvent& ev = q.ev;
  const DWORD time = TickTime(ev.time);
  if (ev.type == backend::EventType::Key) {
    const uint32_t vk = ev.vk & 0xFF;
    HWND focus = FocusWindow();
    Window* w = Find(focus ? focus : ActiveWindow());
    if (!w || !IsEnabledChain(w)) return false;
    const bool alt = (ev.mods & backend::kModAlt) != 0;
    const bool sys = !focus || alt || vk == VK_MENU || vk == VK_F10;
    UINT message = ev.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    LPARAM lParam = 1 | LPARAM((ev.scancode & 0xFF) << 16);
    if (alt) lParam |= LPARAM(1) << 29;
    if (!ev.down || q.wasDown || ev.repeat) lParam |= LPARAM(1) << 30;
    if (!ev.down) lParam |= LPARAM(1) << 31;
    r->msg = MSG{w->handle, message, WPARAM(vk), LPARAM(DWORD(lParam)), time, POINT{ev.x, ev.y},
                 kKeyOriginTag | (DWORD(ev.mods & 0x7FFF) << 16) | (ev.scancode & 0xFFFF)};
    return true;
  }

  const POINT screen{ev.x, ev.y};
  int hit = HTCLIENT;
  Window* w = Find(CaptureWindow());
  if (!w) w = WindowAtPoint(screen, false, &hit);
  if (!w || !IsEnabledChain(w)) return false;
  UINT message = WM_MOUSEMOVE;
  if (ev.type == backend::EventType::MouseButton) {
    const int b = ButtonIndex(ev.button);
    message = ev.down ? kButtonDown[b] : kButtonDown[b] + 1;
    if (ev.down) {
      r->button = b;
      r->doubleClick = IsDoubleClick(w, b, screen, ev.time);
      if (r->doubleClick) message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    }
  }
  const POINT origin = ScreenOrigin(w);
  r->msg = MSG{w->handle, message, q.held,
               MAKELPARAM(WORD(SHORT(screen.x - origin.x)), WORD(SHORT(screen.y - origin.y))), time, screen, 0};
  r->hitTest = hit;
  return true;
}

// The event is done with: GetKeyState, and for a press handed out the
// double-click reckoning, move on to it.
void Advance(const QueuedEvent& q, const Routed* handedOut) {
  InputQueue& input = QueuedInput();
  const backend::InputEvent& ev = q.ev;
  if (ev.type == backend::EventType::Key) SetKey(input.keys, ev.vk, ev.down);
  if (ev.type == backend::EventType::MouseButton) SetKey(input.keys, kButtonVk[ButtonIndex(ev.button)], ev.down);
  if (handedOut && handedOut->button >= 0) {
    LastPress& last = input.press[handedOut->button];
    if (handedOut->doubleClick)
      last.armed = false;  // a third press starts over
    else
      last = {handedOut->msg.hwnd, ev.time, handedOut->msg.pt, true};
  }
}

// Takes the events of serials first..last (one event, or a row of moves) out
// of the queue; the last of them is the one handed out, if any.
void Consume(uint64_t first, uint64_t last, const Routed* handedOut) {
  auto& events = QueuedInput().events;
  auto begin = events.begin();
  while (begin != events.end() && begin->serial < first) ++begin;
  auto end = begin;
  for (; end != events.end() && end->serial <= last; ++end) Advance(*end, end->serial == last ? handedOut : nullptr);
  if (begin == end) return;
  events.erase(begin, end);
  ++QueuedInput().changes;
}

// Sent before a mouse message is first handed out: the mouse activation of an
// inactive window and WM_SETCURSOR. False when the window asked for the click
// to be eaten, or is gone.
bool Announce(const Routed& r) {
  HWND hwnd = r.msg.hwnd;
  UINT message = r.msg.message;
  if (Window* w = Find(hwnd); r.button >= 0 && w) {
    Window* root = Root(w);
    if (root->handle != ActiveWindow()) {
      LRESULT answer = SendMessageA(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root->handle),
                                    MAKELPARAM(r.hitTest, message));
      if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && IsWindow(root->handle))
        SetActiveWindow(root->handle);
      if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return false;
    }
  }
  // While a window holds the capture the cursor is its business: nobody is
  // asked, so a parent cannot take the focus from a button being pressed.
  if (IsWindow(hwnd) && !GetCapture())
    SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(r.hitTest, message));
  return IsWindow(hwnd);
}

}  // namespace

void PumpBackendEvents() {
  if (SignalWatcher::ClosePending()) {
    if (Window* main = MainWindow()) {
      SignalWatcher::TakeClose();
      // Sent, as the system sends it, between two messages of whatever loop
      // runs: the answer says whether the loops that wait for a key give way.
      const HWND hwnd = main->handle;
      if (SendMessageA(hwnd, WM_QUERYENDSESSION, 0, 0)) BeginSessionEnd();
      if (IsWindow(hwnd)) PostMessageA(hwnd, WM_CLOSE, 0, 0);
    }
  }
  TakeBackendEvents();
  auto& desktop = QueuedInput().desktopEvents;
  while (!desktop.empty()) {
    backend::InputEvent ev = desktop.front();
    desktop.pop_front();
    switch (ev.type) {
      case backend::EventType::Quit:
        if (Window* main = MainWindow()) PostMessageA(main->handle, WM_CLOSE, 0, 0);
        break;
      // A display that fails is the system's request to end, as a signal is.
      case backend::EventType::EndSession: SignalWatcher::RequestClose(); break;
      case backend::EventType::Activate: ProgramActivated(ev.active); break;
      case backend::EventType::Expose: PresentAgain(); break;
      default: break;
    }
  }
  TakeComeForwardRequests();
}

bool TakeInput(const Filter& f, bool remove, MSG* out) {
  InputQueue& input = QueuedInput();
  size_t i = 0;
  while (i < input.events.size()) {
    // A row of moves is one message: the pointer is where the last one left it.
    size_t last = i;
    if (input.events[i].ev.type == backend::EventType::MouseMove)
      while (last + 1 < input.events.size() && input.events[last + 1].ev.type == backend::EventType::MouseMove)
        ++last;
    const uint64_t first = input.events[i].serial;
    const QueuedEvent event = input.events[last];
    const uint64_t changes = input.changes;
    Routed r;
    const bool routed = Route(event, &r);  // a hit test asks the windows
    if (input.changes != changes) {
      i = 0;  // they pumped meanwhile: look again from the start
      continue;
    }
    if (!routed) {
      Consume(first, event.serial, nullptr);
      continue;
    }
    if (!f.Matches(r.msg.hwnd, r.msg.message)) {
      i = last + 1;
      continue;
    }
    if (IsMouseMessage(r.msg.message) && !event.announced) {
      input.events[last].announced = true;
      if (!Announce(r)) Consume(first, event.serial, nullptr);
      i = 0;  // the messages sent may have changed where everything goes
      continue;
    }
    *out = r.msg;
    if (remove) Consume(first, event.serial, &r);
    return true;
  }
  return false;
}

void QueuePointerRecheck() {
  const POINT pt = LastPointer();
  backend::InputEvent ev;
  ev.type = backend::EventType::MouseMove;
  ev.x = pt.x;
  ev.y = pt.y;
  ev.time = backend::EventTimeNow();
  Enqueue(ev);
}

bool AnyInput() { return !QueuedInput().events.empty(); }

uint64_t InputSoFar() { return QueuedInput().queuedSoFar; }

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

}  // namespace hb::user

using namespace hb::user;

SHORT GetKeyState(int nVirtKey) {
  uint8_t k = QueuedInput().keys[nVirtKey & 0xFF];
  return SHORT(((k & kHeld) ? 0x8000 : 0) | (k & kToggled));
}

SHORT GetAsyncKeyState(int vKey) {
  TakeBackendEvents();
  return (QueuedInput().asyncKeys[vKey & 0xFF] & kHeld) ? SHORT(0x8000) : SHORT(0);
}
