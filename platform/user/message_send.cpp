// Posting, sending, translating and dispatching messages.
#include "hb_backend.h"
#include "hb_text.h"
#include "user/input.h"
#include "user/message_queue.h"
#include "user/window.h"

using namespace hb::user;

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null hwnd is let through: the message then belongs to no window, which a filter of (HWND)-1
  // picks out.
  if (hwnd && !IsLiveHandle(hwnd)) return FALSE;
  PostToQueue(MSG{hwnd, message, wParam, lParam, NowMs(), LastPointer(), 0});
  return TRUE;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  RequireMainThread("SendMessageA");
  Window* w = Find(hwnd);
  if (!w || !w->proc) return 0;
  // Nothing of the window is touched after the call: it may be gone by then.
  return w->proc(hwnd, message, wParam, lParam);
}

// Sets a flag and queues nothing: WM_QUIT is made once no matching posted message is left, and a
// second call before then replaces the exit code.
void PostQuitMessage(int exitCode) { SetQuit(exitCode); }

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  UINT m = msg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return m == WM_KEYUP || m == WM_SYSKEYUP;
  hb::backend::Backend* b = hb::backend::Current();
  if (!b) return TRUE;
  KeyOrigin origin;
  if (!DecodeKeyOrigin(msg->lPrivate, &origin)) {
    // A key message made by the program: the scan code from lParam, no modifiers.
    origin = KeyOrigin{uint32_t((msg->lParam >> 16) & 0xFF), 0};
  }
  char32_t ch = b->TranslateKey(uint32_t(msg->wParam), origin.scancode, origin.mods);
  // A zero from either step posts nothing, yet the key still counts as translated.
  if (unsigned char byte = ch ? hb::CodePageByteOf(ch) : 0) {
    UINT charMessage = m == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // Posted messages are retrieved before input, so an unfiltered loop gets the character before
    // the next key.
    PostToQueue(MSG{msg->hwnd, charMessage, WPARAM(byte), msg->lParam, msg->time, msg->pt, 0});
  }
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // Tested before the null window below, so that a timer without a window still reaches its
  // callback.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (!msg->hwnd) return 0;
  // The handle is looked up again there, so a window gone since retrieval yields 0.
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
