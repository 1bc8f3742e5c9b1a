// The print job: the print dialog, one page sent with the job's bookkeeping
// kept sound, and the abort procedure that keeps the program painted meanwhile.
#include "print/print.h"

#include <vector>

#include "base/diagnostics.h"
#include "base/long_operation.h"
#include "base/state.h"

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
      if (PrintOption == PRINT_DEFAULT)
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
  // Busy while the dialog is up as well, so that no command of the main
  // window starts under it.
  LongOperation busy(hwnd, false);
  HDC hdc = GetPrinterDC(hwnd);
  if (!hdc) return 1;
  const int32_t xPage = GetDeviceCaps(hdc, HORZRES);
  const int32_t yPage = GetDeviceCaps(hdc, VERTRES);
  if (!xPage && !yPage) HB_ASSERT_BOX("xPage || yPage");

  busy.Disable();
  const int failed = SendPrintJob(hdc, xPage, yPage);
  // Input given during the job has no effect; the context goes only once the
  // window is enabled again, the program still busy until it has gone.
  busy.End();
  DeleteDC(hdc);
  return failed;
}
