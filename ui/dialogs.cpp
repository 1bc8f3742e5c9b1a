/*
 * Turns the constant dialog records into binary templates in global memory, runs them modally and
 * keeps a stack of the dialogs that are up. RunDialog builds the template, pushes an entry and
 * pops it when the modal loop returns. In between, CenterDialog fills in the entry's window, which
 * EndOpenDialogs needs to reach the dialog. InitDialogTable has to run before the first dialog,
 * since a template built without its control list has no controls.
 */
#include "ui/dialogs.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/diagnostics.h"
#include "base/state.h"
#include "base/string_ids.h"
#include "base/strings.h"
#include "hb_text.h"
#include "ui/fonts.h"
#include "ui/info.h"
#include "ui/intro.h"

namespace {

// Writes the template into its block, and refuses (rather than trusting the
// sizes) to pass the block's end.
class TemplateWriter {
 public:
  TemplateWriter(unsigned char* block, size_t size) : block_(block), size_(size) {}

  void Word(uint16_t v) { Put(&v, sizeof v); }
  void Dword(uint32_t v) { Put(&v, sizeof v); }
  void String(const char16_t* s) {
    if (s)
      for (; *s; ++s) Word(uint16_t(*s));
    // Null and empty both come out as one zero word, which a template reads as no menu, the
    // standard class or no title.
    Word(0);
  }
  // A control's words, which the tables give in English (ASCII), in the
  // desktop's language: the catalog's Windows-1252 back to the template's UTF-16.
  void Words(const char16_t* s) {
    if (!s || !*s) return String(s);
    std::string english;
    for (; *s; ++s) english += char(*s);
    for (const char* p = _(english.c_str()); *p; ++p) Word(uint16_t(hb::UnicodeOf1252(static_cast<unsigned char>(*p))));
    Word(0);
  }
  void AlignDword() {
    while (pos_ % 4) Word(0);
  }
  size_t Position() const { return pos_; }
  bool Overflowed() const { return overflow_; }

 private:
  // After one write fails, later ones are dropped even if they would fit, so the position stays
  // where the overflow began.
  void Put(const void* v, size_t n) {
    if (overflow_ || pos_ + n > size_) {
      overflow_ = true;
      return;
    }
    std::memcpy(block_ + pos_, v, n);  // the block is zero-filled: little-endian as written
    pos_ += n;
  }

  unsigned char* block_;
  size_t size_;
  size_t pos_ = 0;
  bool overflow_ = false;
};

// The dialogs that are up, innermost last. Each procedure's WM_INITDIALOG
// goes through CenterDialog, which gives the innermost entry its window.
struct OpenDialog {
  int index;
  HWND hwnd;
};
std::vector<OpenDialog> openDialogs;

// The dialog manager multiplies widths by bx / 4 and heights by by / 8, so these factors leave two
// pixels for each stored unit. With base units of 8 by 16, a width of 180 stays 180 and opens as
// 180 * 8 / 4 = 360 pixels.
int16_t Across(int32_t n, int bx) { return int16_t(n * 8 / bx); }
int16_t Down(int32_t n, int by) { return int16_t(n * 16 / by); }

}  // namespace

// In DialogIndex order. None has DS_SETFONT, so the system font applies, the one
// GetDialogBaseUnits measures. The last, 400 by 300, comes out as 800 by 600 pixels.
const DialogDescription DialogDescriptions[DIALOG_COUNT] = {
    {WS_POPUP, 0, 0, 180, 180, u"", u"", u"", 0, nullptr},
    {WS_POPUP, 0, 0, 180, 180, u"", u"", u"", 0, nullptr},
    {WS_POPUP, 0, 0, 180, 180, u"", u"", u"", 0, nullptr},
    {WS_POPUP, 0, 0, 400, 300, u"", u"", u"", 0, nullptr},
};

const ControlDescription* DialogControls[DIALOG_COUNT];
HBRUSH hNullBrush;

void InitDialogTable() {
  DialogControls[DIALOG_INFO] = InfoControls;
  DialogControls[DIALOG_PRINT_OPTIONS] = PrintOptionsControls;
  DialogControls[DIALOG_ABOUT] = AboutControls;
  DialogControls[DIALOG_ENDING] = EndingControls;
}

HGLOBAL BuildDialogTemplate(int index) { return BuildDialogTemplate(index, LONG(GetDialogBaseUnits())); }

