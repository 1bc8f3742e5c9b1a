#include "ui/buttons.h"

#include "base/state.h"
#include "page/page_list.h"
#include "page/palette.h"
#include "page/sounds.h"
#include "page/undo.h"
#include "ui/border.h"

int32_t bPrintingShown = 1;

ButtonRecord MainButtons[MAIN_BUTTON_COUNT] = {
    {nullptr, IDC_INTRO_OK, 344, 420, 96, 46},
    {nullptr, IDC_QUIT, 12, 12, 96, 45},
    {nullptr, IDC_PRINT, 318, 12, 79, 45},
    {nullptr, IDC_CLEAR, 403, 12, 79, 45},
    {nullptr, IDC_INFO, 692, 12, 96, 45},
    {nullptr, IDC_UP, 267, 543, 53, 45},
    {nullptr, IDC_DOWN, 480, 543, 53, 45},
    // on the bottom bar between the title plate and Down
    {nullptr, IDC_UNDO, 429, 543, 45, 45},
};

ButtonRecord GroupButtons[GROUP_BUTTON_COUNT] = {
    {nullptr, 2000, 114, 12, 45, 45}, {nullptr, 2001, 165, 12, 45, 45},
    {nullptr, 2002, 216, 12, 45, 45}, {nullptr, 2003, 267, 12, 45, 45},
    {nullptr, 2004, 488, 12, 45, 45}, {nullptr, 2005, 539, 12, 45, 45},
    {nullptr, 2006, 590, 12, 45, 45}, {nullptr, 2007, 641, 12, 45, 45},
};

// Down the left bar, along the bottom on both sides of Up and Down, up the right bar.
ButtonRecord ColorButtons[COLOR_BUTTON_COUNT] = {
    {nullptr, 2008, 12, 84, 45, 45},   {nullptr, 2009, 12, 135, 45, 45},
    {nullptr, 2010, 12, 186, 45, 45},  {nullptr, 2011, 12, 237, 45, 45},
    {nullptr, 2012, 12, 288, 45, 45},  {nullptr, 2013, 12, 339, 45, 45},
    {nullptr, 2014, 12, 390, 45, 45},  {nullptr, 2015, 12, 441, 45, 45},
    {nullptr, 2016, 12, 492, 45, 45},  {nullptr, 2017, 12, 543, 45, 45},
    {nullptr, 2018, 62, 543, 45, 45},  {nullptr, 2019, 114, 543, 45, 45},
    {nullptr, 2020, 165, 543, 45, 45}, {nullptr, 2021, 216, 543, 45, 45},
    {nullptr, 2022, 539, 543, 45, 45}, {nullptr, 2023, 590, 543, 45, 45},
    {nullptr, 2024, 641, 543, 45, 45}, {nullptr, 2025, 692, 543, 45, 45},
    {nullptr, 2026, 743, 543, 45, 45}, {nullptr, 2027, 743, 492, 45, 45},
    {nullptr, 2028, 743, 441, 45, 45}, {nullptr, 2029, 743, 390, 45, 45},
    {nullptr, 2030, 743, 339, 45, 45}, {nullptr, 2031, 743, 288, 45, 45},
    {nullptr, 2032, 743, 237, 45, 45}, {nullptr, 2033, 743, 186, 45, 45},
    {nullptr, 2034, 743, 135, 45, 45}, {nullptr, 2035, 743, 84, 45, 45},
};

namespace {

// Up and down faces of the command buttons, rows 1-6 of the main table.
constexpr const char* kFaceNames[6][2] = {
    {"QuitBtn", "QuitBtnDn"}, {"PrintBtn", "PrintBtnDn"}, {"ClearBtn", "ClearBtnDn"},
    {"InfoBtn", "InfoBtnDn"}, {"UpBtn", "UpBtnDn"},       {"DownBtn", "DownBtnDn"},
};
constexpr int GROUP_BITMAP_FIRST = 91;
constexpr int COLOR_BITMAP_FIRST = 101;
constexpr int COLOR_BITMAP_COUNT = 224;

HBITMAP hbmFaceUp[6];
HBITMAP hbmFaceDown[6];
// Undo's up, down and out-of-use faces.
HBITMAP hbmUndo[3];
HBITMAP hbmGroup[GROUP_BUTTON_COUNT];
HBITMAP hbmColor[COLOR_BITMAP_COUNT];
HBITMAP hbmPrintOff;  // loaded only while printing is hidden

void Create(HWND parent, ButtonRecord& button) {
  button.hWnd = CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, button.x,
                                button.y, button.cx, button.cy, parent,
                                reinterpret_cast<HMENU>(INT_PTR(button.id)), hInst, nullptr);
}

// A pushed-then-released state change makes an owner-drawn button repaint
// with whatever the selection now says.
void Repaint(HWND button) {
  SendMessageA(button, BM_SETSTATE, TRUE, 0);
  SendMessageA(button, BM_SETSTATE, FALSE, 0);
}

void Delete(HBITMAP& bitmap) {
  if (bitmap) DeleteObject(bitmap);
  bitmap = nullptr;
}

// The palette bitmap of color `index` (0 to 223). Only the shown group's 28
// are kept: the other 196 would hold more than 3 MB for the whole run, and a
// group's bitmaps load in a fraction of a millisecond when it is chosen.
HBITMAP ColorBitmap(int index) {
  if (index < 0 || index >= COLOR_BITMAP_COUNT) return nullptr;
  const int group = index / COLOR_BUTTON_COUNT;
  for (int p = 0; p < COLOR_BITMAP_COUNT; ++p)
    if (hbmColor[p] && p / COLOR_BUTTON_COUNT != group) Delete(hbmColor[p]);
  if (!hbmColor[index]) hbmColor[index] = LoadBitmapA(hInst, MAKEINTRESOURCEA(COLOR_BITMAP_FIRST + index));
  return hbmColor[index];
}

}  // namespace

