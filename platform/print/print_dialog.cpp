// The print dialog: a modal dialog of the system's dialog manager listing the
// spooler's destinations, the default one chosen, with Print and Cancel.
// What it gives back is what a program of the system expects: the chosen
// printer's DC and the device mode and names as blocks of global memory that
// the caller frees.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "print/printer_dc.h"
#include "print/spooler.h"
#include "controls/window_chrome.h"
#include "hb_text.h"
#include "kernel/ui_language.h"
#include "windows.h"

namespace {

DWORD lastError = 0;

// The dialog's own words, in the user interface's language; the template is
// written from UTF-8, the catalog gives Windows-1252.
std::string DialogText(const char* english) { return hb::Utf8From1252(hb::kernel::SystemText(english)); }

constexpr int kMaxListed = 12;  // more destinations than fit are left off the list
constexpr WORD kFirstDestination = 100;
constexpr short kWidth = 200, kRow = 14;
// Pixels of the button band above the buttons.
constexpr int kBandMargin = 8;

// A dialog template written field by field, as the dialog manager reads it.
class Template {
 public:
  std::vector<uint8_t> bytes;

  void Word(uint16_t w) {
    bytes.push_back(uint8_t(w));
    bytes.push_back(uint8_t(w >> 8));
  }
  void Dword(uint32_t d) {
    Word(uint16_t(d));
    Word(uint16_t(d >> 16));
  }
  // UTF-8 to the template's UTF-16 (characters beyond the basic plane as '?').
  void String(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
      auto c = static_cast<unsigned char>(s[i]);
      uint32_t cp = c;
      int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      if (extra) cp = c & (0x3F >> extra);
      ++i;
      for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = cp << 6 | (static_cast<unsigned char>(s[i]) & 0x3F);
      Word(cp > 0xFFFF ? uint16_t('?') : uint16_t(cp));
    }
    Word(0);
  }
  void Align() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
  void Header(DWORD style, uint16_t count, short cx, short cy, const std::string& title) {
    Dword(style);
    Dword(0);
    Word(count);
    Word(0);
    Word(0);
    Word(uint16_t(cx));
    Word(uint16_t(cy));
    Word(0);  // no menu
    Word(0);  // the dialog class
    String(title);
  }
  void Item(DWORD style, short x, short y, short cx, short cy, WORD id, uint16_t cls, const std::string& text) {
    Align();
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    Word(uint16_t(x));
    Word(uint16_t(y));
    Word(uint16_t(cx));
    Word(uint16_t(cy));
    Word(id);
    Word(0xFFFF);
    Word(cls);
    String(text);
    Word(0);  // no creation data
  }
};

constexpr uint16_t kButton = 0x0080, kStatic = 0x0082;

struct Choice {
  std::vector<hb::print::Destination> destinations;
  int chosen = 0;
};

