/*
 * Turns keyboard messages for a dialog or its controls into focus moves, clicks and WM_COMMAND
 * messages. IsDialogMessageA hands key presses to OnKeyDown and characters to OnChar, and whatever
 * they leave unused it translates and dispatches itself. Nothing is remembered between messages:
 * the child list, styles, focus and WM_GETDLGCODE answers are asked for afresh. Focus moves go
 * through SetDialogFocus, so the default frame is brought up to date after each of them.
 */
#include "dialog/dialog_navigation.h"

#include <cctype>
#include <string>
#include <vector>

namespace hb::dialog {
namespace {

std::vector<HWND> Controls(HWND dialog) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

DWORD Style(HWND hwnd) { return DWORD(GetWindowLongA(hwnd, GWL_STYLE)); }
// By the control's own style: a dialog not shown yet still has its order.
bool Reachable(HWND hwnd) { return (Style(hwnd) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }
// With a key and its message the control can answer for that one key; with the defaults it is
// asked about itself in general.
LRESULT CodeOf(HWND hwnd, WPARAM key = 0, const MSG* msg = nullptr) {
  return SendMessageA(hwnd, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(msg));
}
// Either bit will do, because a push button reports one or the other depending on whether it has
// the default frame now.
bool IsPushButton(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// The dialog's control that holds the focus, or null.
HWND FocusedControl(HWND dialog) {
  HWND focus = GetFocus();
  // IsChild also accepts deeper descendants, such as the edit inside a combo box, so the climb
  // below ends at the dialog's direct child. It also guarantees that the climb meets the dialog.
  if (!focus || !IsChild(dialog, focus)) return nullptr;
  while (GetParent(focus) != dialog) focus = GetParent(focus);
  return focus;
}

// A window that is not in the list gives list.size(), which callers compare with their count.
size_t IndexOf(const std::vector<HWND>& list, HWND hwnd) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == hwnd) return i;
  return list.size();
}

std::string TextOf(HWND hwnd) {
  // One byte more than the length, for the ending zero GetWindowTextA writes; the second resize
  // cuts the text to what was copied.
  std::string text(size_t(GetWindowTextLengthA(hwnd)) + 1, '\0');
  text.resize(size_t(GetWindowTextA(hwnd, text.data(), int(text.size()))));
  return text;
}

// The letter after a single '&' ("&&" is an ampersand of the text), or 0.
char MnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return text[i + 1];
    // Steps over the second half of a pair: in "A&&B&C" the pair at 1 and 2 is passed and the '&'
    // at 4 gives 'C'.
    ++i;
  }
  return 0;
}

// The control whose mnemonic is `c`, looked for from the one after the focus
// onwards, so that two controls with one letter take turns.
HWND FindMnemonic(HWND dialog, char c) {
  std::vector<HWND> list = Controls(dialog);
  const size_t n = list.size();
  if (n == 0) return nullptr;
  size_t focus = IndexOf(list, FocusedControl(dialog));
  if (focus == n) focus = n - 1;  // without a focus the first control comes first
  const int wanted = std::tolower(static_cast<unsigned char>(c));
  // The last step, n, comes back to the focused control, so its own mnemonic still works when no
  // other control has that letter.
  for (size_t step = 1; step <= n; ++step) {
    HWND h = list[(focus + step) % n];
    if (!Reachable(h)) continue;
    // With SS_NOPREFIX a label shows '&' as plain text. The bit has this meaning only for statics,
    // hence the DLGC_STATIC test first.
    if ((CodeOf(h) & DLGC_STATIC) && (Style(h) & SS_NOPREFIX)) continue;
    char m = MnemonicOf(TextOf(h));
    if (m && std::tolower(static_cast<unsigned char>(m)) == wanted) return h;
  }
  return nullptr;
}

void PressMnemonic(HWND dialog, HWND hit) {
  LRESULT code = CodeOf(hit);
  if (code & DLGC_STATIC) {
    // A label leads to the control after it.
    if (HWND next = GetNextDlgTabItem(dialog, hit, FALSE)) SetDialogFocus(dialog, next);
    return;
  }
  if (code & DLGC_BUTTON) {
    // Check boxes and radio buttons are given the focus before the click; for a push button only
    // the click is sent.
    if (!IsPushButton(code)) SetDialogFocus(dialog, hit);
    SendMessageA(hit, BM_CLICK, 0, 0);
    return;
  }
  SetDialogFocus(dialog, hit);
}

// Enter goes to the focused push button, else to the id the dialog names through DM_GETDEFID, else
// to IDOK.
void PressDefault(HWND dialog) {
  HWND focus = FocusedControl(dialog);
  int id = IDOK;
  HWND control = nullptr;
  if (focus && IsPushButton(CodeOf(focus))) {
    id = GetDlgCtrlID(focus);
    control = focus;
  } else {
    LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
    control = GetDlgItem(dialog, id);
  }
  // A disabled button swallows the key, but a missing one does not: the command then goes out with
  // a null handle, so a dialog without such a button still hears of it.
  if (control && !IsWindowEnabled(control)) return;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

void PressCancel(HWND dialog) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) return;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

