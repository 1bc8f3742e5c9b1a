// Posting, sending, translating and dispatching messages.
#include "hb_backend.h"
#include "user/input.h"
#include "user/message_queue.h"
#include "user/window.h"

using namespace hb::user;

namespace {

// Windows-1252 for the characters 0x80-0x9F, where it parts from Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The program's code page byte for a character, or 0 when it has none.
unsigned char ToCodePage(char32_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<unsigned char>(ch);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] && kCp1252High[i] == ch) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

}  // namespace

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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
  if (unsigned char byte = ch ? ToCodePage(ch) : 0) {
    UINT charMessage = m == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    PostToQueue(MSG{msg->hwnd, charMessage, WPARAM(byte), msg->lParam, msg->time, msg->pt, 0});
  }
  return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (!msg->hwnd) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
