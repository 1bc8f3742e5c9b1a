#include "ui/info.h"

#include "app/state.h"
#include "print/print_option.h"
#include "ui/border.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"

namespace {

constexpr int IDC_ABOUT = 110;
constexpr int IDC_PRINT_OPTIONS = 111;

struct AboutLine {
  int id;
  const FontSet& fonts;
  int slot;
};

const AboutLine AboutLines[] = {
    {2501, ArialBoldFonts, FONT_10PT}, {2502, ArialFonts, FONT_8PT},  {2503, ArialFonts, FONT_8PT},
    {2506, ArialFonts, FONT_10PT},     {2504, ArialFonts, FONT_10PT}, {2505, ArialFonts, FONT_10PT},
    {2509, ArialBoldFonts, FONT_12PT},
};

INT_PTR ColorAnswer(WPARAM wParam) {
  return reinterpret_cast<INT_PTR>(AnswerControlColor(reinterpret_cast<HDC>(wParam)));
}

}  // namespace

INT_PTR CALLBACK InfoDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      CenterDialog(dialog, DIALOG_INFO);
      bBusy = 1;
      return 1;
    case WM_ERASEBKGND:
      return DrawBitmapAt(reinterpret_cast<HDC>(wParam), "IntroBackGrd", 0, 0);
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      switch (item->CtlID) {
        case IDC_ABOUT: DrawButtonFace(item, "AboutDown", "AboutUp"); break;
        case IDC_PRINT_OPTIONS: DrawButtonFace(item, "PrintOptDown", "PrintOptUp"); break;
        case IDOK: DrawButtonFace(item, "DoneBtnDown", "DoneBtnUp"); break;
      }
      return 0;
    }
    case WM_COMMAND:
      // The whole parameter: only plain clicks and the dialog keys act.
      switch (wParam) {
        case IDOK:
        case IDCANCEL:
          EndDialog(dialog, INT_PTR(wParam));
          bBusy = 0;
          return 1;
        case IDC_ABOUT:
          RunDialog(dialog, DIALOG_ABOUT, AboutDlgProc, 0);
          return 1;
        case IDC_PRINT_OPTIONS:
          RunDialog(dialog, DIALOG_PRINT_OPTIONS, PrintOptionsDlgProc, 0);
          return 1;
      }
      return 0;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return ColorAnswer(wParam);
    default:
      return 0;
  }
}

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      CenterDialog(dialog, -1);
      for (const AboutLine& line : AboutLines)
        SendDlgItemMessageA(dialog, line.id, WM_SETFONT, reinterpret_cast<WPARAM>(line.fonts.Font(line.slot)),
                            FALSE);
      return 1;
    case WM_ERASEBKGND: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      DrawBitmapAt(hdc, "IntroBackGrd", 0, 0);
      DrawBitmapAt(hdc, "AboutTextFrame", 18, 20);
      return 1;
    }
    case WM_DRAWITEM:
      DrawButtonFace(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), "OKButtonDown", "OKButtonUp");
      return 0;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        EndDialog(dialog, INT_PTR(wParam));
        return 1;
      }
      return 0;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return ColorAnswer(wParam);
    default:
      return 0;
  }
}