void MoveInGroup(HWND dialog, bool back) {
  HWND current = FocusedControl(dialog);
  if (!current) return;
  HWND next = GetNextDlgGroupItem(dialog, current, back);
  // The group search returns the control it started from when no other is reachable; stopping here
  // keeps that one from being clicked.
  if (!next || next == current) return;
  SetDialogFocus(dialog, next);
  // A radio button reached by the arrows is chosen, as if clicked.
  if ((CodeOf(next) & DLGC_RADIOBUTTON) && SendMessageA(next, BM_GETCHECK, 0, 0) == BST_UNCHECKED)
    SendMessageA(next, BM_CLICK, 0, 0);
}

// True when the dialog used the key up.
bool OnKeyDown(HWND dialog, const MSG& msg) {
  LRESULT code = CodeOf(msg.hwnd, msg.wParam, &msg);
  // Tested before the switch, so such a control gets Enter and Escape too, not just Tab and the
  // arrows.
  if (code & DLGC_WANTALLKEYS) return false;
  switch (msg.wParam) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return false;
      if (HWND next = GetNextDlgTabItem(dialog, FocusedControl(dialog), GetKeyState(VK_SHIFT) < 0))
        SetDialogFocus(dialog, next);
      // Used even if the focus had nowhere to go: a used key is not translated, so no tab
      // character follows it.
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (code & DLGC_WANTARROWS) return false;
      MoveInGroup(dialog, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
      return true;
    case VK_RETURN:
      PressDefault(dialog);
      return true;
    case VK_ESCAPE:
      PressCancel(dialog);
      return true;
    default:
      return false;
  }
}

bool OnChar(HWND dialog, const MSG& msg) {
  // Keeps out control characters such as Enter (0x0D) and Escape (0x1B), and values that would not
  // fit the cast to char below.
  if (msg.wParam < 0x20 || msg.wParam > 0xFF) return false;
  LRESULT code = CodeOf(msg.hwnd, msg.wParam, &msg);
  // Only plain characters give way to a control that wants them; WM_SYSCHAR, typed with Alt, looks
  // for a mnemonic even from an edit field.
  if (msg.message == WM_CHAR && (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))) return false;
  HWND hit = FindMnemonic(dialog, char(msg.wParam));
  if (!hit) return false;
  PressMnemonic(dialog, hit);
  return true;
}

}  // namespace

void SetDialogFocus(HWND dialog, HWND control) {
  if (!control) return;
  // The focus must move first, since the next call reads it back to choose the button.
  SetFocus(control);
  FollowFocusWithDefault(dialog);
}

void FollowFocusWithDefault(HWND dialog) {
  HWND focus = FocusedControl(dialog);
  if (!focus) return;
  HWND wanted = nullptr;
  if (IsPushButton(CodeOf(focus))) {
    wanted = focus;
  } else {
    LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(def) == DC_HASDEFID) wanted = GetDlgItem(dialog, LOWORD(def));
  }
  for (HWND c : Controls(dialog)) {
    LRESULT code = CodeOf(c);
    if (!IsPushButton(code)) continue;
    bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
    // Only buttons whose frame is wrong are told. When the focus goes from a default OK to Cancel,
    // Cancel gains the frame and OK loses it; the rest are not redrawn.
    if (isDefault != (c == wanted)) SendMessageA(c, BM_SETSTYLE, c == wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

}  // namespace hb::dialog

using namespace hb::dialog;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> list = Controls(dialog);
  const size_t n = list.size();
  if (n == 0) return nullptr;
  size_t at = IndexOf(list, control);
  if (at == n) at = previous ? 0 : n - 1;  // from outside: the first (or last) is next
  for (size_t step = 1; step <= n; ++step) {
    // Adding n before subtracting keeps the unsigned index from wrapping: with n = 4, at = 1 and
    // step 2 backwards, (1 + 4 - 2) % 4 = 3.
    size_t i = previous ? (at + n - step % n) % n : (at + step) % n;
    if (Reachable(list[i]) && (Style(list[i]) & WS_TABSTOP)) return list[i];
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> list = Controls(dialog);
  const size_t n = list.size();
  size_t at = IndexOf(list, control);
  if (at == n) return n ? list[0] : nullptr;
  // The group runs from the control with WS_GROUP at or before this one up
  // to the next control with WS_GROUP.
  size_t first = at;
  while (first > 0 && !(Style(list[first]) & WS_GROUP)) --first;
  size_t end = at + 1;
  while (end < n && !(Style(list[end]) & WS_GROUP)) ++end;
  const size_t size = end - first;
  for (size_t step = 1; step < size; ++step) {
    // Wraps inside the group: for controls 3 to 5, going back from 3 gives 3 + (0 + 3 - 1) % 3 =
    // 5.
    size_t i = first + (previous ? (at - first + size - step) % size : (at - first + step) % size);
    if (Reachable(list[i])) return list[i];
  }
  return control;
}

BOOL IsDialogMessageA(HWND dialog, LPMSG msg) {
  if (!dialog || !msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  bool used = false;
  switch (msg->message) {
    case WM_KEYDOWN: used = OnKeyDown(dialog, *msg); break;
    case WM_CHAR:
    case WM_SYSCHAR: used = OnChar(dialog, *msg); break;
    default: break;
  }
  if (!used) {
    TranslateMessage(msg);
    DispatchMessageA(msg);
  }
  // TRUE even for a message the dialog had no use for, as it was dispatched above; a caller that
  // dispatched it again would deliver it twice.
  return TRUE;
}
