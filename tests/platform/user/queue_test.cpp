// The order in which the queue answers, its window and range filters, and
// GetMessageA's blocking.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "user_fixture.h"

namespace {

using user_test::UserTest;
using Got = std::vector<std::pair<HWND, UINT>>;

class Queue : public UserTest {
 protected:
  // The main window with a child, and one message of every kind waiting:
  // two posted (the child's first), a quit, a key for the child, a click on
  // the main window, paints for both and a due timer of the main window.
  void MakeEverythingPending() {
    main = Top({0, 0, 800, 600});
    child = Child(main, 5, {10, 10, 110, 60});
    Settle();
    SetFocus(child);
    PostMessageA(child, WM_USER + 1, 0, 0);
    PostMessageA(main, WM_USER + 2, 0, 0);
    PostQuitMessage(3);
    ui->KeyDown('A');
    ui->PressMouse(400, 300);
    ui->ReleaseMouse(400, 300);
    InvalidateRect(main, nullptr, FALSE);
    SetTimer(main, 7, USER_TIMER_MINIMUM, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * USER_TIMER_MINIMUM));  // let it fall due
  }

  // What PeekMessageA hands out with this filter, removing each; a paint is
  // validated and the timer killed so that neither comes round again.
  static Got Drain(HWND filter, UINT min, UINT max) {
    Got got;
    MSG msg;
    while (got.size() < 32 && PeekMessageA(&msg, filter, min, max, PM_REMOVE)) {
      got.emplace_back(msg.hwnd, msg.message);
      if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
      if (msg.message == WM_TIMER) KillTimer(msg.hwnd, msg.wParam);
    }
    return got;
  }

  HWND main = nullptr, child = nullptr;
};

