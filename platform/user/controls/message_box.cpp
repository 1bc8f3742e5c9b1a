// MessageBoxA: a pop-up window owned by the caller's top-level window, with a
// caption bar, an icon, the wrapped text and a row of push buttons, run in a
// modal loop of its own.
#include "user/controls/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "user/controls/button.h"
#include "user/controls/button_painter.h"
#include "user/controls/message_box_layout.h"
#include "user/controls/system_fonts.h"
#include "windows.h"

namespace hb::controls {
namespace {

constexpr SIZE kScreen{800, 600};
constexpr UINT kTextFormat = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

constexpr COLORREF kBorderColour = RGB(38, 74, 128);
constexpr COLORREF kCaptionColour = RGB(52, 104, 178);
constexpr COLORREF kCaptionText = RGB(255, 255, 255);
constexpr COLORREF kContentColour = RGB(255, 255, 255);
constexpr COLORREF kBandLine = RGB(223, 223, 223);
constexpr COLORREF kTextColour = RGB(28, 28, 28);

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

void Fill(HDC hdc, const RECT& r, COLORREF colour) {
  SetDCBrushColor(hdc, colour);
  FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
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
  RECT all{0, 0, g.size.cx, g.size.cy};
  Fill(hdc, all, kBorderColour);
  Fill(hdc, g.caption, kCaptionColour);
  RECT content{g.caption.left, g.caption.bottom, g.caption.right, g.buttonBand.top};
  Fill(hdc, content, kContentColour);
  Fill(hdc, g.buttonBand, kButtonFace);
  Fill(hdc, RECT{g.buttonBand.left, g.buttonBand.top, g.buttonBand.right, g.buttonBand.top + 1}, kBandLine);

  int oldMode = SetBkMode(hdc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(hdc, GetSystemFont(SystemFont::Caption));
  SetTextColor(hdc, kCaptionText);
  RECT caption{g.caption.left + 12, g.caption.top, g.caption.right - 12, g.caption.bottom};
  DrawTextA(hdc, box.caption.c_str(), -1, &caption, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);

  if (!box.iconPixels.empty()) DrawIcon(hdc, box);

  SelectObject(hdc, GetSystemFont(SystemFont::Message));
  SetTextColor(hdc, kTextColour);
  RECT text = g.text;
  DrawTextA(hdc, box.text.c_str(), -1, &text, kTextFormat);
  SelectObject(hdc, oldFont);
  SetBkMode(hdc, oldMode);
}

// --- Keyboard -----------------------------------------------------------------

size_t FocusedButton(const Box& box) {
  auto found = std::find(box.buttons.begin(), box.buttons.end(), GetFocus());
  return found == box.buttons.end() ? box.content.defaultButton : size_t(found - box.buttons.begin());
}

// The default frame follows the focus among the buttons, so that the button
// Enter would answer is always the one that looks it.
void SyncDefaultLook(const Box& box) {
  size_t focused = FocusedButton(box);
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    HWND b = box.buttons[i];
    DWORD type = DWORD(GetWindowLongA(b, GWL_STYLE)) & BS_TYPEMASK;
    DWORD wanted = i == focused ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if (type != wanted) SendMessageA(b, BM_SETSTYLE, wanted, TRUE);
  }
}

void MoveFocus(Box& box, int step) {
  const int n = int(box.buttons.size());
  const size_t next = size_t((int(FocusedButton(box)) + n + step) % n);
  SetFocus(box.buttons[next]);
  SyncDefaultLook(box);
}

// The keys the box itself answers, taken before they reach the focused
// button; true when the message was used up.
bool HandleKey(Box& box, const MSG& msg) {
  if (msg.message != WM_KEYDOWN || !(msg.hwnd == box.hwnd || IsChild(box.hwnd, msg.hwnd))) return false;
  switch (msg.wParam) {
    case VK_RETURN:
      Answer(box, box.content.buttons[FocusedButton(box)].id);
      return true;
    case VK_ESCAPE:
      if (box.content.escapeAnswer) Answer(box, box.content.escapeAnswer);
      return true;
    case VK_TAB:
      MoveFocus(box, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
      return true;
    case VK_LEFT:
    case VK_UP:
      MoveFocus(box, -1);
      return true;
    case VK_RIGHT:
    case VK_DOWN:
      MoveFocus(box, 1);
      return true;
    default:
      return false;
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
      if (box && HIWORD(wParam) == BN_CLICKED &&
          std::find(box->buttons.begin(), box->buttons.end(), reinterpret_cast<HWND>(lParam)) != box->buttons.end()) {
        Answer(*box, LOWORD(wParam));
      }
      return 0;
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

HWND TopLevelOf(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return nullptr;
  while (hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

// Disables the windows the box is modal for and returns those it disabled,
// so that exactly they are enabled again.
std::vector<HWND> DisableOwners(HWND owner, UINT type) {
  std::vector<HWND> disabled;
  auto disable = [&](HWND w) {
    if (IsWindowEnabled(w)) {
      EnableWindow(w, FALSE);
      disabled.push_back(w);
    }
  };
  if (owner) {
    disable(owner);
  } else if ((type & MB_MODEMASK) == MB_TASKMODAL) {
    // Every top-level window of the program: they are siblings, so one of
    // them leads to the rest.
    HWND any = GetActiveWindow();
    if (!any) any = TopLevelOf(GetFocus());
    if (!any) any = GetForegroundWindow();
    for (HWND w = any ? GetWindow(any, GW_HWNDFIRST) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT)) {
      if (!(GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) disable(w);
    }
  }
  return disabled;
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
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP |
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

// Runs until a button is chosen or WM_QUIT comes. The box appears once the
// queue has run dry, so that input already waiting (and a box answered by
// it) never flashes a half-made window.
void RunModal(Box& box, UINT type) {
  bool shown = false;
  MSG msg;
  while (!box.answered) {
    if (!shown && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      Show(box, type);
      shown = true;
    }
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      Answer(box, box.content.quitAnswer);
      PostQuitMessage(int(msg.wParam));  // the caller's own loop must see the quit too
      break;
    }
    if (got < 0) {
      Answer(box, 0);
      break;
    }
    if (HandleKey(box, msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (!box.answered) SyncDefaultLook(box);
  }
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
  box.caption = lpCaption ? lpCaption : "Error";
  box.text = lpText ? lpText : "";
  if (box.content.icon != StandardIcon::None) {
    const uint32_t background = GetRValue(kContentColour) << 16 | GetGValue(kContentColour) << 8 |
                                GetBValue(kContentColour);
    box.iconPixels = RenderStandardIconOver(box.content.icon, kMessageIconSize, background);
  }
  std::vector<int> labelWidths;
  for (const MessageBoxButton& b : box.content.buttons) labelWidths.push_back(TextWidth(b.label, SystemFont::Control));
  box.geometry = LayoutMessageBox(box.content, TextWidth(box.caption.c_str(), SystemFont::Caption), labelWidths,
                                  [&](int width) { return MeasureText(box.text, width); }, kScreen);

  HWND owner = TopLevelOf(hWnd);
  HWND previousFocus = GetFocus();
  // The owner is disabled before the box exists, so that no input reaches it
  // in between and it never sees the box come up while enabled.
  std::vector<HWND> disabled = DisableOwners(owner, uType);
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
  for (auto it = disabled.rbegin(); it != disabled.rend(); ++it) EnableWindow(*it, TRUE);
  if (box.hwnd) DestroyWindow(box.hwnd);
  if (previousFocus && IsWindow(previousFocus)) SetFocus(previousFocus);
  return box.answer;
}

BOOL WINAPI MessageBeep(UINT uType) {
  if (hb::backend::Backend* b = hb::backend::Current()) b->Beep();
  return TRUE;
}
