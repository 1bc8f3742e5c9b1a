// What a window does with a message its procedure leaves alone.
#include <algorithm>
#include <cstring>

#include "user/placement.h"
#include "user/window.h"
#include "user/window_class.h"

using namespace hb::user;

namespace {

// A class background of the form (HBRUSH)(COLOR_x + 1) names a system color.
HBRUSH ClassBrush(const Window* w) {
  HBRUSH brush = w->cls->wc.hbrBackground;
  auto value = reinterpret_cast<uintptr_t>(brush);
  // The stored value is one more than the colour index, so 6 gives GetSysColorBrush(5). Null fails
  // the lower bound and a real handle lies above the upper one, so both are returned as they are.
  if (value >= 1 && value <= COLOR_GRADIENTINACTIVECAPTION + 1) return GetSysColorBrush(int(value - 1));
  return brush;
}

LRESULT EraseBackground(Window* w, HDC hdc) {
  HBRUSH brush = ClassBrush(w);
  if (!brush || !hdc) return 0;
  RECT client = w->ClientRect();
  FillRect(hdc, &client, brush);  // the context is already clipped to what needs erasing
  return 1;
}

// Takes a handle, not a pointer, because the parent is asked by message and may destroy this
// window. A parent that also ends up here asks its own parent first, so the outermost ancestor
// decides before any class cursor is used.
LRESULT SetCursorFromClass(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  // The parent has the first word: a dialog may want one cursor over all its controls.
  if (w->parent) {
    if (SendMessageA(w->parent->handle, WM_SETCURSOR, wParam, lParam)) return TRUE;
    if (!(w = Find(hwnd))) return FALSE;
  }
  if (LOWORD(lParam) != HTCLIENT) return FALSE;
  if (HCURSOR cursor = w->cls->wc.hCursor) {
    SetCursor(cursor);
    return TRUE;
  }
  return FALSE;
}

LRESULT CopyText(const Window* w, WPARAM size, LPSTR buffer) {
  if (!buffer || size == 0) return 0;
  // The size counts the terminator: "Hello" with size 4 copies three characters, ends them at
  // buffer[3] and returns 3. Size 0 has to be turned away above, or size - 1 would wrap round.
  size_t n = std::min<size_t>(w->text.size(), size - 1);
  std::memcpy(buffer, w->text.data(), n);
  buffer[n] = '\0';
  return LRESULT(n);
}

// Relies on the WM_CTLCOLOR messages having consecutive numbers.
bool IsCtlColor(UINT m) { return m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC; }

LRESULT ControlColor(UINT m, HDC hdc) {
  bool window = m == WM_CTLCOLOREDIT || m == WM_CTLCOLORLISTBOX;
  SetTextColor(hdc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
  SetBkColor(hdc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE));
}

}  // namespace

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // The name may be a resource number instead of a pointer; reading it as a string would
      // fault, so the text is then left alone.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty paint validates the update region; without it WM_PAINT would keep coming.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return EraseBackground(w, reinterpret_cast<HDC>(wParam));
    case WM_SETCURSOR: return SetCursorFromClass(hwnd, wParam, lParam);
    case WM_NCHITTEST: {
      RECT r = ScreenRect(w);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      return PtInRect(&r, p) ? HTCLIENT : HTNOWHERE;
    }
    case WM_MOUSEACTIVATE:
      if (w->parent)
        if (LRESULT answer = SendMessageA(w->parent->handle, WM_MOUSEACTIVATE, wParam, lParam)) return answer;
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(hwnd);
      return 0;
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
      TellDesktopTitle(w);
      return TRUE;
    case WM_GETTEXT: return CopyText(w, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_SYSKEYDOWN:
      // Bit 29 says Alt is held. It must be tested because, with no focus window, a plain F4 also
      // arrives as WM_SYSKEYDOWN.
      if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29)))
        SendMessageA(Root(w)->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are the system's own, so 0xF063 still counts as SC_CLOSE (0xF060).
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          // Goes through WM_CLOSE so that the window's procedure can refuse; only the default
          // answer destroys it.
          if (!(w->cls->wc.style & CS_NOCLOSE)) SendMessageA(hwnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); break;
      }
      return 0;
    default:
      if (IsCtlColor(message)) return ControlColor(message, reinterpret_cast<HDC>(wParam));
      return 0;
  }
}
