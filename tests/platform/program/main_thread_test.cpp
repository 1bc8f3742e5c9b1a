// Window functions belong to the thread that runs WinMain: in a debug build a
// call from any other thread ends the program with a message naming the call.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "hb_headless.h"
#include "hb_platform.h"
#include "hb_testing.h"
#include "windows.h"

namespace {

using Call = void (*)(HWND);
// WinMain's signature has no room for these two choices, so RunCalling passes them through
// globals.
Call call = nullptr;
bool fromAnotherThread = false;

int WINAPI CallingMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = instance;
  wc.lpszClassName = "Main";
  RegisterClassA(&wc);
  HWND main = CreateWindowExA(0, "Main", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, instance, nullptr);
  ShowWindow(main, show);
  // The thread is joined at once, so the window still exists during the call and the two threads
  // never work on windows at the same time.
  if (fromAnotherThread)
    std::thread([main] { call(main); }).join();
  else
    call(main);
  return 0;
}

int RunCalling(Call c, bool otherThread) {
  call = c;
  fromAnotherThread = otherThread;
  hb::ProgramOptions options;
  options.handleSignals = false;
  return hb::RunProgramOn(std::make_unique<hb::backend::HeadlessBackend>(), CallingMain, std::move(options));
}

// The name is both the trace label and the function that the death message must name.
struct Case {
  const char* name;
  Call call;
};
// Where a case makes two calls, the named one runs first: GetDC is evaluated as an argument before
// ReleaseDC is entered. It is therefore the one that gets caught.
const Case kCases[] = {
    {"SendMessageA", [](HWND w) { SendMessageA(w, WM_NULL, 0, 0); }},
    {"CreateWindowExA",
     [](HWND w) { CreateWindowExA(0, "Main", "", WS_CHILD, 0, 0, 10, 10, w, nullptr, nullptr, nullptr); }},
    {"DestroyWindow", [](HWND w) { DestroyWindow(w); }},
    {"BeginPaint",
     [](HWND w) {
       PAINTSTRUCT ps;
       BeginPaint(w, &ps);
       EndPaint(w, &ps);
     }},
    {"GetDC", [](HWND w) { ReleaseDC(w, GetDC(w)); }},
};

TEST(MainThreadDeathTest, WindowFunctionsFromAnotherThreadAreCaught) {
#ifdef NDEBUG
  GTEST_SKIP() << "the check is made in debug builds";
#endif
  // The child process runs the test binary afresh instead of continuing from a bare fork, which
  // suits code that starts threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The same call from the main thread must pass, so the death below can only come from the
    // thread.
    EXPECT_EQ(RunCalling(c.call, false), 0) << "the main thread may";
    EXPECT_DEATH(RunCalling(c.call, true),
                 std::string(c.name) + " called from a thread other than the program's main thread");
  }
}

}  // namespace