// The caller owns the returned block, which is handed over unlocked.
HGLOBAL BuildDialogTemplate(int index, LONG baseUnits, SIZE_T blockSize) {
  if (index < 0 || index >= DIALOG_COUNT) return nullptr;
  const int bx = LOWORD(baseUnits), by = HIWORD(baseUnits);
  // Across and Down divide by these.
  if (bx == 0 || by == 0) return nullptr;
  HGLOBAL hTemplate = GlobalAlloc(GHND, blockSize);
  if (!hTemplate) return nullptr;
  auto* block = static_cast<unsigned char*>(GlobalLock(hTemplate));
  if (!block) {
    GlobalFree(hTemplate);
    return nullptr;
  }

  const DialogDescription& d = DialogDescriptions[index];
  TemplateWriter out(block, blockSize);
  out.Dword(d.style);
  out.Dword(0);  // extended style
  const size_t countAt = out.Position();
  uint16_t count = 0;
  out.Word(0);  // item count, kept up below
  out.Word(d.x);
  out.Word(d.y);
  out.Word(uint16_t(Across(d.cx, bx)));
  out.Word(uint16_t(Down(d.cy, by)));
  out.String(d.pszMenu);
  out.String(d.pszClass);
  out.String(d.pszTitle);
  if (d.style & DS_SETFONT) {
    out.Word(d.wPointSize);
    out.String(d.pszFace);
  }

  for (const ControlDescription* c = DialogControls[index]; c && c->pszClass; ++c) {
    // The dialog manager expects each item on a 4-byte boundary: from position 58, one zero word
    // leads to 60.
    out.AlignDword();
    out.Dword(c->style | WS_CHILD);
    out.Dword(0);  // extended style
    out.Word(uint16_t(Across(c->x, bx)));
    out.Word(uint16_t(Down(c->y, by)));
    out.Word(uint16_t(Across(c->cx, bx)));
    out.Word(uint16_t(Down(c->cy, by)));
    out.Word(uint16_t(c->id));
    out.String(c->pszClass);  // by name, not as an ordinal
    out.Words(c->pszText);
    out.Word(0);  // no creation data
    if (!out.Overflowed()) ++count;
  }
  // The count sits at byte 8, after the two style dwords. It is copied in directly because the
  // writer only appends.
  std::memcpy(block + countAt, &count, sizeof count);
  GlobalUnlock(hTemplate);

  if (out.Overflowed()) {
    HB_ASSERT_BOX("the dialog template fits its block");
    GlobalFree(hTemplate);
    return nullptr;
  }
  return hTemplate;
}

INT_PTR RunDialog(HWND owner, int index, DLGPROC proc, LPARAM param) {
  HGLOBAL hTemplate = BuildDialogTemplate(index);
  if (!hTemplate) {
    MessageBoxA(owner, _("Insufficient memory."), LoadStr(IDS_PROGRAM_NAME, 1), MB_OK);
    return 0;
  }
  const auto* dialogTemplate = static_cast<LPCDLGTEMPLATEA>(GlobalLock(hTemplate));
  // Pushed before the dialog exists, because WM_INITDIALOG arrives during the next call and
  // CenterDialog looks for the entry at the back.
  openDialogs.push_back({index, nullptr});
  const INT_PTR result = DialogBoxIndirectParamA(hInst, dialogTemplate, owner, proc, param);
  openDialogs.pop_back();
  GlobalUnlock(hTemplate);
  GlobalFree(hTemplate);
  return result;
}

void CenterDialog(HWND dialog, int index) {
  if (!openDialogs.empty() && !openDialogs.back().hwnd) openDialogs.back().hwnd = dialog;
  RECT r;
  GetWindowRect(dialog, &r);
  const int cx = r.right - r.left, cy = r.bottom - r.top;
  // A 360 by 360 dialog goes to (220, 120).
  SetWindowPos(dialog, nullptr, (800 - cx) / 2, (600 - cy) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
  // A negative index stops here, with the window already recorded and centred.
  if (index < 0 || index >= DIALOG_COUNT) return;
  const WPARAM font = reinterpret_cast<WPARAM>(ArialBoldFonts.Font(FONT_10PT));
  for (const ControlDescription* c = DialogControls[index]; c && c->pszClass; ++c)
    SendDlgItemMessageA(dialog, int(c->id), WM_SETFONT, font, FALSE);
}

HBRUSH AnswerControlColor(HDC hdc) {
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(0, 0, 0));
  return hNullBrush;
}

void EndOpenDialogs() {
  // Copied: each answer unwinds nothing yet (the loops end once control
  // returns to them), but a procedure may look at the list.
  const std::vector<OpenDialog> open = openDialogs;
  // A dialog opened from another is told to end before its owner, whose own code is still waiting
  // in RunDialog.
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    if (!it->hwnd || !IsWindow(it->hwnd)) continue;
    // The high word is zero, as for a plain click, because the procedures in ui/info.cpp compare
    // the whole parameter.
    SendMessageA(it->hwnd, WM_COMMAND, it->index == DIALOG_ENDING ? IDOK : IDCANCEL, 0);
  }
}

bool DialogOpen(int index) {
  for (const OpenDialog& d : openDialogs)
    if (d.index == index) return true;
  return false;
}
