// The print job: the print dialog, one page sent with the job's bookkeeping
// kept sound, and the abort procedure that keeps the program painted meanwhile.
#include "print/print.h"

#include <vector>

#include "app/diagnostics.h"
#include "app/shell.h"
#include "app/state.h"

namespace {

// A WM_QUIT that the abort procedure took during this job: posted again, and
// no further message is taken, so that the main loop sees it once the job
// has returned.
bool bQuitTaken;
// The print dialog is up, and with it perhaps its own message box.
bool bPrintDialogUp;

}  // namespace

HDC GetPrinterDC(HWND owner) {
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = owner;
  // No device mode or names: every job starts from the default printer.
  pd.hDevMode = nullptr;
  pd.hDevNames = nullptr;
  pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE;
  pd.nFromPage = pd.nToPage = pd.nMinPage = pd.nMaxPage = 0;
  pd.nCopies = 1;
  bPrintDialogUp = true;
  const BOOL chosen = PrintDlgA(&pd);
  bPrintDialogUp = false;
  // The dialog hands back the blocks of the printer it showed; nothing of
  // them is kept for the next job.
  if (pd.hDevMode) GlobalFree(pd.hDevMode);
  if (pd.hDevNames) GlobalFree(pd.hDevNames);
  return chosen ? pd.hDC : nullptr;
}

void CancelPrintDialog() {
  if (!bPrintDialogUp || !hWndMain) return;
  // Whatever the dialog shows is owned by the main window and is the only
  // window it owns meanwhile: the job holds bBusy, so no other dialog is up.
  std::vector<HWND> owned;
  for (HWND w = GetWindow(hWndMain, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT))
    if (GetWindow(w, GW_OWNER) == hWndMain && IsWindowEnabled(w)) owned.push_back(w);
  for (HWND w : owned) SendMessageA(w, WM_COMMAND, IDCANCEL, 0);
}

BOOL CALLBACK PrintAbortProc(HDC, int) {
  MSG msg;
  while (!bQuitTaken && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      bQuitTaken = true;
      PostQuitMessage(int(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return TRUE;
}

int SendPrintJob(HDC hdc, int32_t xPage, int32_t yPage) {
  bQuitTaken = false;
  SetAbortProc(hdc, PrintAbortProc);

  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = "Hueberry: Printing";
  doc.lpszOutput = nullptr;
  doc.lpszDatatype = nullptr;
  // Only what was started is ended, and a document that did not come out
  // whole is cancelled in the spooler rather than left open there.
  bool failed = true;
  if (StartDocA(hdc, &doc) > 0) {
    if (StartPage(hdc) > 0) {
      if (PrintOption == 0)
        RenderDefault(hdc, xPage, yPage);
      else
        RenderAlternate(hdc, xPage, yPage);
      failed = EndPage(hdc) <= 0;
    }
    if (failed || EndDoc(hdc) <= 0) {
      failed = true;
      AbortDoc(hdc);
    }
  }
  return failed ? 1 : 0;
}

int PrintPage(HWND hwnd) {
  bBusy = 1;
  HDC hdc = GetPrinterDC(hwnd);
  if (!hdc) {
    bBusy = 0;
    return 1;
  }
  const int32_t xPage = GetDeviceCaps(hdc, HORZRES);
  const int32_t yPage = GetDeviceCaps(hdc, VERTRES);
  if (!xPage && !yPage) AssertBox("xPage || yPage", "Print", 49);

  hCurCursor = hWaitCursor;
  SetCursor(hCurCursor);
  EnableWindow(hwnd, FALSE);
  const int failed = SendPrintJob(hdc, xPage, yPage);

  EnableWindow(hwnd, TRUE);
  // Input given during the job, and the commands that shortcut keys posted
  // while a paint had the window enabled under the job, have no effect.
  DropQueuedMessages(hwnd, WM_KEYFIRST, WM_KEYLAST) && DropQueuedMessages(hwnd, WM_MOUSEMOVE, WM_MBUTTONDBLCLK) &&
      DropQueuedMessages(hwnd, WM_COMMAND, WM_COMMAND);
  GetCursorPos(&ptMouse);
  PostMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(ptMouse.x, ptMouse.y));
  DeleteDC(hdc);
  bBusy = 0;
  return failed;
}
