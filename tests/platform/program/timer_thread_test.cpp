// The multimedia timer's callback runs on a thread of its own: it may post to
// the main window, and in a debug build any other window function called
// from it ends the program with a message naming the call.
#include <gtest/gtest.h>

#include <atomic>

#include "hb_headless.h"
#include "hb_platform.h"
#include "hb_testing.h"
#include "windows.h"

namespace {

constexpr UINT kFromTimer = WM_APP + 7;
bool sendFromTimer = false;
std::atomic<int> posted{0};

void CALLBACK TimerProc(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  HWND main = reinterpret_cast<HWND>(user);
  if (sendFromTimer) SendMessageA(main, WM_NULL, 0, 0);
  if (posted++ == 0) PostMessageA(main, kFromTimer, id, 0);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kFromTimer) {
    timeKillEvent(UINT(wParam));  // from the main thread: waits for a callback in progress
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

int WINAPI TimerMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = instance;
  wc.lpszClassName = "Main";
  RegisterClassA(&wc);
  HWND main = CreateWindowExA(0, "Main", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, instance, nullptr);
  ShowWindow(main, show);
  timeSetEvent(1, 0, TimerProc, reinterpret_cast<DWORD_PTR>(main), TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  return 7;
}

int RunTimerMain(bool send) {
  sendFromTimer = send;
  posted = 0;
  hb::ProgramOptions options;
  options.handleSignals = false;
  return hb::RunProgramOn(std::make_unique<hb::backend::HeadlessBackend>(), TimerMain, std::move(options));
}

TEST(TimerThread, ACallbackPostsToTheMainWindow) { EXPECT_EQ(RunTimerMain(false), 7); }

TEST(TimerThreadDeathTest, OtherWindowFunctionsFromACallbackAreCaught) {
#ifdef NDEBUG
  GTEST_SKIP() << "the check is made in debug builds";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(RunTimerMain(true), "SendMessageA called from a thread other than the program's main thread");
}

}  // namespace
