#include "controls/button.h"

#include <string>

#include "controls/button_painter.h"
#include "controls/static_control.h"
#include "controls/system_fonts.h"

namespace hb::controls {
namespace {

constexpr int kStateOffset = 0;
constexpr int kFontOffset = sizeof(LONG_PTR);

// State bits. The two public ones have the values BM_GETSTATE reports.
enum : LONG_PTR {
  kChecked = BST_CHECKED,
  kPushed = BST_PUSHED,
  kFocused = BST_FOCUS,
  kMouseDown = 0x100,  // pressed with the pointer, which the button has captured
  kSpaceDown = 0x200,  // pressed with the space bar
};

LONG_PTR State(HWND hwnd) { return GetWindowLongPtrA(hwnd, kStateOffset); }
bool Has(HWND hwnd, LONG_PTR bits) { return (State(hwnd) & bits) != 0; }
void SetBits(HWND hwnd, LONG_PTR bits, bool on) {
  LONG_PTR s = State(hwnd);
  SetWindowLongPtrA(hwnd, kStateOffset, on ? s | bits : s & ~bits);
}

UINT Type(HWND hwnd) { return UINT(GetWindowLongA(hwnd, GWL_STYLE) & BS_TYPEMASK); }
bool IsRadio(HWND hwnd) { return Type(hwnd) == BS_RADIOBUTTON || Type(hwnd) == BS_AUTORADIOBUTTON; }
HFONT Font(HWND hwnd) { return reinterpret_cast<HFONT>(GetWindowLongPtrA(hwnd, kFontOffset)); }

std::string Text(HWND hwnd) {
  std::string text(size_t(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(size_t(GetWindowTextA(hwnd, text.data(), int(text.size()))));
  return text;
}

// --- Looks ------------------------------------------------------------------

void DrawOwnerDrawn(HWND hwnd, HDC hdc, UINT action) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = UINT(GetDlgCtrlID(hwnd));
  dis.itemAction = action;
  if (Has(hwnd, kPushed)) dis.itemState |= ODS_SELECTED;
  if (Has(hwnd, kFocused)) dis.itemState |= ODS_FOCUS;
  if (!IsWindowEnabled(hwnd)) dis.itemState |= ODS_DISABLED;
  dis.hwndItem = hwnd;
  dis.hDC = hdc;
  GetClientRect(hwnd, &dis.rcItem);
  SendMessageA(parent, WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

// A radio button lies on its parent's picture: the parent says how the
// background goes (a null brush: not at all) and which text color to use, as
// for a static control.
void DrawRadio(HWND hwnd, HDC hdc) {
  RadioButtonLook look;
  GetClientRect(hwnd, &look.rect);
  if (HWND parent = GetParent(hwnd)) {
    auto brush = reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc),
                                                       reinterpret_cast<LPARAM>(hwnd)));
    if (brush) FillRect(hdc, &look.rect, brush);
  }
  look.text = Text(hwnd);
  look.font = Font(hwnd);
  look.checked = Has(hwnd, kChecked);
  look.pushed = Has(hwnd, kPushed);
  look.focused = Has(hwnd, kFocused);
  look.enabled = IsWindowEnabled(hwnd) != FALSE;
  PaintRadioButton(hdc, look);
}

void Draw(HWND hwnd, HDC hdc, UINT action) {
  if (Type(hwnd) == BS_OWNERDRAW) {
    DrawOwnerDrawn(hwnd, hdc, action);
    return;
  }
  if (IsRadio(hwnd)) {
    DrawRadio(hwnd, hdc);
    return;
  }
  PushButtonLook look;
  GetClientRect(hwnd, &look.rect);
  look.text = Text(hwnd);
  look.font = Font(hwnd);
  look.pushed = Has(hwnd, kPushed);
  look.focused = Has(hwnd, kFocused);
  look.enabled = IsWindowEnabled(hwnd) != FALSE;
  look.isDefault = Type(hwnd) == BS_DEFPUSHBUTTON;
  PaintPushButton(hdc, look);
}

// Draws a state change straight away instead of waiting for WM_PAINT: a
// button flashed by a shortcut, or clicked to start a long operation, must
// show its new look before the program goes on.
//
// A radio button is not drawn over itself: its background may be the
// parent's picture, so the parent is painted again beneath it first.
void DrawNow(HWND hwnd, UINT action) {
  if (!IsWindowVisible(hwnd)) return;
  if (IsRadio(hwnd)) {
    RedrawParentUnder(hwnd);
    return;
  }
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  Draw(hwnd, hdc, action);
  ReleaseDC(hwnd, hdc);
}

// --- Behaviour ----------------------------------------------------------------

void SetPushed(HWND hwnd, bool pushed) {
  if (Has(hwnd, kPushed) == pushed) return;
  SetBits(hwnd, kPushed, pushed);
  DrawNow(hwnd, ODA_SELECT);
}

void Notify(HWND hwnd, WORD code) {
  if (HWND parent = GetParent(hwnd)) {
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
  }
}

bool Inside(HWND hwnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

void OnMouseDown(HWND hwnd) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  SetCapture(hwnd);
  SetBits(hwnd, kMouseDown, true);
  SetPushed(hwnd, true);
}

void OnMouseMove(HWND hwnd, LPARAM lParam) {
  if (Has(hwnd, kMouseDown)) SetPushed(hwnd, Inside(hwnd, lParam));
}

void SetChecked(HWND hwnd, bool checked) {
  if (Has(hwnd, kChecked) == checked) return;
  SetBits(hwnd, kChecked, checked);
  DrawNow(hwnd, ODA_SELECT);
}

// An automatic radio button checks itself and clears the others of its group.
void CheckInGroup(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  SetChecked(hwnd, true);
  if (!parent) return;
  for (HWND other = GetNextDlgGroupItem(parent, hwnd, FALSE); other && other != hwnd;
       other = GetNextDlgGroupItem(parent, other, FALSE)) {
    if (SendMessageA(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessageA(other, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void Clicked(HWND hwnd) {
  if (Type(hwnd) == BS_AUTORADIOBUTTON) CheckInGroup(hwnd);
  Notify(hwnd, BN_CLICKED);
}

void OnMouseUp(HWND hwnd, LPARAM lParam) {
  if (!Has(hwnd, kMouseDown)) return;
  bool inside = Inside(hwnd, lParam);
  SetBits(hwnd, kMouseDown, false);
  ReleaseCapture();
  SetPushed(hwnd, false);
  if (inside) Clicked(hwnd);
}

// Ends a press without a click: the capture went elsewhere, the focus left, or
// the button was disabled.
void CancelPress(HWND hwnd) {
  if (Has(hwnd, kMouseDown)) {
    SetBits(hwnd, kMouseDown, false);
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  SetBits(hwnd, kSpaceDown, false);
  SetPushed(hwnd, false);
}

void OnKeyDown(HWND hwnd, WPARAM vk, LPARAM lParam) {
  const bool repeat = (lParam & (LPARAM(1) << 30)) != 0;
  if (vk != VK_SPACE || repeat || Has(hwnd, kMouseDown | kSpaceDown)) return;
  SetBits(hwnd, kSpaceDown, true);
  SetPushed(hwnd, true);
}

void OnKeyUp(HWND hwnd, WPARAM vk) {
  if (vk != VK_SPACE || !Has(hwnd, kSpaceDown)) return;
  SetBits(hwnd, kSpaceDown, false);
  SetPushed(hwnd, false);
  Clicked(hwnd);
}

void OnFocus(HWND hwnd, bool focused) {
  if (!focused && Has(hwnd, kMouseDown | kSpaceDown)) CancelPress(hwnd);
  SetBits(hwnd, kFocused, focused);
  DrawNow(hwnd, ODA_FOCUS);
}

LRESULT DialogCode(HWND hwnd) {
  switch (Type(hwnd)) {
    case BS_OWNERDRAW: return DLGC_BUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    default: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  }
}

void SetStyle(HWND hwnd, WPARAM style, BOOL redraw) {
  // Only the button's own low word changes; the window styles stay.
  LONG old = GetWindowLongA(hwnd, GWL_STYLE);
  SetWindowLongA(hwnd, GWL_STYLE, LONG((DWORD(old) & 0xFFFF0000u) | (DWORD(style) & 0xFFFFu)));
  if (redraw) {
    if (IsRadio(hwnd)) RedrawParentUnder(hwnd);
    else InvalidateRect(hwnd, nullptr, FALSE);
  }
}

}  // namespace

LRESULT CALLBACK ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      SetWindowLongPtrA(hwnd, kStateOffset, 0);
      SetWindowLongPtrA(hwnd, kFontOffset, 0);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) Draw(hwnd, hdc, ODA_DRAWENTIRE);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint covers the whole button
    case WM_LBUTTONDOWN:
      OnMouseDown(hwnd);
      return 0;
    case WM_LBUTTONDBLCLK:
      // An owner-drawn button reports the double click and stays up; a push
      // button takes the second click as another press.
      if (Type(hwnd) == BS_OWNERDRAW) Notify(hwnd, BN_DOUBLECLICKED);
      else OnMouseDown(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(hwnd, lParam);
      return 0;
    case WM_LBUTTONUP:
      OnMouseUp(hwnd, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      if (Has(hwnd, kMouseDown)) CancelPress(hwnd);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(hwnd, wParam, lParam);
      return 0;
    case WM_KEYUP:
      OnKeyUp(hwnd, wParam);
      return 0;
    case WM_SETFOCUS:
      OnFocus(hwnd, true);
      return 0;
    case WM_KILLFOCUS:
      OnFocus(hwnd, false);
      return 0;
    case WM_ENABLE:
      if (!wParam) CancelPress(hwnd);
      DrawNow(hwnd, ODA_DRAWENTIRE);
      return 0;
    case WM_SETTEXT: {
      LRESULT result = DefWindowProcA(hwnd, msg, wParam, lParam);
      if (IsRadio(hwnd)) RedrawParentUnder(hwnd);
      else InvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    case WM_SETFONT:
      SetWindowLongPtrA(hwnd, kFontOffset, LONG_PTR(wParam));
      if (LOWORD(lParam)) {
        if (IsRadio(hwnd)) RedrawParentUnder(hwnd);
        else InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_GETFONT:
      return GetWindowLongPtrA(hwnd, kFontOffset);
    case WM_GETDLGCODE:
      return DialogCode(hwnd);
    case BM_GETSTATE:
      return State(hwnd) & (kChecked | kPushed | kFocused);
    case BM_GETCHECK:
      return IsRadio(hwnd) && Has(hwnd, kChecked) ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
      // Only the buttons that show a check keep one.
      if (IsRadio(hwnd)) SetChecked(hwnd, wParam == BST_CHECKED);
      return 0;
    case BM_SETSTATE:
      SetPushed(hwnd, wParam != 0);
      return 0;
    case BM_SETSTYLE:
      SetStyle(hwnd, wParam, BOOL(lParam));
      return 0;
    case BM_CLICK:
      // As if the user clicked it: the button takes the focus, shows the press
      // and tells the parent.
      if (!IsWindowEnabled(hwnd)) return 0;
      SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageA(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace hb::controls
