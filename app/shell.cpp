#include "app/shell.h"

#include <cstdio>

#include "app/display_mode.h"
#include "app/instance_guard.h"
#include "app/settings.h"
#include "app/wndproc.h"
#include "base/diagnostics.h"
#include "base/state.h"
#include "base/string_ids.h"
#include "base/strings.h"
#include "music/midi_manager.h"
#include "page/buffers.h"
#include "page/family_pages.h"
#include "page/palette.h"
#include "page/sounds.h"
#include "print/print_option.h"
#include "ui/border.h"
#include "ui/buttons.h"
#include "ui/dialogs.h"
#include "ui/intro.h"
#include "ui/page_title.h"

namespace {

constexpr const char* kClassName = "HUEBERRYWIN1";
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerPeriod = 50;

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow) {
  InitLogSwitch();
  LoadSettings();
  char szMutexName[64];
  std::snprintf(szMutexName, sizeof szMutexName, "%s%s%s", kClassName, "S",
                "-4c6e1d27-85b3-4a9f-b0e2-93d7f5a8c14b");
  if (!InstanceGuard.IsOnlyInstance(szMutexName)) return 0;

  RegisterMainClass(hInstance);
  if (!InitInstance(hInstance, nCmdShow)) return 0;

  // The music starts at the window timer's first tick: a tick is retrieved
  // only once no paint waits, so the intro is on screen before the device is
  // opened and the song read. Until then an activation only records its flag.
  bool bMusicStarted = false;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (!bMusicStarted && Settings.bMusic && msg.message == WM_TIMER && msg.hwnd == hWndMain && IsWindow(hWndMain)) {
      bMusicStarted = true;
      MidiManager.InitializeFileNames(MidiFileNames, hWndMain);
      MidiManager.InitializedMIDI();
      WriteLog("MidiManager.InitializedMIDI();");
    }
    CarryOutPendingEnding();
  }
  return int(msg.wParam);
}

void RegisterMainClass(HINSTANCE hInstance) {
  WNDCLASSA wc{};
  wc.style = CS_BYTEALIGNCLIENT;
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = hInstance;
  wc.hIcon = LoadIconA(hInstance, "HueberryIcon");
  wc.lpszClassName = kClassName;
  RegisterClassA(&wc);
}

BOOL InitInstance(HINSTANCE hInstance, int nCmdShow) {
  hInst = hInstance;
  HWND hwnd = CreateWindowExA(0, kClassName, _("Hueberry"), WS_POPUP, 0, 0, 800, 600, nullptr,
                              nullptr, hInstance, nullptr);
  if (!hwnd) return FALSE;
  hWndShared = hWndMain = hwnd;

  SetFullScreenMode();
  SetAllocFailHandler(MemoryAlert);
  if (!AllocPageBuffers()) {
    // Nothing else will restore the display on this way out.
    RestoreScreenMode();
    return FALSE;
  }
  InitDialogTable();

  hbmTopBottomBorder = LoadBitmapA(hInst, "TopBottomBorder");
  hbmLeftRightBorder = LoadBitmapA(hInst, "LeftRightBorder");
  hbmDotPattern = LoadBitmapA(hInst, "DotPattern");
  hbmDotPatternShadow = LoadBitmapA(hInst, "DotPatternShadow");
  hbmTitles = LoadBitmapA(hInst, "Titles");
  LoadSounds(hInst);
  LoadPrintOption();
  StartFamilyPages(hWndMain, UM_FAMILYPAGES);

  if (!SetTimer(hWndMain, kTimerId, kTimerPeriod, nullptr)) {
    MessageBoxA(hWndMain, LoadStr(IDS_NO_TIMER, 0), LoadStr(IDS_STARTUP, 1), MB_ICONWARNING);
    AppShutdown(hWndMain);
    return FALSE;
  }
  ShowWindow(hWndMain, nCmdShow);
  return TRUE;
}

LRESULT OnCreate(HWND) {
  InitPalette();
  hArrowCursor = LoadCursorA(nullptr, IDC_ARROW);
  hEditCursor = LoadCursorA(hInst, "EditCursor");
  hWaitCursor = LoadCursorA(nullptr, IDC_WAIT);
  hCurCursor = hArrowCursor;
  hNullBrush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  return 0;
}

LRESULT AppShutdown(HWND hwnd) {
  // Every way out passes here: the device is closed with a reset, and no
  // playback timer outlives the program. Nothing when Quit has stopped it.
  // An activation that still arrives on the way out only records its flag.
  MidiManager.bMidiInitialized = 0;
  MidiManager.StopMusic();
  StopFamilyPages();
  DestroyCursor(hEditCursor);
  hEditCursor = nullptr;
  KillTimer(hwnd, kTimerId);
  if (hbmDotPattern) DeleteObject(hbmDotPattern);
  hbmDotPattern = nullptr;
  FreeButtonBitmaps();
  FreeLocked(lpDib);
  FreeLocked(lpDibClear);
  FreeLocked(lpDibPrint);
  lpDib = lpDibClear = lpDibPrint = nullptr;
  RestoreScreenMode();
  PostQuitMessage(0);
  return 0;
}

int MemoryAlert(DWORD) {
  return MessageBoxA(hWndMain, _("There is not enough memory to play this game."), _("Error"),
                     MB_RETRYCANCEL) == IDRETRY;
}