INT_PTR CALLBACK PrintDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      auto* c = reinterpret_cast<Choice*>(lParam);
      int last = kFirstDestination + int(c->destinations.size()) - 1;
      CheckRadioButton(dialog, kFirstDestination, last, kFirstDestination + c->chosen);
      // Print has the focus, so that Enter prints at once.
      SetFocus(GetDlgItem(dialog, IDOK));
      return FALSE;
    }
    case WM_ERASEBKGND: {
      // Framed and captioned like the layer's message boxes, so that it stands
      // out from the full-screen window behind it as one of the same family.
      auto hdc = reinterpret_cast<HDC>(wParam);
      RECT all;
      GetClientRect(dialog, &all);
      const int border = hb::controls::kChromeBorderWidth;
      RECT caption{border, border, all.right - border, border + hb::controls::kChromeCaptionHeight};
      RECT ok;
      GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&ok), 2);
      RECT band{border, ok.top - kBandMargin, all.right - border, all.bottom - border};
      char title[64] = {};
      GetWindowTextA(dialog, title, sizeof title);
      hb::controls::PaintChrome(hdc, all, caption, band, title);
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      // The label and the printers stand on the white content.
      auto hdc = reinterpret_cast<HDC>(wParam);
      SetTextColor(hdc, hb::controls::kChromeText);
      SetBkColor(hdc, hb::controls::kChromeContent);
      return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    }
    case WM_COMMAND: {
      auto* c = reinterpret_cast<Choice*>(GetWindowLongPtrA(dialog, DWLP_USER));
      WORD id = LOWORD(wParam);
      if (id == IDOK) {
        for (int i = 0; i < int(c->destinations.size()); ++i)
          if (IsDlgButtonChecked(dialog, kFirstDestination + i) == BST_CHECKED) c->chosen = i;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

// The destinations the dialog lists, in the spooler's order, with the one
// chosen among them even when it lies past what fits: it then takes the last
// row, so that Enter still prints where the caller or the system meant.
Choice Listed(std::vector<hb::print::Destination> all, int chosen) {
  Choice c{std::move(all), chosen};
  if (int(c.destinations.size()) <= kMaxListed) return c;
  if (chosen >= kMaxListed) {
    c.destinations[kMaxListed - 1] = c.destinations[size_t(chosen)];
    c.chosen = kMaxListed - 1;
  }
  c.destinations.resize(kMaxListed);
  return c;
}

std::vector<uint8_t> DialogFor(const Choice& c) {
  const int n = int(c.destinations.size());
  // In dialog units of two pixels: the caption bar painted above takes 15.
  const short listTop = 32, buttonsTop = short(listTop + n * kRow + 12);
  Template t;
  t.Header(WS_POPUP | WS_BORDER | DS_MODALFRAME | DS_CENTER, uint16_t(n + 3), kWidth, short(buttonsTop + 20),
           DialogText("Print"));
  t.Item(SS_LEFT, 8, 19, kWidth - 16, 10, 0xFFFF, kStatic, DialogText("Printer:"));
  for (int i = 0; i < n; ++i) {
    DWORD style = BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    t.Item(style, 12, short(listTop + i * kRow), kWidth - 20, 12, WORD(kFirstDestination + i), kButton,
           c.destinations[size_t(i)].name);
  }
  t.Item(BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, kWidth - 116, buttonsTop, 50, 14, IDOK, kButton, DialogText("Print"));
  t.Item(BS_PUSHBUTTON | WS_TABSTOP, kWidth - 58, buttonsTop, 50, 14, IDCANCEL, kButton, DialogText("Cancel"));
  return t.bytes;
}

// The device names block: the driver, the device (the destination) and the port.
HGLOBAL MakeDevNames(const std::string& destination, bool isDefault) {
  const std::string driver = "winspool", port = "cups";
  const size_t header = sizeof(DEVNAMES);
  const size_t bytes = header + driver.size() + 1 + destination.size() + 1 + port.size() + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  auto* p = static_cast<char*>(GlobalLock(block));
  if (!p) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  auto* names = reinterpret_cast<DEVNAMES*>(p);
  size_t at = header;
  names->wDriverOffset = WORD(at);
  std::memcpy(p + at, driver.c_str(), driver.size() + 1);
  at += driver.size() + 1;
  names->wDeviceOffset = WORD(at);
  std::memcpy(p + at, destination.c_str(), destination.size() + 1);
  at += destination.size() + 1;
  names->wOutputOffset = WORD(at);
  std::memcpy(p + at, port.c_str(), port.size() + 1);
  names->wDefault = isDefault ? DN_DEFAULTPRN : 0;
  GlobalUnlock(block);
  return block;
}

HGLOBAL MakeDevMode(const std::string& destination, const hb::print::MediaInfo& media) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(block));
  if (!dm) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  std::strncpy(reinterpret_cast<char*>(dm->dmDeviceName), destination.c_str(), CCHDEVICENAME - 1);
  dm->dmSpecVersion = DM_SPECVERSION;
  dm->dmSize = sizeof(DEVMODEA);
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_PRINTQUALITY |
                 DM_YRESOLUTION;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  dm->dmPaperSize = DMPAPER_USER;
  dm->dmPaperWidth = short(media.width / 10);
  dm->dmPaperLength = short(media.length / 10);
  dm->dmCopies = 1;
  dm->dmPrintQuality = short(media.dpiX);
  dm->dmYResolution = short(media.dpiY);
  GlobalUnlock(block);
  return block;
}

