/*
 * Keeps each control's state in its own window: the font and icon handles sit in two extra-byte
 * slots and the text stays with DefWindowProcA, so nothing is allocated or freed here.
 * StaticWndProc routes the messages; a change of text, icon or enabled state ends in
 * RedrawParentUnder, which only invalidates. The drawing happens in the WM_PAINT that follows,
 * where Paint reads text, style and handles afresh. The parent takes part in each paint, since it
 * answers with the brush and can set colours on the same device context.
 */
#include "controls/static_control.h"

#include <string>

#include "controls/system_fonts.h"

namespace hb::controls {
namespace {

constexpr int kFontOffset = 0;
// The font slot is one LONG_PTR wide, so the icon starts at byte 8 in a 64-bit build and at byte 4
// in a 32-bit one; kStaticExtraBytes must cover both.
constexpr int kIconOffset = sizeof(LONG_PTR);

DWORD Type(HWND hwnd) { return DWORD(GetWindowLongA(hwnd, GWL_STYLE)) & SS_TYPEMASK; }
HFONT Font(HWND hwnd) { return reinterpret_cast<HFONT>(GetWindowLongPtrA(hwnd, kFontOffset)); }
HICON Icon(HWND hwnd) { return reinterpret_cast<HICON>(GetWindowLongPtrA(hwnd, kIconOffset)); }

std::string Text(HWND hwnd) {
  // The extra byte is room for the terminator; the resize then trims the string to the count
  // actually copied, zero for an empty text.
  std::string text(size_t(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(size_t(GetWindowTextA(hwnd, text.data(), int(text.size()))));
  return text;
}

UINT TextFormat(DWORD style) {
  UINT format = DT_EXPANDTABS;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format |= DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
  }
  // Without this flag DrawTextA reads "&Name" as "Name" with its N underlined.
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  return format;
}

void Paint(HWND hwnd, HDC hdc) {
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH brush = nullptr;
  if (HWND parent = GetParent(hwnd)) {
    brush = reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc),
                                                  reinterpret_cast<LPARAM>(hwnd)));
  }
  // With no parent or a null answer, nothing is filled and the text goes over whatever is already
  // there.
  if (brush) FillRect(hdc, &client, brush);
  if (Type(hwnd) == SS_ICON) {
    if (HICON icon = Icon(hwnd)) DrawIcon(hdc, 0, 0, icon);
    return;
  }
  HGDIOBJ oldFont = SelectObject(hdc, Font(hwnd) ? Font(hwnd) : GetSystemFont(SystemFont::Control));
  // Must come after WM_CTLCOLORSTATIC, so that grey wins over a text colour the parent has just
  // set.
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  std::string text = Text(hwnd);
  DrawTextA(hdc, text.c_str(), -1, &client, TextFormat(DWORD(GetWindowLongA(hwnd, GWL_STYLE))));
  SelectObject(hdc, oldFont);
}

void SetIcon(HWND hwnd, HICON icon) {
  SetWindowLongPtrA(hwnd, kIconOffset, reinterpret_cast<LONG_PTR>(icon));
  if (icon) {
    // The control takes the icon's size, as an icon static does.
    SetWindowPos(hwnd, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
  // The resize above is done with SWP_NOREDRAW, and a null icon skips it, so the repaint has to be
  // requested here.
  RedrawParentUnder(hwnd);
}

}  // namespace

void RedrawParentUnder(HWND control) {
  if (!IsWindowVisible(control)) return;
  HWND parent = GetParent(control);
  RECT r;
  GetWindowRect(control, &r);
  if (parent) {
    // The two points are the rectangle's corners, taken from screen to parent client coordinates,
    // which InvalidateRect expects.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(parent, &r, TRUE);
  }
  InvalidateRect(control, nullptr, TRUE);
}

LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      SetWindowLongPtrA(hwnd, kFontOffset, 0);
      SetWindowLongPtrA(hwnd, kIconOffset, 0);
      if (Type(hwnd) == SS_ICON && cs->lpszName && cs->lpszName[0]) {
        // The text names the icon: the program's own, else the system's.
        HICON icon = LoadIconA(cs->hInstance, cs->lpszName);
        if (!icon) icon = LoadIconA(nullptr, cs->lpszName);
        if (icon) SetIcon(hwnd, icon);
      }
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) Paint(hwnd, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint asks the parent for the background
    case WM_NCHITTEST:
      // A plain label lets the pointer through to what is beneath it.
      if (!(GetWindowLongA(hwnd, GWL_STYLE) & SS_NOTIFY)) return HTTRANSPARENT;
      return HTCLIENT;
    case WM_LBUTTONDOWN:
      if (GetWindowLongA(hwnd, GWL_STYLE) & SS_NOTIFY) {
        if (HWND parent = GetParent(hwnd))
          SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), STN_CLICKED),
                       reinterpret_cast<LPARAM>(hwnd));
      }
      return 0;
    case WM_SETTEXT: {
      // The new text must be stored before the redraw, because Paint fetches it from the window.
      LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
      RedrawParentUnder(hwnd);
      return result;
    }
    case WM_SETFONT:
      SetWindowLongPtrA(hwnd, kFontOffset, LONG_PTR(wParam));
      if (LOWORD(lParam)) RedrawParentUnder(hwnd);
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtrA(hwnd, kFontOffset);
    case WM_ENABLE:
      RedrawParentUnder(hwnd);
      return 0;
    case STM_SETICON: {
      // Read before SetIcon overwrites the slot; the sender gets the former handle back, and
      // neither icon is destroyed here.
      HICON old = Icon(hwnd);
      SetIcon(hwnd, reinterpret_cast<HICON>(wParam));
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(Icon(hwnd));
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace hb::controls
