// The program's four dialogs are described by constant records; a standard
// binary dialog template is built from them in global memory when a dialog
// runs, and freed when it ends.
#pragma once

#include <windows.h>

#include <cstdint>

// Which dialog.
enum DialogIndex : int {
  DIALOG_INFO = 0,
  DIALOG_PRINT_OPTIONS = 1,
  DIALOG_ABOUT = 2,
  DIALOG_ENDING = 3,
  DIALOG_COUNT = 4,
};

// Sizes and positions are in stored units, half pixels: the builder divides by
// the system's dialog base units what the dialog manager multiplies by them.
struct DialogDescription {
  DWORD style;
  uint16_t x, y;  // copied unconverted
  uint16_t cx, cy;
  const char16_t* pszMenu;   // empty: no menu
  const char16_t* pszClass;  // empty: the standard dialog class
  const char16_t* pszTitle;
  uint16_t wPointSize;  // with DS_SETFONT only
  const char16_t* pszFace;
};

// A control list ends with a record whose class is null.
struct ControlDescription {
  int32_t x, y, cx, cy;
  uint32_t id;  // written as 16 bits
  DWORD style;  // WS_CHILD is added by the builder
  const char16_t* pszClass;
  const char16_t* pszText;
};

// The style of the dialogs' owner-drawn push buttons.
constexpr DWORD DIALOG_OWNER_DRAWN = WS_VISIBLE | BS_OWNERDRAW;

extern const DialogDescription DialogDescriptions[DIALOG_COUNT];
// Each dialog's control list, set up at start-up by InitDialogTable.
extern const ControlDescription* DialogControls[DIALOG_COUNT];

constexpr SIZE_T DIALOG_TEMPLATE_BLOCK = 4096;

void InitDialogTable();
// The brush AnswerControlColor gives, made when the main window is created.
extern HBRUSH hNullBrush;

// The finished template in movable global memory, or null when the memory
// cannot be had (or, after an assertion box, when it would not fit).
HGLOBAL BuildDialogTemplate(int index);
// The same with the base units given as GetDialogBaseUnits returns them, in
// a block of the given size.
HGLOBAL BuildDialogTemplate(int index, LONG baseUnits, SIZE_T blockSize = DIALOG_TEMPLATE_BLOCK);

// Runs the dialog modally under `owner` and returns what it ended with; 0
// when its template could not be built (the user was told).
INT_PTR RunDialog(HWND owner, int index, DLGPROC proc, LPARAM param);

// The dialog centred on the 800 x 600 screen at its size; for an index of 0
// or more its controls also get the 10-point bold font, without redrawing.
void CenterDialog(HWND dialog, int index);

// Transparent text in black and the null brush, so that neither a dialog nor
// its static text paints over the dialog's pictures.
HBRUSH AnswerControlColor(HDC hdc);

// Ends every dialog that is up, innermost first, as Escape would (the ending
// screen as its OK would). Used when the system asks the program to end.
void EndOpenDialogs();
// Whether a dialog of this index is up.
bool DialogOpen(int index);
