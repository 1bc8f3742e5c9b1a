// The long-operation guard: busy while it is held; once the operation proper
// has begun, the window disabled under the wait cursor, and on leaving the
// input queued meanwhile gone and the pointer's position posted again.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/long_operation.h"
#include "base/state.h"
#include "support/app/app_support.h"

namespace {

constexpr UINT kOwnMessage = WM_USER + 7;

class LongOperationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "LongOperationTest";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "LongOperationTest", "", WS_POPUP, 0, 0, 800, 600, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd_);
    hArrowCursor = LoadCursorA(nullptr, IDC_ARROW);
    hWaitCursor = LoadCursorA(nullptr, IDC_WAIT);
    hCurCursor = hArrowCursor;
  }

  // The messages queued for the window (the first few), in order, with their
  // second parameter: a mouse move's position.
  std::vector<std::pair<UINT, LPARAM>> Queued() {
    std::vector<std::pair<UINT, LPARAM>> queued;
    MSG msg;
    while (queued.size() < 8 && PeekMessageA(&msg, hwnd_, 0, 0, PM_REMOVE)) queued.push_back({msg.message, msg.lParam});
    return queued;
  }

  hb::backend::HeadlessBackend& ui_ = apptest::InstallHeadless();
  HWND hwnd_ = nullptr;
};

TEST_F(LongOperationTest, HeldItDisablesAndLeftItDropsTheInputAndPostsThePointer) {
  {
    LongOperation busy(hwnd_);
    EXPECT_EQ(bBusy, 1);
    EXPECT_FALSE(IsWindowEnabled(hwnd_));
    EXPECT_EQ(hCurCursor, hWaitCursor);
    EXPECT_EQ(GetCursor(), hWaitCursor);
    ui_.MoveMouse(123, 45);
    PostMessageA(hwnd_, WM_KEYDOWN, 'P', 0);
    PostMessageA(hwnd_, WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10));
    PostMessageA(hwnd_, WM_COMMAND, IDC_CLEAR, 0);
    PostMessageA(hwnd_, kOwnMessage, 0, 0);
  }
  EXPECT_EQ(bBusy, 0);
  EXPECT_TRUE(IsWindowEnabled(hwnd_));
  const std::vector<std::pair<UINT, LPARAM>> expected = {{kOwnMessage, 0}, {WM_MOUSEMOVE, MAKELPARAM(123, 45)}};
  EXPECT_EQ(Queued(), expected);
  EXPECT_EQ(ptMouse.x, 123);
  EXPECT_EQ(ptMouse.y, 45);
}

// The print job is busy while its dialog is up; it disables the window only
// once a printer is chosen, and a job that never began leaves nothing behind.
TEST_F(LongOperationTest, BusyAloneUntilDisabledAndNothingElseIfNeverDisabled) {
  {
    LongOperation busy(hwnd_, false);
    EXPECT_EQ(bBusy, 1);
    EXPECT_TRUE(IsWindowEnabled(hwnd_));
    EXPECT_EQ(hCurCursor, hArrowCursor);
    PostMessageA(hwnd_, WM_KEYDOWN, 'P', 0);
  }
  EXPECT_EQ(bBusy, 0);
  EXPECT_EQ(Queued(), (std::vector<std::pair<UINT, LPARAM>>{{WM_KEYDOWN, 0}}));

  LongOperation busy(hwnd_, false);
  busy.Disable();
  EXPECT_FALSE(IsWindowEnabled(hwnd_));
  PostMessageA(hwnd_, WM_CHAR, 'p', 0);
  busy.End();
  EXPECT_TRUE(IsWindowEnabled(hwnd_));
  EXPECT_EQ(bBusy, 1) << "busy until the guard is left";
  const std::vector<std::pair<UINT, LPARAM>> queued = Queued();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].first, UINT(WM_MOUSEMOVE));
}

// A request to end that came during the operation stays for the main loop.
TEST_F(LongOperationTest, AQuitQueuedMeanwhileIsKept) {
  {
    LongOperation busy(hwnd_);
    PostMessageA(hwnd_, WM_KEYDOWN, 'P', 0);
    PostQuitMessage(3);
  }
  MSG msg{};
  for (int i = 0; i < 8 && msg.message != WM_QUIT; ++i) ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(msg.wParam, WPARAM(3));
}

}  // namespace