HWND MainButtonWindow(int id) {
  for (const ButtonRecord& button : MainButtons)
    if (button.id == id) return button.hWnd;
  return nullptr;
}

int CreateIntroButton(HWND hwndMain) {
  Create(hwndMain, MainButtons[0]);
  return 0;
}

void DestroyIntroButton() {
  if (!MainButtons[0].hWnd) return;
  DestroyWindow(MainButtons[0].hWnd);
  MainButtons[0].hWnd = nullptr;
}

int CreatePageButtons(HWND hwndMain) {
  for (int i = 1; i < MAIN_BUTTON_COUNT; ++i) Create(hwndMain, MainButtons[i]);
  for (int i = 0; i < 6; ++i) {
    hbmFaceUp[i] = LoadBitmapA(hInst, kFaceNames[i][0]);
    hbmFaceDown[i] = LoadBitmapA(hInst, kFaceNames[i][1]);
  }
  hbmUndo[0] = LoadBitmapA(hInst, "UndoBtn");
  hbmUndo[1] = LoadBitmapA(hInst, "UndoBtnDn");
  hbmUndo[2] = LoadBitmapA(hInst, "UndoBtnOff");
  UpdateUndoButton();
  for (int g = 0; g < GROUP_BUTTON_COUNT; ++g) {
    Create(hwndMain, GroupButtons[g]);
    hbmGroup[g] = LoadBitmapA(hInst, MAKEINTRESOURCEA(GROUP_BITMAP_FIRST + g));
  }
  if (!bPrintingShown) {
    hbmPrintOff = LoadBitmapA(hInst, "PrintBtnOff");
    EnableWindow(MainButtonWindow(IDC_PRINT), FALSE);
  }
  for (ButtonRecord& color : ColorButtons) Create(hwndMain, color);
  for (int p = 0; p < COLOR_BUTTON_COUNT; ++p) ColorBitmap(iColorBase + p);
  InvalidateRect(hwndMain, nullptr, FALSE);
  return 0;
}

LRESULT DrawMainButton(const DRAWITEMSTRUCT* item) {
  const int id = int(item->CtlID);
  if (id == IDC_INTRO_OK) return DrawButtonFace(item, "OKButtonDown", "OKButtonUp");

  HDC source = CreateCompatibleDC(item->hDC);
  int sourceRow = 0;
  // A palette button shows its selected look while it is the selection or has
  // the focus; its press state plays no part.
  const bool focused = (item->itemState & ODS_FOCUS) != 0;
  if (id >= IDC_QUIT && id <= IDC_DOWN) {
    const int face = id - IDC_QUIT;
    SelectObject(source, (item->itemState & ODS_SELECTED) ? hbmFaceDown[face] : hbmFaceUp[face]);
    if ((item->itemState & ODS_DISABLED) && id == IDC_PRINT && hbmPrintOff) SelectObject(source, hbmPrintOff);
  } else if (id == IDC_UNDO) {
    // Out of use it keeps that face, even pressed by its shortcut key.
    const UINT state = item->itemState;
    const int face = (state & ODS_DISABLED) ? 2 : (state & ODS_SELECTED) ? 1 : 0;
    SelectObject(source, hbmUndo[face]);
  } else if (id >= IDC_GROUP_FIRST && id < IDC_GROUP_FIRST + GROUP_BUTTON_COUNT) {
    SelectObject(source, hbmGroup[id - IDC_GROUP_FIRST]);
    if (id == idCurrentGroup || focused) sourceRow = item->rcItem.bottom;
  } else if (id >= IDC_COLOR_FIRST && id < IDC_COLOR_FIRST + COLOR_BUTTON_COUNT) {
    SelectObject(source, ColorBitmap(iColorBase + (id - IDC_COLOR_FIRST)));
    if (id == idCurrentColor || focused) sourceRow = item->rcItem.bottom;
  }
  BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, item->rcItem.right - item->rcItem.left,
         item->rcItem.bottom - item->rcItem.top, source, 0, sourceRow, SRCCOPY);
  DeleteDC(source);
  return 1;
}

void UpdateUndoButton() {
  HWND button = MainButtonWindow(IDC_UNDO);
  if (!button) return;
  const BOOL usable = PageUndo.CanUndo(iCurrentPage) ? TRUE : FALSE;
  if (bool(IsWindowEnabled(button)) == bool(usable)) return;
  EnableWindow(button, usable);  // the button draws its new face at once
}

void FreeButtonBitmaps() {
  for (HBITMAP& face : hbmUndo) Delete(face);
  for (HBITMAP& face : hbmFaceUp) Delete(face);
  for (HBITMAP& face : hbmFaceDown) Delete(face);
  for (HBITMAP& color : hbmColor) Delete(color);
  for (HBITMAP& group : hbmGroup) Delete(group);
  Delete(hbmPrintOff);
}

int OnGroupCommand(int id) {
  int previous = idCurrentGroup - IDC_GROUP_FIRST;
  PlaySoundOnce(SOUND_CLICK);
  SelectGroup(id);
  Repaint(GroupButtons[previous].hWnd);
  for (ButtonRecord& color : ColorButtons) Repaint(color.hWnd);
  return 0;
}

int OnColorCommand(int id) {
  int previous = idCurrentColor - IDC_COLOR_FIRST;
  PlaySoundOnce(SOUND_CLICK);
  SelectColor(id);
  Repaint(ColorButtons[previous].hWnd);
  return 0;
}
