// The owner-drawn bitmap buttons of the main window: the intro's OK button,
// seven command buttons, eight color-group buttons and twenty-eight color buttons.
#pragma once

#include <windows.h>

struct ButtonRecord {
  HWND hWnd;  // null until created
  int32_t id;
  int32_t x, y, cx, cy;
};

constexpr int MAIN_BUTTON_COUNT = 8;  // row 0 is the intro's OK button
constexpr int GROUP_BUTTON_COUNT = 8;
constexpr int COLOR_BUTTON_COUNT = 28;
constexpr int PALETTE_BUTTON_SIZE = 45;

extern ButtonRecord MainButtons[MAIN_BUTTON_COUNT];
extern ButtonRecord GroupButtons[GROUP_BUTTON_COUNT];
extern ButtonRecord ColorButtons[COLOR_BUTTON_COUNT];

// The window of the main-table button with this command id, or null.
HWND MainButtonWindow(int id);

// 0: printing is hidden (a parent's setting): the Print button is made
// disabled and drawn with its greyed face. 1 by default.
extern int32_t bPrintingShown;

int CreateIntroButton(HWND hwndMain);
void DestroyIntroButton();
int CreatePageButtons(HWND hwndMain);
// The main window's answer to WM_DRAWITEM: 1, or 0 for the intro button.
LRESULT DrawMainButton(const DRAWITEMSTRUCT* item);
// The Undo button usable when the current page has a step to take back, and
// drawn out of use when it has none.
void UpdateUndoButton();
// Frees the faces and palette bitmaps that CreatePageButtons loaded.
void FreeButtonBitmaps();
// A group or color button's command: the click sound, the selection, and the
// buttons whose look the change touches repainted.
int OnGroupCommand(int id);
int OnColorCommand(int id);
