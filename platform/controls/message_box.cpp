// MessageBoxA: a pop-up window owned by the caller's top-level window, with a
// caption bar, an icon, the wrapped text and a row of push buttons, run in a
// modal loop of its own.
#include "controls/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "hb_backend.h"
#include "controls/button.h"
#include "controls/button_painter.h"
#include "controls/message_box_layout.h"
#include "controls/system_fonts.h"
#include "controls/window_chrome.h"
#include "kernel/ui_language.h"
#include "dialog/modal_loop.h"
#include "user/signal_watcher.h"
#include "windows.h"

namespace hb::controls {
namespace {

constexpr SIZE kScreen{800, 600};
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;


struct Box {
  MessageBoxContent content;
  MessageBoxGeometry geometry;
  std::string caption, text;
  std::vector<uint32_t> iconPixels;  // over the content colour, 0x00RRGGBB
  HWND hwnd = nullptr;
  std::vector<HWND> buttons;
  bool answered = false;
  int answer = 0;
  bool traced = false;
};

Box* BoxOf(HWND hwnd) { return reinterpret_cast<Box*>(GetWindowLongPtrA(hwnd, 0)); }

void Answer(Box& box, int id) {
  if (box.answered) return;
  box.answered = true;
  box.answer = id;
}

// --- Measuring and drawing ----------------------------------------------------

SIZE MeasureText(const std::string& text, int width) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetSystemFont(SystemFont::Message));
  RECT r{0, 0, width, 0};
  DrawTextA(dc, text.c_str(), -1, &r, kTextFormat | DT_CALCRECT);
  SelectObject(dc, old);
  DeleteDC(dc);
  return {r.right - r.left, r.bottom - r.top};
}

int TextWidth(const char* text, SystemFont font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetSystemFont(font));
  SIZE size{};
  GetTextExtentPoint32A(dc, text, int(std::char_traits<char>::length(text)), &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  return size.cx;
}

