// Dialogs from in-memory templates: the dialog class and DefDlgProcA, the
// creation of a dialog and its controls, and the modal run.
#include "dialog/dialog.h"

#include <optional>

#include "dialog/dialog_navigation.h"
#include "dialog/dialog_template.h"
#include "dialog/modal_loop.h"

namespace hb::dialog {
namespace {

// Where the dialog manager keeps its own state, after the three public slots.
constexpr int kStateSlot = DWLP_USER + int(sizeof(LONG_PTR));
static_assert(kStateSlot + int(sizeof(LONG_PTR)) <= DLGWINDOWEXTRA);

// Dialog base units: a dialog unit is bx / 4 pixels across and by / 8 down.
constexpr int kBaseX = 8, kBaseY = 16;

// A template met without a block of global memory around it gives no end to
// read to; it is read no further than this.
constexpr size_t kUnboundedTemplate = 0x10000;

struct DialogState {
  bool ended = false;
  INT_PTR result = 0;
  HFONT font = nullptr;
  bool ownsFont = false;
  int defaultId = 0;  // 0: none
  HWND savedFocus = nullptr;
};

DialogState* StateOf(HWND dialog) {
  return reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, kStateSlot));
}

int ToPixelsX(int units) { return units * kBaseX / 4; }
int ToPixelsY(int units) { return units * kBaseY / 8; }

// The messages whose answer is the dialog procedure's return value itself
// rather than what it left in DWLP_MSGRESULT.
bool AnswersDirectly(UINT msg) {
  constexpr UINT kCompareItem = 0x0039, kVKeyToItem = 0x002E, kCharToItem = 0x002F, kQueryDragIcon = 0x0037;
  return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_INITDIALOG || msg == kCompareItem ||
         msg == kVKeyToItem || msg == kCharToItem || msg == kQueryDragIcon;
}

// The control a dialog starts with: its first tab stop or, in a dialog that
// has none, its first control that can take the focus at all (not a label),
// so that the keyboard always has somewhere to start from.
HWND FirstTabStop(HWND dialog) {
  if (HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE)) return first;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    const DWORD style = DWORD(GetWindowLongA(c, GWL_STYLE));
    if ((style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) continue;
    if (!(SendMessageA(c, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) return c;
  }
  return nullptr;
}

LRESULT EraseBackground(HWND dialog, HDC hdc) {
  auto brush = reinterpret_cast<HBRUSH>(
      SendMessageA(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(dialog)));
  if (!brush) brush = GetSysColorBrush(COLOR_3DFACE);
  RECT client;
  GetClientRect(dialog, &client);
  FillRect(hdc, &client, brush);  // the null brush leaves the picture beneath
  return 1;
}

LRESULT DefaultProcessing(HWND dialog, DialogState* state, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      return EraseBackground(dialog, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE:
      // Closing a dialog is its Cancel; it is never destroyed from here.
      if (HWND cancel = GetDlgItem(dialog, IDCANCEL); !cancel || IsWindowEnabled(cancel))
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    case DM_GETDEFID:
      if (state && state->defaultId) return MAKELONG(state->defaultId, DC_HASDEFID);
      return 0;
    case DM_SETDEFID:
      if (state) state->defaultId = int(wParam);
      FollowFocusWithDefault(dialog);
      return TRUE;
    case WM_SETFONT:
      if (state) state->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_NEXTDLGCTL: {
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      SetDialogFocus(dialog, target);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE && state) {
        HWND focus = GetFocus();
        if (focus && IsChild(dialog, focus)) state->savedFocus = focus;
      }
      return DefWindowProcA(dialog, msg, wParam, lParam);
    case WM_SETFOCUS: {
      // The dialog passes the focus on to the control that last had it.
      HWND target = state && state->savedFocus && IsChild(dialog, state->savedFocus) ? state->savedFocus
                                                                                       : FirstTabStop(dialog);
      if (target) SetDialogFocus(dialog, target);
      return 0;
    }
    case WM_NCDESTROY:
      if (state) {
        if (state->ownsFont && state->font) DeleteObject(state->font);
        SetWindowLongPtrA(dialog, kStateSlot, 0);
        delete state;
      }
      return DefWindowProcA(dialog, msg, wParam, lParam);
    default:
      return DefWindowProcA(dialog, msg, wParam, lParam);
  }
}

std::optional<DialogTemplate> ReadTemplate(LPCDLGTEMPLATEA tmpl) {
  if (!tmpl) return std::nullopt;
  auto bytes = reinterpret_cast<const uint8_t*>(tmpl);
  size_t length = kUnboundedTemplate;
  if (HGLOBAL block = GlobalHandle(tmpl)) length = GlobalSize(block);
  return ParseDialogTemplate(bytes, length);
}

HFONT TemplateFont(const DialogTemplate& t) {
  const int height = -((int(t.pointSize) * 96 + 36) / 72);
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, t.face.c_str());
}

bool CreateItem(HWND dialog, HINSTANCE instance, const TemplateItem& item, const uint8_t* bytes, HFONT font) {
  const char* cls = item.cls.kind == TemplateName::Kind::Ordinal ? PredefinedClassName(item.cls.ordinal)
                                                                  : item.cls.text.c_str();
  const char* text = item.text.kind == TemplateName::Kind::String ? item.text.text.c_str() : "";
  void* data = item.dataSize ? const_cast<uint8_t*>(bytes + item.dataOffset) : nullptr;
  HWND control = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, cls, text, item.style | WS_CHILD,
                                 ToPixelsX(item.x), ToPixelsY(item.y), ToPixelsX(item.cx), ToPixelsY(item.cy),
                                 dialog, reinterpret_cast<HMENU>(INT_PTR(item.id)), instance, data);
  if (!control) return false;
  // An icon named by number: the program's own icon of that id, else the
  // system's.
  if (item.text.kind == TemplateName::Kind::Ordinal && (item.style & SS_TYPEMASK) == SS_ICON &&
      SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) {
    HICON icon = LoadIconA(instance, MAKEINTRESOURCEA(item.text.ordinal));
    if (!icon) icon = LoadIconA(nullptr, MAKEINTRESOURCEA(item.text.ordinal));
    SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  }
  if (font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return true;
}

