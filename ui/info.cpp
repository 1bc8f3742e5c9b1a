/*
 * Holds the control lists and procedures of the info, about and print options dialogs. The info
 * dialog opens the other two through RunDialog from its own WM_COMMAND, so they run nested inside
 * it while bBusy stays set. Backgrounds are drawn in WM_ERASEBKGND and buttons in WM_DRAWITEM, and
 * the color messages return the shared brush so that the pictures stay visible behind the
 * controls. The chosen print method lives in the radio buttons until OK copies it to PrintOption.
 */
#include "ui/info.h"

#include <cstring>

#include "base/state.h"
#include "base/strings.h"
#include "print/print_option.h"
#include "ui/border.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"

// The controls of each dialog, beside its procedure. Sizes and positions are
// in stored units (see DialogDescription).
enum : int {
  IDC_ABOUT = 110,
  IDC_PRINT_OPTIONS = 111,
};

// Stored units are half pixels: the first button, at (39, 124), stands for pixel (78, 248) and a
// size of 208 by 46.
const ControlDescription InfoControls[] = {
    {39, 124, 104, 23, IDOK, DIALOG_OWNER_DRAWN, u"BUTTON", N_(u"&Done")},
    {39, 35, 104, 23, IDC_ABOUT, DIALOG_OWNER_DRAWN, u"BUTTON", N_(u"&About")},
    {39, 68, 104, 23, IDC_PRINT_OPTIONS, DIALOG_OWNER_DRAWN, u"BUTTON", N_(u"&Printing Options")},
    {0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// One radio button per print method, in PrintMethod order.
enum : int {
  IDC_METHOD_DEFAULT = 112,
  IDC_METHOD_ALTERNATE1 = 113,
  IDC_METHOD_ALTERNATE2 = 114,
};
// PrintOptionsDlgProc converts between method and button by adding the method to
// IDC_METHOD_DEFAULT, so the ids must follow the methods without a gap: method 2 is button 114.
static_assert(IDC_METHOD_ALTERNATE1 - IDC_METHOD_DEFAULT == PRINT_ALTERNATE1 &&
              IDC_METHOD_ALTERNATE2 - IDC_METHOD_DEFAULT == PRINT_ALTERNATE2);

// BS_RADIOBUTTON buttons do not check themselves when clicked. The procedure has to move the mark
// with CheckRadioButton.
const ControlDescription PrintOptionsControls[] = {
    {39, 53, 105, 12, IDC_METHOD_DEFAULT, WS_VISIBLE | BS_RADIOBUTTON, u"BUTTON", u""},
    {39, 70, 105, 12, IDC_METHOD_ALTERNATE1, WS_VISIBLE | BS_RADIOBUTTON, u"BUTTON", u""},
    {39, 87, 105, 12, IDC_METHOD_ALTERNATE2, WS_VISIBLE | BS_RADIOBUTTON, u"BUTTON", u""},
    {64, 150, 48, 23, IDOK, DIALOG_OWNER_DRAWN, u"BUTTON", N_(u"&OK")},
    {0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

enum : int {
  IDC_ABOUT_ICON = 2500,
  IDC_ABOUT_NAME = 2501,
  IDC_ABOUT_VERSION = 2502,
  IDC_ABOUT_MAKERS = 2503,
  IDC_ABOUT_PROGRAM = 2504,
  IDC_ABOUT_MUSIC = 2505,
  IDC_ABOUT_PICTURES = 2506,
  IDC_ABOUT_GREETING = 2509,
};

// The text of the SS_ICON control names an icon resource and is not shown as words, so it carries
// no N_ mark. The rows are not in screen order: the pictures line, at 89, appears between those at
// 80 and 102.
const ControlDescription AboutControls[] = {
    {82, 22, 16, 16, IDC_ABOUT_ICON, WS_VISIBLE | SS_ICON, u"STATIC", u"HueberryIcon"},
    {0, 48, 180, 9, IDC_ABOUT_NAME, WS_VISIBLE | SS_CENTER, u"STATIC", N_(u"Hueberry")},
    {0, 58, 180, 9, IDC_ABOUT_VERSION, WS_VISIBLE | SS_CENTER, u"STATIC", N_(u"Version 4.22")},
    {0, 80, 180, 9, IDC_ABOUT_MAKERS, WS_VISIBLE | SS_CENTER, u"STATIC", N_(u"Made by the Hueberry makers")},
    {0, 102, 180, 9, IDC_ABOUT_PROGRAM, WS_VISIBLE | SS_CENTER, u"STATIC", N_(u"Program: the Hueberry developers")},
    {0, 111, 180, 9, IDC_ABOUT_MUSIC, WS_VISIBLE | SS_CENTER, u"STATIC", N_(u"Music and sounds: the Hueberry band")},
    {0, 89, 180, 9, IDC_ABOUT_PICTURES, WS_VISIBLE | SS_CENTER, u"STATIC", N_(u"Pictures: the Hueberry artists")},
    {0, 125, 180, 9, IDC_ABOUT_GREETING, WS_VISIBLE | SS_CENTER, u"STATIC", N_(u"Happy coloring!")},
    {64, 150, 48, 23, IDOK, DIALOG_OWNER_DRAWN, u"BUTTON", N_(u"&OK")},
    {0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

namespace {

// Keeps the font set and a slot, not a font handle, so that FittedFont can step down to smaller
// sizes of the same face.
struct AboutLine {
  int id;
  const FontSet& fonts;
  int slot;
  int room;  // the width its words may take, centred on the card
};

// The greeting lies level with the crayons in the card's lower corners
// (their pictures 16 to 54 pixels in from its sides) and keeps 6 pixels from them.
constexpr int kGreetingRoom = 324 - 2 * (54 + 6);

// Only references to the sets are stored, so building this table does not need the fonts to exist
// yet. The greeting's room comes to 324 - 2 * 60 = 204 pixels.
const AboutLine AboutLines[] = {
    {IDC_ABOUT_NAME, ArialBoldFonts, FONT_10PT, kAboutLineRoom},
    {IDC_ABOUT_VERSION, ArialFonts, FONT_8PT, kAboutLineRoom},
    {IDC_ABOUT_MAKERS, ArialFonts, FONT_8PT, kAboutLineRoom},
    {IDC_ABOUT_PICTURES, ArialFonts, FONT_10PT, kAboutLineRoom},
    {IDC_ABOUT_PROGRAM, ArialFonts, FONT_10PT, kAboutLineRoom},
    {IDC_ABOUT_MUSIC, ArialFonts, FONT_10PT, kAboutLineRoom},
    {IDC_ABOUT_GREETING, ArialBoldFonts, FONT_12PT, kGreetingRoom},
};

// The line's own size, or the largest smaller one of its face at which its
// words fit the card (a long one in another language).
HFONT FittedFont(HWND dialog, const AboutLine& line) {
  HWND control = GetDlgItem(dialog, line.id);
  char text[256] = "";
  // Measures the text the control really holds, after translation, up to 255 characters.
  GetWindowTextA(control, text, sizeof text);
  HDC hdc = GetDC(control);
  int slot = line.slot;
  // Slots run from small to large. The greeting starts at slot 3 (12 points) and tries 11 and 10
  // points before settling for 8. Slot 0 is the floor and is taken without measuring, even if the
  // words are still too wide there.
  for (; slot > FONT_8PT; --slot) {
    HGDIOBJ old = SelectObject(hdc, line.fonts.Font(slot));
    SIZE size{};
    GetTextExtentPoint32A(hdc, text, int(std::strlen(text)), &size);
    SelectObject(hdc, old);
    if (size.cx <= line.room) break;
  }
  ReleaseDC(control, hdc);
  // The font still belongs to its set, so the caller must not delete it.
  return line.fonts.Font(slot);
}

// For the color messages wParam is the device context, and a dialog procedure returns the brush
// itself as its result.
INT_PTR ColorAnswer(WPARAM wParam) {
  return reinterpret_cast<INT_PTR>(AnswerControlColor(reinterpret_cast<HDC>(wParam)));
}

}  // namespace

int AboutLineRoom(int id) {
  for (const AboutLine& line : AboutLines)
    if (line.id == id) return line.room;
  // Controls without a row in the table, such as the icon, have no room of their own.
  return 0;
}

INT_PTR CALLBACK InfoDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      CenterDialog(dialog, DIALOG_INFO);
      bBusy = 1;
      return 1;
    case WM_ERASEBKGND:
      // DrawBitmapAt returns 1, which also tells the system that the background has been erased.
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
          // EndDialog only marks the dialog to close, so the next line still runs before RunDialog
          // returns this id to its caller.
          EndDialog(dialog, INT_PTR(wParam));
          bBusy = 0;
          return 1;
        case IDC_ABOUT:
          // Does not return until the about dialog has ended. That dialog leaves bBusy alone, so
          // it is still 1 afterwards.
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
      // The index -1 asks for centering without the common font, because each line gets a fitted
      // one next. The OK button is drawn as a picture and needs none.
      CenterDialog(dialog, -1);
      for (const AboutLine& line : AboutLines)
        SendDlgItemMessageA(dialog, line.id, WM_SETFONT, reinterpret_cast<WPARAM>(FittedFont(dialog, line)), FALSE);
      return 1;
    case WM_ERASEBKGND: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      DrawBitmapAt(hdc, "IntroBackGrd", 0, 0);
      // Has to follow the background, which would otherwise cover it. At x = 18 the 324-pixel card
      // is centered in the 360-pixel dialog: (360 - 324) / 2.
      DrawBitmapAt(hdc, "AboutTextFrame", 18, 20);
      return 1;
    }
    case WM_DRAWITEM:
      // No id check is needed, as OK is the only owner-drawn control in this dialog.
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

INT_PTR CALLBACK PrintOptionsDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      CenterDialog(dialog, DIALOG_PRINT_OPTIONS);
      // A value outside the methods leaves all the buttons clear. If none is then clicked, OK
      // finds no checked button and keeps PrintOption as it was.
      if (PrintOption >= 0 && PrintOption < PRINT_METHOD_COUNT)
        CheckRadioButton(dialog, IDC_METHOD_DEFAULT, IDC_METHOD_ALTERNATE2, IDC_METHOD_DEFAULT + PrintOption);
      return 1;
    case WM_ERASEBKGND: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      DrawBitmapAt(hdc, "IntroBackGrd", 0, 0);
      DrawBitmapAt(hdc, "AboutTextFrame", 18, 20);
      // The last of three layers: background, card, then this picture on top of the card.
      DrawBitmapAt(hdc, "PrintOptions", 54, 82);
      return 1;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID == IDOK) DrawButtonFace(item, "OKButtonDown", "OKButtonUp");
      return 0;
    }
    case WM_COMMAND:
      // The whole parameter: a notification other than a plain click does nothing.
      if (wParam >= WPARAM(IDC_METHOD_DEFAULT) && wParam <= WPARAM(IDC_METHOD_ALTERNATE2)) {
        // Only the marks change here. PrintOption keeps its old value until OK, so leaving with
        // Escape drops the choice.
        CheckRadioButton(dialog, IDC_METHOD_DEFAULT, IDC_METHOD_ALTERNATE2, int(wParam));
        return 1;
      }
      if (wParam == IDOK) {
        for (int method = PRINT_DEFAULT; method < PRINT_METHOD_COUNT; ++method) {
          // With button 113 checked, the loop stops at method 1, since 112 + 1 = 113.
          if (IsDlgButtonChecked(dialog, IDC_METHOD_DEFAULT + method) == BST_CHECKED) {
            PrintOption = method;
            break;
          }
        }
        // Runs on every OK, whether or not the method changed, and after the loop so that it sees
        // the new value.
        SavePrintOption();
        EndDialog(dialog, IDOK);
        return 1;
      }
      if (wParam == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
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
