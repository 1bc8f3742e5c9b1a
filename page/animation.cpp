#include "page/animation.h"

#include "base/state.h"
#include "page/page_changes.h"
#include "page/page_image.h"
#include "page/sounds.h"

DWORD dwLastTick;
DWORD dwNowTick;
DWORD dwLoopSoundAt;
int32_t bLoopSound;

namespace {

int idLoop;
bool bQuitTaken;
bool bAnimating;

}  // namespace

void StartAnimation(int idLoopSound) {
  idLoop = idLoopSound;
  bLoopSound = 0;
  bQuitTaken = false;
  bAnimating = true;
  ForgetPageChanges();
  dwLastTick = dwNowTick = GetTickCount();
  dwLoopSoundAt = dwLastTick + 450;
}

void WaitNextTick() {
  dwNowTick = GetTickCount();
  while (dwNowTick == dwLastTick) {
    Sleep(1);
    dwNowTick = GetTickCount();
  }
  dwLastTick = dwNowTick;
}

void StartLoopSoundWhenDue() {
  // Compared as a difference, which the count wrapping round cannot fool.
  if (bLoopSound || LONG(dwNowTick - dwLoopSoundAt) <= 0) return;
  // It replaces the start sound, which lasts about as long as the delay.
  PlaySoundLoop(idLoop);
  bLoopSound = 1;
}

void ShowPage() {
  if (!bAnimating) {
    ForgetPageChanges();
    HDC hdc = GetDC(hWndMain);
    DrawPage(hdc);
    ReleaseDC(hWndMain, hdc);
    return;
  }
  // One context for all the parts, so that they reach the display in one
  // present; what no point reached is on the screen already.
  const std::vector<RECT> parts = TakePageChanges();
  if (parts.empty()) return;
  HDC hdc = GetDC(hWndMain);
  for (const RECT& r : parts) DrawPagePart(hdc, r);
  ReleaseDC(hWndMain, hdc);
}

void PumpOneMessage() {
  if (bQuitTaken) return;
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return;
  if (msg.message == WM_QUIT) {
    bQuitTaken = true;
    PostQuitMessage(int(msg.wParam));
    return;
  }
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

void EndAnimation() {
  ShowPage();
  bAnimating = false;
  if (bLoopSound) StopSound();
}
