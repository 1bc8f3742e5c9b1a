#include "app/wndproc.h"

#include "app/keyboard.h"
#include "app/shell.h"
#include "base/diagnostics.h"
#include "base/ending.h"
#include "base/input.h"
#include "base/offscreen.h"
#include "base/state.h"
#include "base/string_ids.h"
#include "base/strings.h"
#include "music/midi_manager.h"
#include "page/coloring.h"
#include "page/family_pages.h"
#include "page/page_image.h"
#include "page/page_list.h"
#include "print/print.h"
#include "ui/border.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/info.h"
#include "ui/intro.h"
#include "ui/page_title.h"

namespace {

// How many calls of MainWndProc are on the stack. More than one means that
// code further up is still at work: a loop of its own (a message box, a
// dialog, the fill) or a chain of sent messages.
int nProcDepth;
// An ending asked for while code further up was at work, carried out by the
// main loop once that code has returned.
bool bClosePending;
// A close is being carried out (the page saved, the ending screen up).
bool bEnding;
// The system asked the program to end: the close skips the ending screen.
bool bEndSession;

// Keyboard and mouse messages that reached the main window while it was busy.
void DropQueuedInput() {
  DropQueuedMessages(hWndMain, WM_KEYFIRST, WM_KEYLAST) &&
      DropQueuedMessages(hWndMain, WM_MOUSEFIRST, WM_MOUSELAST);
}

// No page of the circle loads: the program cannot go on.
void GiveUp() {
  MessageBoxA(hWndMain, LoadStr(IDS_NO_PAGE_LOADS, 0), LoadStr(IDS_PROGRAM_NAME, 1), MB_OK);
  AppShutdown(hWndMain);
}

// Down and Up: the page stepped to, and its title, drawn at once.
LRESULT OnPageStep(HWND hwnd, int direction) {
  switch (StepPage(direction)) {
    case PageStep::NOTHING_LOADED:
      break;
    case PageStep::SHOWN: {
      HDC hdc = GetDC(hWndMain);
      DrawPage(hdc);
      ReleaseDC(hWndMain, hdc);
      hdc = GetDC(hwnd);
      DrawPageTitle(hdc);
      ReleaseDC(hwnd, hdc);
      UpdateUndoButton();
      SetFocus(hwnd);
      break;
    }
    case PageStep::NONE_LOADS:
      GiveUp();
      break;
  }
  return 0;
}

LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (bBusy) return 0;
  const int id = LOWORD(wParam);
  if (id >= IDC_GROUP_FIRST && id < IDC_GROUP_FIRST + GROUP_BUTTON_COUNT) return OnGroupCommand(id);
  if (id >= IDC_COLOR_FIRST && id < IDC_COLOR_FIRST + COLOR_BUTTON_COUNT) return OnColorCommand(id);
  switch (id) {
    case IDC_QUIT:
      MidiManager.StopMusic();
      SavePageOnEnding();
      PostMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case IDC_PRINT:
      if (!bPrintingShown) return 0;
      PrintPage(hwnd);
      SetFocus(hwnd);
      return 1;
    case IDC_CLEAR:
      OnClearCommand(hwnd);
      UpdateUndoButton();
      return 0;
    case IDC_UNDO:
      OnUndoCommand(hwnd);
      UpdateUndoButton();
      return 0;
    case IDC_INFO:
      RunDialog(hwnd, DIALOG_INFO, InfoDlgProc, 0);
      SetFocus(hwnd);
      return 1;
    case IDC_UP:
      return OnPageStep(hwnd, -1);
    case IDC_DOWN:
      return OnPageStep(hwnd, +1);
    case IDC_INTRO_OK:
      return LeaveIntro(hwnd);
    default:
      return DefWindowProcA(hwnd, WM_COMMAND, wParam, lParam);
  }
}

void ComposePageScreen(HWND hwnd, HDC hdc) {
  DestroyIntroButton();
  EnableWindow(hWndMain, FALSE);
  OFFSCREEN canvas(hdc, 800, 600);
  DrawBorder(canvas.hMemDC);
  DrawPage(canvas.hMemDC);
  DrawPageTitle(canvas.hMemDC);
  canvas.BltTo(hdc, 0, 0);
  EnableWindow(hWndMain, TRUE);
  DropQueuedInput();
  SetFocus(hwnd);
}

// The first page is found before anything of the page screen exists. The
// search's message boxes run loops of their own, in which the intro must stay
// (its window disabled, no buttons, no page screen enabling the window behind
// the box) and in which a paint must not start the search a second time.
void StartPageScreen(HWND hwnd) {
  static bool searched = false;
  if (searched) return;
  searched = true;
  if (!FindFirstPage()) {
    GiveUp();
    return;
  }
  nScreenState = SCREEN_PAGE;
  PostMessageA(hwnd, UM_CREATEBUTTONS, 0, 0);
  if (iCurrentPage != 0) InvalidateRect(hWndMain, nullptr, FALSE);
  hCurCursor = hEditCursor;
  SetCursor(hCurCursor);
}