void DrawIcon(HDC hdc, const Box& box) {
  const RECT& r = box.geometry.icon;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = kMessageIconSize;
  bmi.bmiHeader.biHeight = -kMessageIconSize;  // top row first
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  StretchDIBits(hdc, r.left, r.top, kMessageIconSize, kMessageIconSize, 0, 0, kMessageIconSize,
                kMessageIconSize, box.iconPixels.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
}

void Paint(HDC hdc, const Box& box) {
  const MessageBoxGeometry& g = box.geometry;
  PaintChrome(hdc, RECT{0, 0, g.size.cx, g.size.cy}, g.caption, g.buttonBand, box.caption.c_str());
  if (!box.iconPixels.empty()) DrawIcon(hdc, box);

  int oldMode = SetBkMode(hdc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(hdc, GetSystemFont(SystemFont::Message));
  SetTextColor(hdc, kChromeText);
  RECT text = g.text;
  DrawTextA(hdc, box.text.c_str(), -1, &text, kTextFormat);
  SelectObject(hdc, oldFont);
  SetBkMode(hdc, oldMode);
}

// --- Keyboard -----------------------------------------------------------------
// The keys are the dialog manager's: Enter presses the focused button (the
// default one when the focus is elsewhere), Escape is IDCANCEL, Tab and the
// arrows go round the buttons, which form one group.

bool HasButton(const Box& box, int id) {
  return std::any_of(box.content.buttons.begin(), box.content.buttons.end(),
                     [id](const MessageBoxButton& b) { return b.id == id; });
}

void OnCommand(Box& box, WPARAM wParam) {
  if (HIWORD(wParam) != BN_CLICKED) return;
  const int id = LOWORD(wParam);
  if (HasButton(box, id)) {
    Answer(box, id);
  } else if (id == IDCANCEL && box.content.escapeAnswer) {
    // Escape in a box without Cancel answers as the box's flags say.
    Answer(box, box.content.escapeAnswer);
  }
}

LRESULT CALLBACK MessageBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Box* box = BoxOf(hwnd);
  switch (msg) {
    case WM_CREATE:
      SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc && box) Paint(hdc, *box);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_COMMAND:
      if (box) OnCommand(*box, wParam);
      return 0;
    case DM_GETDEFID:
      return box ? MAKELONG(box->content.buttons[box->content.defaultButton].id, DC_HASDEFID) : 0;
    case WM_CLOSE:
      // Closing the box is the same as Escape; it is never destroyed from here.
      if (box && box->content.escapeAnswer) Answer(*box, box->content.escapeAnswer);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// --- The modal run ------------------------------------------------------------

std::string ButtonLabels(const Box& box) {
  std::string labels;
  for (const MessageBoxButton& b : box.content.buttons) labels += (labels.empty() ? "" : ",") + std::string(b.label);
  return labels;
}

void TraceShown(Box& box) {
  if (box.traced) return;
  box.traced = true;
  if (backend::Backend* b = backend::Current()) {
    b->Trace("messagebox", box.caption + "|" + box.text + "|" + ButtonLabels(box) + "|" +
                               StandardIconName(box.content.icon));
  }
}

// Disables the windows the box is modal for.
void DisableOwners(dialog::ModalOwners& owners, HWND owner, UINT type) {
  auto disable = [&](HWND w) { owners.Disable(w); };
  if (owner) {
    disable(owner);
  } else if ((type & MB_MODEMASK) == MB_TASKMODAL) {
    // Every top-level window of the program: they are siblings, so one of
    // them leads to the rest.
    HWND any = GetActiveWindow();
    if (!any) any = dialog::TopLevelOf(GetFocus());
    if (!any) any = GetForegroundWindow();
    for (HWND w = any ? GetWindow(any, GW_HWNDFIRST) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT)) {
      if (!(GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) disable(w);
    }
  }
}

bool CreateBoxWindow(Box& box, HWND owner, UINT type) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  const SIZE size = box.geometry.size;
  DWORD exStyle = (type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0;
  box.hwnd = CreateWindowExA(exStyle, kMessageBoxClass, box.caption.c_str(), WS_POPUP, (kScreen.cx - size.cx) / 2,
                             (kScreen.cy - size.cy) / 2, size.cx, size.cy, owner, nullptr, instance, &box);
  if (!box.hwnd) return false;
  for (size_t i = 0; i < box.content.buttons.size(); ++i) {
    const RECT& r = box.geometry.buttons[i];
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                  DWORD(i == box.content.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND b = CreateWindowExA(0, kButtonClass, box.content.buttons[i].label, style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, box.hwnd,
                             reinterpret_cast<HMENU>(INT_PTR(box.content.buttons[i].id)), instance, nullptr);
    SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(GetSystemFont(SystemFont::Control)), FALSE);
    box.buttons.push_back(b);
  }
  return true;
}

void Show(Box& box, UINT type) {
  ShowWindow(box.hwnd, SW_SHOWNORMAL);
  HWND focus = GetFocus();
  if (focus != box.hwnd && !IsChild(box.hwnd, focus)) SetFocus(box.buttons[box.content.defaultButton]);
  UpdateWindow(box.hwnd);
  if (type & MB_SETFOREGROUND) {
    if (backend::Backend* b = backend::Current()) b->Raise();
  }
  TraceShown(box);
}

// Runs until a button is chosen, WM_QUIT comes or the session ends, in the
// dialogs' own loop.
void RunModal(Box& box, UINT type) {
  dialog::ModalRun run;
  run.window = box.hwnd;
  run.ended = [&box] { return box.answered; };
  run.show = [&box, type] { Show(box, type); };
  run.quit = [&box] { Answer(box, box.content.quitAnswer); };
  dialog::RunModalLoop(run);
  Answer(box, 0);  // the box went without an answer
}

}  // namespace

void RegisterMessageBoxClass() {
  WNDCLASSA wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = MessageBoxWndProc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kMessageBoxClass;
  RegisterClassA(&wc);
}

}  // namespace hb::controls

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  using namespace hb::controls;
  Box box;
  box.content = DescribeMessageBox(uType);
  // Once the session is ending the box would only give way at once: it is
  // not shown, and answers as a WM_QUIT would.
  if (hb::user::SessionEnding()) return box.content.quitAnswer;
  box.caption = lpCaption ? lpCaption : hb::kernel::SystemText("Error");
  box.text = lpText ? lpText : "";
  if (box.content.icon != StandardIcon::None) {
    const uint32_t background = GetRValue(kChromeContent) << 16 | GetGValue(kChromeContent) << 8 |
                                GetBValue(kChromeContent);
    box.iconPixels = RenderStandardIconOver(box.content.icon, kMessageIconSize, background);
  }
  std::vector<int> labelWidths;
  for (const MessageBoxButton& b : box.content.buttons) labelWidths.push_back(TextWidth(b.label, SystemFont::Control));
  box.geometry = LayoutMessageBox(box.content, TextWidth(box.caption.c_str(), SystemFont::Caption), labelWidths,
                                  [&](int width) { return MeasureText(box.text, width); }, kScreen);

  HWND owner = hb::dialog::TopLevelOf(hWnd);
  HWND previousFocus = GetFocus();
  // The owner is disabled before the box exists, so that no input reaches it
  // in between and it never sees the box come up while enabled.
  hb::dialog::ModalOwners owners;
  DisableOwners(owners, owner, uType);
  if (CreateBoxWindow(box, owner, uType)) {
    SetFocus(box.buttons[box.content.defaultButton]);
    RunModal(box, uType);
  } else {
    Answer(box, 0);
  }

  TraceShown(box);
  if (hb::backend::Backend* b = hb::backend::Current()) b->Trace("messagebox-answer", std::to_string(box.answer));
  // Enabled again before the box goes, so that the owner is there to be
  // activated when it does.
  owners.EnableAgain();
  if (box.hwnd) DestroyWindow(box.hwnd);
  if (previousFocus && IsWindow(previousFocus)) SetFocus(previousFocus);
  return box.answer;
}

BOOL WINAPI MessageBeep(UINT uType) {
  if (hb::backend::Backend* b = hb::backend::Current()) b->Beep();
  return TRUE;
}
