// RunProgram: a close request from a signal, from the desktop or from a
// display that failed reaches the main window as WM_CLOSE; the signal's and
// the display's come after WM_QUERYENDSESSION, as the system's request to end.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "hb_headless.h"
#include "hb_platform.h"
#include "hb_testing.h"
#include "windows.h"

namespace {

enum class Ask { Signal, Desktop, DisplayFailure } ask;
hb::backend::HeadlessBackend* ui = nullptr;
int closes = 0;
int queries = 0;       // WM_QUERYENDSESSION seen
int queriedFirst = 0;  // of them, before the close
int signalNumber = SIGTERM;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_QUERYENDSESSION:
      ++queries;
      if (closes == 0) ++queriedFirst;
      return TRUE;
    case WM_CLOSE:
      ++closes;
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: PostQuitMessage(7); return 0;
    case WM_TIMER: PostQuitMessage(99); return 0;  // the request never came
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

int WINAPI TestMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  EXPECT_NE(instance, nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = instance;
  wc.lpszClassName = "TestMain";
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "TestMain", "", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, instance, nullptr);
  ShowWindow(w, show);
  SetTimer(w, 1, 5000, nullptr);
  if (ask == Ask::Signal)
    kill(getpid(), signalNumber);  // to the process: only the layer's watcher takes it
  else if (ask == Ask::Desktop)
    ui->RequestQuit();
  else
    ui->FailDisplay();
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
  return int(msg.wParam);
}

int RunWith(Ask how, int sig = SIGTERM) {
  ask = how;
  signalNumber = sig;
  closes = queries = queriedFirst = 0;
  auto backend = std::make_unique<hb::backend::HeadlessBackend>();
  ui = backend.get();
  hb::ProgramOptions options;
  options.handleSignals = how == Ask::Signal;  // no other request can stand in for the one asked
  return hb::RunProgramOn(std::move(backend), TestMain, std::move(options));
}

class EndSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndSignal, AsksToEndThenClosesTheMainWindow) {
  EXPECT_EQ(RunWith(Ask::Signal, GetParam()), 7);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(queries, 1);
  EXPECT_EQ(queriedFirst, 1);
  EXPECT_TRUE(ui->Closed());
}

INSTANTIATE_TEST_SUITE_P(Program, EndSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST(Program, AFailedDisplayAsksToEndThenClosesTheMainWindow) {
  EXPECT_EQ(RunWith(Ask::DisplayFailure), 7);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(queries, 1);
  EXPECT_EQ(queriedFirst, 1);
}

TEST(Program, DesktopCloseRequestClosesTheMainWindow) {
  EXPECT_EQ(RunWith(Ask::Desktop), 7);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(queries, 0);
}

}  // namespace