LRESULT OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  if (nScreenState == SCREEN_PAGE) ComposePageScreen(hwnd, ps.hdc);
  if (nScreenState == SCREEN_START) {
    nScreenState = SCREEN_INTRO;
    PostMessageA(hwnd, UM_CREATEINTROBUTTON, 0, 0);
  }
  if (nScreenState != SCREEN_PAGE) PaintIntroScreen(ps.hdc);
  EndPaint(hwnd, &ps);

  if (nScreenState == SCREEN_INTRO_DONE) StartPageScreen(hwnd);
  return 0;
}

// The window goes only from the main loop: destroying it frees the page
// buffers, which code further up the stack may still be using. A close is
// carried out once; the system's request to end takes the way Quit takes,
// without the ending screen, since a session manager would not wait for a key.
LRESULT OnClose(HWND hwnd) {
  if (bEnding) {
    // The ending screen is up and is closed from outside: as its OK.
    if (DialogOpen(DIALOG_ENDING)) EndOpenDialogs();
    return 0;
  }
  if (nProcDepth > 1) {
    // Held for the main loop; the dialogs that are up give way as by Escape,
    // so that the ending screen follows at once.
    bClosePending = true;
    EndOpenDialogs();
    CancelPrintDialog();
    return 0;
  }
  bEnding = true;
  // Saved before anything is shown, so that a program killed meanwhile loses nothing.
  SavePageOnEnding();
  if (!bEndSession) RunDialog(hwnd, DIALOG_ENDING, EndingDlgProc, 0);
  // The request may also have come while the ending screen was up.
  if (bEndSession) MidiManager.StopMusic();
  DestroyWindow(hwnd);
  return 0;
}

// The system asks the program to end (a signal, a session ending). The
// request is only recorded here and the dialogs that are up end as by
// Escape; the close that follows it is carried out once whatever is under
// way has returned.
LRESULT OnQueryEndSession() {
  bEndSession = true;
  EndOpenDialogs();
  CancelPrintDialog();
  return TRUE;
}

LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return OnCreate(hwnd);
    case WM_DESTROY:
      SavePageOnEnding();
      return AppShutdown(hWndMain);
    case WM_SETFOCUS:
      SetCursor(hCurCursor);
      return 0;
    case WM_KILLFOCUS:
      return 0;
    case WM_PAINT:
      return OnPaint(hwnd);
    case WM_CLOSE:
      return OnClose(hwnd);
    case WM_QUERYENDSESSION:
      return OnQueryEndSession();
    case WM_ENDSESSION:
      // The session ends now, and the process with it once this returns
      // (the display has gone): no close follows, so the page is saved here
      // and the device closed. Nothing may be shown.
      if (wParam) {
        MidiManager.StopMusic();
        SavePageOnEnding();
      }
      return 0;
    case WM_ACTIVATEAPP:
      WriteLog("WM_ACTIVATEAPP HWnd %i", int(reinterpret_cast<intptr_t>(hwnd)));
      MidiManager.ActivateApp(wParam, hwnd);
      return 0;
    case WM_SETCURSOR:
      // FALSE, so that a child under the pointer may still set its own cursor.
      SetCursor(hCurCursor);
      SetFocus(hwnd);
      return 0;
    case WM_DRAWITEM:
      return DrawMainButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_KEYDOWN:
      return OnKeyDown(hwnd, wParam);
    case WM_CHAR:
      return bBusy ? 0 : OnChar(hwnd, wParam);
    case WM_COMMAND:
      return OnCommand(hwnd, wParam, lParam);
    case WM_TIMER:
      return 0;
    case WM_MOUSEMOVE:
      if (bBusy) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      return OnMouseMove(lParam);
    case WM_LBUTTONDOWN:
      if (bBusy) return 0;
      OnPageClick(hwnd, lParam);
      UpdateUndoButton();
      return 0;
    case UM_CREATEBUTTONS:
      return CreatePageButtons(hwnd);
    case UM_CREATEINTROBUTTON:
      return CreateIntroButton(hwnd);
    case UM_ASSERTQUIT:
      // Only wakes the main loop, which destroys the window.
      return 0;
    case UM_FAMILYPAGES:
      // They join at the end of the circle: nothing shown changes.
      TakeFamilyPages();
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ++nProcDepth;
  const LRESULT result = Dispatch(hwnd, msg, wParam, lParam);
  --nProcDepth;
  return result;
}

void CarryOutPendingEnding() {
  if (!IsWindow(hWndMain)) {
    bClosePending = false;
    TakeDestroyRequest();
    return;
  }
  if (TakeDestroyRequest()) {
    bClosePending = false;
    DestroyWindow(hWndMain);
  } else if (bClosePending) {
    bClosePending = false;
    SendMessageA(hWndMain, WM_CLOSE, 0, 0);
  }
}