// The destination named in a device names block the caller gave, if any.
std::string NamedIn(HGLOBAL devNames) {
  if (!devNames) return {};
  auto* p = static_cast<const char*>(GlobalLock(devNames));
  if (!p) return {};
  std::string name;
  size_t size = GlobalSize(devNames);
  WORD at = reinterpret_cast<const DEVNAMES*>(p)->wDeviceOffset;
  if (size >= sizeof(DEVNAMES) && at < size) name.assign(p + at, strnlen(p + at, size - at));
  GlobalUnlock(devNames);
  return name;
}

BOOL Fail(DWORD error) {
  lastError = error;
  return FALSE;
}

}  // namespace

BOOL WINAPI PrintDlgA(LPPRINTDLGA lppd) {
  lastError = 0;
  if (!lppd || lppd->lStructSize != sizeof(PRINTDLGA)) return Fail(CDERR_STRUCTSIZE);
  hb::print::Spooler& spooler = hb::print::CurrentSpooler();
  std::vector<hb::print::Destination> destinations = spooler.Destinations();
  if (destinations.empty()) {
    // Said plainly, once; the answer is a cancel, not a failure.
    if (!(lppd->Flags & PD_RETURNDEFAULT))
      MessageBoxA(lppd->hwndOwner, hb::kernel::SystemText("No printer is set up."), hb::kernel::SystemText("Print"),
                  MB_OK | MB_ICONINFORMATION);
    return FALSE;
  }
  // The one meant is looked for among all of them, before the list is cut.
  std::string wanted = NamedIn(lppd->hDevNames);
  int meant = 0;
  for (int i = 0; i < int(destinations.size()); ++i) {
    const hb::print::Destination& d = destinations[size_t(i)];
    if (wanted.empty() ? d.isDefault : d.name == wanted) meant = i;
  }
  Choice c = Listed(std::move(destinations), meant);

  if (!(lppd->Flags & PD_RETURNDEFAULT)) {
    std::vector<uint8_t> bytes = DialogFor(c);
    // The template is read while the dialog is made; it is aligned as a
    // template must be when it comes from global memory.
    std::vector<DWORD> aligned((bytes.size() + 3) / 4);
    std::memcpy(aligned.data(), bytes.data(), bytes.size());
    INT_PTR r = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(aligned.data()),
                                        lppd->hwndOwner, PrintDialogProc, reinterpret_cast<LPARAM>(&c));
    if (r == -1) return Fail(CDERR_DIALOGFAILURE);
    if (r != IDOK) return FALSE;
  }

  const hb::print::Destination& chosen = c.destinations[size_t(c.chosen)];
  hb::print::MediaInfo media;
  if (!spooler.Media(chosen.name, &media)) return Fail(PDERR_PRINTERNOTFOUND);
  HDC hdc = nullptr;
  if (lppd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    hdc = hb::print::CreatePrinterDC(chosen.name);
    if (!hdc) return Fail(PDERR_CREATEICFAILURE);
  }
  HGLOBAL devMode = MakeDevMode(chosen.name, media);
  HGLOBAL devNames = MakeDevNames(chosen.name, chosen.isDefault);
  if (!devMode || !devNames) {
    if (devMode) GlobalFree(devMode);
    if (devNames) GlobalFree(devNames);
    if (hdc) DeleteDC(hdc);
    return Fail(CDERR_MEMALLOCFAILURE);
  }
  // Blocks given in are replaced by the ones that describe the choice.
  if (lppd->hDevMode) GlobalFree(lppd->hDevMode);
  if (lppd->hDevNames) GlobalFree(lppd->hDevNames);
  lppd->hDevMode = devMode;
  lppd->hDevNames = devNames;
  lppd->hDC = hdc;
  if (lppd->nCopies == 0) lppd->nCopies = 1;
  return TRUE;
}

DWORD WINAPI CommDlgExtendedError(void) { return lastError; }