// Makes the dialog, hidden, with its controls, and runs WM_INITDIALOG.
HWND CreateFromTemplate(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND parent, DLGPROC proc, LPARAM param,
                        bool* visible) {
  std::optional<DialogTemplate> t = ReadTemplate(tmpl);
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bytes = reinterpret_cast<const uint8_t*>(tmpl);
  const char* cls = kDialogClass;
  if (t->cls.kind == TemplateName::Kind::String) cls = t->cls.text.c_str();
  if (t->cls.kind == TemplateName::Kind::Ordinal) cls = MAKEINTATOM(t->cls.ordinal);

  POINT at{ToPixelsX(t->x), ToPixelsY(t->y)};
  const int width = ToPixelsX(t->cx), height = ToPixelsY(t->cy);
  if (t->style & DS_CENTER) {
    at = {(GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
  } else if (parent && !(t->style & (DS_ABSALIGN | WS_CHILD))) {
    // A pop-up dialog's place is counted from its owner's client area.
    ClientToScreen(parent, &at);
  }
  *visible = (t->style & WS_VISIBLE) != 0;
  HWND dialog = CreateWindowExA(t->exStyle, cls, t->title.text.c_str(), t->style & ~DWORD(WS_VISIBLE), at.x, at.y,
                                width, height, parent, nullptr, instance, nullptr);
  if (!dialog) return nullptr;
  auto* state = new DialogState;
  SetWindowLongPtrA(dialog, kStateSlot, reinterpret_cast<LONG_PTR>(state));
  if (StateOf(dialog) != state) {  // a class without the dialog's window bytes
    delete state;
    DestroyWindow(dialog);
    return nullptr;
  }
  SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));

  HFONT font = nullptr;
  if (t->style & DS_SETFONT) {
    font = TemplateFont(*t);
    state->ownsFont = font != nullptr;
    SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (!IsWindow(dialog)) return nullptr;
    if (StateOf(dialog)) StateOf(dialog)->font = font;
  }
  for (const TemplateItem& item : t->items) {
    if (!CreateItem(dialog, instance, item, bytes, font) && !(t->style & DS_NOFAILCREATE)) {
      DestroyWindow(dialog);
      return nullptr;
    }
    if (!state->defaultId && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      HWND control = GetDlgItem(dialog, item.id);
      if (control && (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) state->defaultId = item.id;
    }
  }

  HWND first = FirstTabStop(dialog);
  LRESULT focusIt = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dialog)) return nullptr;
  if (focusIt && first && IsWindow(first)) SetDialogFocus(dialog, first);
  return dialog;
}

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterDialogClass() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
  wc.lpfnWndProc = DialogClassProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kDialogClass;
  RegisterClassA(&wc);
}

}  // namespace hb::dialog

using namespace hb::dialog;

LRESULT CALLBACK DefDlgProcA(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(dialog)) return 0;
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
  if (proc) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    INT_PTR handled = proc(dialog, msg, wParam, lParam);
    if (!IsWindow(dialog)) return handled;
    if (handled) return AnswersDirectly(msg) ? LRESULT(handled) : GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
    if (msg == WM_INITDIALOG) return 0;  // the procedure set the focus itself
  }
  return DefaultProcessing(dialog, StateOf(dialog), msg, wParam, lParam);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogState* state = IsWindow(dialog) ? StateOf(dialog) : nullptr;
  if (!state) return FALSE;
  state->ended = true;
  state->result = result;
  return TRUE;
}

HWND CreateDialogIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND parent, DLGPROC proc, LPARAM param) {
  bool visible = false;
  HWND dialog = CreateFromTemplate(instance, tmpl, parent, proc, param, &visible);
  if (dialog && visible) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  }
  return dialog;
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA tmpl, HWND parent, DLGPROC proc, LPARAM param) {
  HWND owner = TopLevelOf(parent);
  HWND previousFocus = GetFocus();
  ModalOwners owners;
  // The owner is disabled before the dialog exists, so that no input reaches
  // it in between.
  owners.Disable(owner);
  bool visible = false;
  HWND dialog = CreateFromTemplate(instance, tmpl, owner, proc, param, &visible);
  if (!dialog) {
    owners.EnableAgain();
    return -1;
  }
  ModalRun run;
  run.window = dialog;
  run.ended = [dialog] {
    DialogState* s = StateOf(dialog);
    return !s || s->ended;
  };
  run.show = [dialog] {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  };
  RunModalLoop(run);
  INT_PTR result = 0;
  if (IsWindow(dialog))
    if (DialogState* s = StateOf(dialog); s && s->ended) result = s->result;
  // Enabled again before the dialog goes, so that the owner is there to be
  // activated when it does.
  owners.EnableAgain();
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (previousFocus && IsWindow(previousFocus)) SetFocus(previousFocus);
  return result;
}

LONG GetDialogBaseUnits(void) { return MAKELONG(kBaseX, kBaseY); }

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageA(control, msg, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessageA(control, BM_SETCHECK, check, 0);
  return TRUE;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int checked) {
  if (!IsWindow(dialog)) return FALSE;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    int id = GetDlgCtrlID(c);
    if (id >= first && id <= last) SendMessageA(c, BM_SETCHECK, id == checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) { return UINT(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0)); }