TEST_F(Queue, AnswersInItsFixedOrderUnderEveryFilter) {
  enum Who { Main, Child, All, None };
  struct Case {
    const char* name;
    Who window;
    UINT min, max;
    std::vector<std::pair<Who, UINT>> expected;
  };
  const std::vector<Case> cases = {
      {"no filter", All, 0, 0,
       {{Child, WM_USER + 1}, {Main, WM_USER + 2}, {None, WM_QUIT}, {Child, WM_KEYDOWN},
        {Main, WM_LBUTTONDOWN}, {Main, WM_LBUTTONUP}, {Main, WM_PAINT}, {Child, WM_PAINT}, {Main, WM_TIMER}}},
      {"the main window's own", Main, 0, 0,
       {{Main, WM_USER + 2}, {None, WM_QUIT}, {Main, WM_LBUTTONDOWN}, {Main, WM_LBUTTONUP}, {Main, WM_PAINT},
        {Main, WM_TIMER}}},
      {"the child's own", Child, 0, 0,
       {{Child, WM_USER + 1}, {None, WM_QUIT}, {Child, WM_KEYDOWN}, {Child, WM_PAINT}}},
      {"keys", All, WM_KEYFIRST, WM_KEYLAST, {{None, WM_QUIT}, {Child, WM_KEYDOWN}}},
      {"mouse", All, WM_MOUSEFIRST, WM_MOUSELAST, {{None, WM_QUIT}, {Main, WM_LBUTTONDOWN}, {Main, WM_LBUTTONUP}}},
      {"paint", All, WM_PAINT, WM_PAINT, {{None, WM_QUIT}, {Main, WM_PAINT}, {Child, WM_PAINT}}},
      {"timer", All, WM_TIMER, WM_TIMER, {{None, WM_QUIT}, {Main, WM_TIMER}}},
      {"posted range", All, WM_USER + 2, WM_USER + 9, {{Main, WM_USER + 2}, {None, WM_QUIT}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeEverythingPending();
    auto handle = [&](Who w) { return w == Main ? main : w == Child ? child : nullptr; };
    Got expected;
    for (auto [who, m] : c.expected) expected.emplace_back(handle(who), m);
    EXPECT_EQ(Drain(handle(c.window), c.min, c.max), expected);
    DestroyWindow(main);
    Drain(nullptr, 0, 0);
  }
}

TEST_F(Queue, MainWindowsFlushLeavesItsButtonsMessagesAlone) {
  HWND main = Top({0, 0, 800, 600});
  HWND button = Child(main, 1001, {100, 100, 200, 150});
  Settle();
  ui->Click(150, 120);  // on the button
  ui->Click(500, 400);  // on the main window
  SetFocus(button);
  ui->KeyDown(VK_SPACE);
  MSG msg;
  // The page-screen paint's flush: keyboard, then mouse, of the main window only.
  while (PeekMessageA(&msg, main, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
  while (PeekMessageA(&msg, main, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  Got left;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) left.emplace_back(msg.hwnd, msg.message);
  EXPECT_EQ(left, (Got{{button, WM_MOUSEMOVE}, {button, WM_LBUTTONDOWN}, {button, WM_LBUTTONUP},
                       {button, WM_KEYDOWN}}));
}

TEST_F(Queue, NoRemoveLeavesEachKindInPlace) {
  HWND w = Top({0, 0, 100, 100});
  Settle();
  PostMessageA(w, WM_USER, 1, 2);
  PostQuitMessage(0);
  MSG a, b;
  ASSERT_TRUE(PeekMessageA(&a, nullptr, 0, 0, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessageA(&b, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(a.message, WM_USER);
  EXPECT_EQ(b.message, WM_USER);
  EXPECT_EQ(b.lParam, 2);
  ASSERT_TRUE(PeekMessageA(&a, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(a.message, WM_QUIT);
  EXPECT_EQ(GetMessageA(&b, nullptr, 0, 0), FALSE);
  EXPECT_EQ(b.message, WM_QUIT);

  ui->Click(50, 50);
  ASSERT_TRUE(PeekMessageA(&a, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
  ASSERT_TRUE(PeekMessageA(&b, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(b.message, WM_MOUSEMOVE) << "peeking a later message moves nothing";
  EXPECT_FALSE(PeekMessageA(&a, nullptr, WM_USER, WM_USER, PM_REMOVE));
}

TEST_F(Queue, ParentsPaintBeforeChildrenWhateverTheOrderOfInvalidation) {
  HWND main = Top({0, 0, 400, 400});
  HWND child = Child(main, 1, {10, 10, 100, 100});
  HWND grandchild = Child(child, 2, {5, 5, 50, 50});
  Settle();
  InvalidateRect(grandchild, nullptr, FALSE);
  InvalidateRect(child, nullptr, FALSE);
  RECT corner{300, 300, 350, 350};  // covers none of the children
  InvalidateRect(main, &corner, FALSE);
  Pump();
  EXPECT_EQ(Received({WM_PAINT}), (Got{{main, WM_PAINT}, {child, WM_PAINT}, {grandchild, WM_PAINT}}));
}

// The queue answers "no paint" without looking at the windows once no
// region holds anything: every way a region fills or empties keeps that true.
TEST_F(Queue, APaintIsDueExactlyWhileSomeShownWindowsRegionHoldsSomething) {
  HWND main = Top({0, 0, 400, 400});
  HWND other = Top({0, 0, 100, 100});
  Settle();
  auto paintDue = [] {
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE) ? msg.hwnd : nullptr;
  };
  ASSERT_EQ(paintDue(), nullptr);

  const RECT left{0, 0, 200, 400}, right{200, 0, 400, 400};
  InvalidateRect(main, nullptr, FALSE);
  ValidateRect(main, &left);
  EXPECT_EQ(paintDue(), main) << "part of the region validated";
  ValidateRect(main, &right);
  EXPECT_EQ(paintDue(), nullptr) << "all of it validated piece by piece";

  InvalidateRect(main, nullptr, FALSE);
  InvalidateRect(other, nullptr, FALSE);
  InvalidateRect(other, &left, FALSE);  // a second invalidation counts once
  DestroyWindow(main);
  EXPECT_EQ(paintDue(), other) << "a window destroyed while it waited";
  PAINTSTRUCT ps;
  BeginPaint(other, &ps);
  EndPaint(other, &ps);
  EXPECT_EQ(paintDue(), nullptr) << "painted";

  main = Top({0, 0, 400, 400});
  HWND hidden = Child(main, 1, {10, 10, 60, 60}, WS_CHILD);
  Settle();
  InvalidateRect(hidden, nullptr, FALSE);
  EXPECT_EQ(paintDue(), nullptr) << "a hidden window waits for nothing";
  ShowWindow(hidden, SW_SHOWNA);
  EXPECT_NE(paintDue(), nullptr) << "shown, it waits";
  Pump();
  const Got painted = Received({WM_PAINT});
  EXPECT_NE(std::find(painted.begin(), painted.end(), std::pair{hidden, UINT(WM_PAINT)}), painted.end());
  EXPECT_EQ(paintDue(), nullptr) << "and has painted";
}

TEST_F(Queue, WindowFilterThatIsNoWindowFailsGetMessage) {
  HWND w = Top({0, 0, 10, 10});
  DestroyWindow(w);
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, w, 0, 0), -1);
}

TEST_F(Queue, GetMessageBlocksUntilAnotherThreadPosts) {
  HWND w = Top({0, 0, 10, 10});
  Settle();
  std::thread poster([&] {
    // Posts only once the main thread is blocked in the backend's wait.
    ASSERT_TRUE(ui->WaitIdle());
    PostMessageA(w, WM_USER + 5, 42, 0);
  });
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  poster.join();
  EXPECT_EQ(msg.hwnd, w);
  EXPECT_EQ(msg.message, UINT(WM_USER + 5));
  EXPECT_EQ(msg.wParam, 42u);
}

// A wait for one window's messages does not wake for another's timer, which
// it could never take: it sleeps, rather than looking again and again.
TEST_F(Queue, AWaitForOneWindowSleepsThroughAnothersTimer) {
  struct Case {
    const char* name;
    std::function<void(HWND, MSG*)> wait;
  };
  const Case cases[] = {
      {"GetMessageA for the window", [](HWND w, MSG* m) { GetMessageA(m, w, 0, 0); }},
      {"PeekMessageA for the window, WaitMessage between",
       [](HWND w, MSG* m) {
         while (!PeekMessageA(m, w, 0, 0, PM_REMOVE)) WaitMessage();
       }},
  };
  auto threadCpuMs = [] {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
  };
  HWND ticking = Top({0, 0, 100, 100});
  HWND waited = Top({200, 0, 300, 100});
  Settle();
  SetTimer(ticking, 1, 10, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::thread poster([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      PostMessageA(waited, WM_USER + 7, 0, 0);
    });
    const double start = threadCpuMs();
    MSG msg{};
    c.wait(waited, &msg);
    const double used = threadCpuMs() - start;
    poster.join();
    EXPECT_EQ(msg.message, UINT(WM_USER + 7));
    EXPECT_LT(used, 30.0) << "milliseconds of CPU over a wait of about 300";
  }
}

// A loop that peeks again and again (the fill's) is handed each timer once
// its period has passed, never before, whether the timer was set, set
// again or set after another was killed while it looked.
TEST_F(Queue, ALoopThatPeeksConstantlyGetsEachTimerWhenItFallsDue) {
  HWND w = Top({0, 0, 100, 100});
  Settle();
  const struct {
    const char* name;
    std::function<void()> change;
    UINT_PTR id;
    int periodMs;
  } cases[] = {
      {"set", [w] { SetTimer(w, 1, 40, nullptr); }, 1, 40},
      {"set again, later", [w] { SetTimer(w, 1, 60, nullptr); }, 1, 60},
      {"another set once the first is killed",
       [w] {
         KillTimer(w, 1);
         SetTimer(w, 2, 30, nullptr);
       },
       2, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MSG msg;
    for (int i = 0; i < 1000; ++i) PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // looks made before
    const auto set = std::chrono::steady_clock::now();
    c.change();
    const auto deadline = set + std::chrono::seconds(5);
    bool got = false;
    while (!got && std::chrono::steady_clock::now() < deadline)
      got = PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE) && msg.wParam == c.id;
    ASSERT_TRUE(got);
    const auto waited = std::chrono::steady_clock::now() - set;
    EXPECT_GE(waited, std::chrono::milliseconds(c.periodMs));
  }
  KillTimer(w, 2);
}

TEST_F(Queue, TimerProcIsCalledByDispatchAndATimerIsPendingOnlyOnce) {
  static int calls = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
  ASSERT_NE(id, 0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(350));  // several periods
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_TIMER));
  EXPECT_EQ(msg.wParam, id);
  DispatchMessageA(&msg);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "missed periods do not pile up";
  EXPECT_TRUE(KillTimer(nullptr, id));
}

}  // namespace
