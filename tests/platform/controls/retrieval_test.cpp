// Input that waited while the program was busy: each event finds its window
// when it is retrieved, as the program has left things by then; key state and
// message times follow the events retrieved.
#include "kernel/clock.h"
#include "platform/user/user_fixture.h"
#include "hb_testing.h"

namespace {

using user_test::Log;
using user_test::TestHook;
using user_test::UserTest;
using Got = std::vector<std::pair<HWND, UINT>>;

// The two colours the button's top-left pixel can show: the dark one while it is drawn pushed, the
// white one while it is drawn up. The tests tell the button's look from this one pixel.
constexpr COLORREF kPushedEdge = RGB(105, 105, 105), kRaisedEdge = RGB(255, 255, 255);

// The button's own procedure, behind a recorder that logs what reaches it.
WNDPROC& ButtonProc() {
  // Kept outside the fixture because RecordingButton is a plain callback and gets no fixture
  // pointer. Build fills it again for each new button.
  static WNDPROC proc = nullptr;
  return proc;
}

LRESULT CALLBACK RecordingButton(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Logged before forwarding, so that a message the button's procedure sends while handling this
  // one comes after it in the log.
  Log().push_back({hwnd, msg, wParam, lParam});
  return CallWindowProcA(ButtonProc(), hwnd, msg, wParam, lParam);
}

class Retrieval : public UserTest {
 protected:
  // A main window (double clicks wanted) holding a push button and two
  // plain children, a and b.
  void Build() {
    hb::controls::RegisterSystemClasses();  // as program start-up does
    main = Top({0, 0, 800, 600}, WS_POPUP | WS_VISIBLE, nullptr, "RecDbl");
    button = CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 100, 100, 100, 50, main,
                             reinterpret_cast<HMENU>(INT_PTR(1)), nullptr, nullptr);
    ASSERT_NE(button, nullptr);
    // SetWindowLongPtrA returns the procedure it replaces, which is the one RecordingButton must
    // forward to.
    ButtonProc() = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingButton)));
    a = Child(main, 2, {400, 100, 500, 200}, WS_CHILD | WS_VISIBLE, "RecDbl");
    b = Child(main, 3, {600, 100, 700, 200}, WS_CHILD | WS_VISIBLE, "RecDbl");
    // Keys start out going to main; a test that wants another focus sets it after Build.
    SetFocus(main);
    Settle();
  }

  bool ButtonDrawnPushed() const { return ScreenAt(100, 100) == Xrgb(kPushedEdge); }

 public:
  // Public because the arrange lambdas reach these through a Retrieval&, and the derived test
  // class would have no protected access that way.
  HWND main = nullptr, button = nullptr, a = nullptr, b = nullptr;
};

TEST_F(Retrieval, ABatchTakenWhileBusyGoesWhereTheProgramHasLeftThingsByThen) {
  // Names for windows that do not exist yet: the table is written before Build runs, so handle()
  // turns them into handles afterwards.
  enum Who { Main, Button, A, B };
  struct Case {
    const char* name;
    std::function<void(Retrieval&)> arrange;  // before the batch
    std::function<void(hb::backend::HeadlessBackend&)> batch;
    std::vector<std::pair<Who, UINT>> expected;
  };
  // Far enough back that the later press of a pair, at past + 600, still lies before the present.
  const uint32_t past = hb::backend::EventTimeNow() - 2000;
  const std::vector<Case> cases = {
      {"press on the button, drag off, release: no capture left, no click; the window under the pointer "
       "is asked again once the capture goes",
       nullptr,
       [](auto& ui) {
         // (150, 120) is on the button and (500, 400) on bare main. The button takes the capture
         // on the press, so the second move and the release still reach it; main hears of the
         // pointer once the capture is gone.
         ui.MoveMouse(150, 120);
         ui.PressMouse(150, 120);
         ui.MoveMouse(500, 400);
         ui.ReleaseMouse(500, 400);
       },
       {{Button, WM_MOUSEMOVE},
        {Button, WM_LBUTTONDOWN},
        {Button, WM_MOUSEMOVE},
        {Button, WM_LBUTTONUP},
        {Main, WM_MOUSEMOVE}}},
      {"a click that disables the window: the click and key after it are dropped",
       [](Retrieval& t) {
         // The window is disabled while the first release is being handled, when the second click
         // and the key are already waiting. Had they been given their window on arrival, they
         // would still show up in the log.
         TestHook() = [&t](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
           if (h == t.main && m == WM_LBUTTONUP) EnableWindow(t.main, FALSE);
           return false;
         };
       },
       [](auto& ui) {
         ui.Click(300, 300);
         ui.Click(310, 300);
         ui.KeyDown('A');
       },
       {{Main, WM_MOUSEMOVE}, {Main, WM_LBUTTONDOWN}, {Main, WM_LBUTTONUP}}},
      {"a key after a click that moved the focus goes to the new focus",
       [](Retrieval& t) {
         // The focus starts on a, so a key bound to its window when typed would go there instead
         // of to b.
         SetFocus(t.a);
         TestHook() = [&t](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
           if (h == t.b && m == WM_LBUTTONDOWN) SetFocus(t.b);
           return false;
         };
       },
       [](auto& ui) {
         ui.Click(650, 150);
         ui.KeyDown('A');
       },
       {{B, WM_MOUSEMOVE}, {B, WM_LBUTTONDOWN}, {B, WM_LBUTTONUP}, {B, WM_KEYDOWN}}},
      {"presses 400 ms apart by their times: a double click",
       nullptr,
       [past](auto& ui) {
         // Both clicks are taken in one pump, practically at the same moment. Their stamped times
         // alone tell 400 ms, within the usual 500 ms double-click time, from the 600 ms of the
         // next case.
         ui.SetInputTime(past);
         ui.Click(450, 150);
         ui.SetInputTime(past + 400);
         ui.Click(450, 150);
         ui.SetInputTime(std::nullopt);
       },
       {{A, WM_MOUSEMOVE}, {A, WM_LBUTTONDOWN}, {A, WM_LBUTTONUP}, {A, WM_MOUSEMOVE}, {A, WM_LBUTTONDBLCLK},
        {A, WM_LBUTTONUP}}},
      {"presses 600 ms apart by their times: two presses",
       nullptr,
       [past](auto& ui) {
         ui.SetInputTime(past);
         ui.Click(450, 150);
         ui.SetInputTime(past + 600);
         ui.Click(450, 150);
         ui.SetInputTime(std::nullopt);
       },
       {{A, WM_MOUSEMOVE}, {A, WM_LBUTTONDOWN}, {A, WM_LBUTTONUP}, {A, WM_MOUSEMOVE}, {A, WM_LBUTTONDOWN},
        {A, WM_LBUTTONUP}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    if (c.arrange) c.arrange(*this);
    // Drops what building and arranging sent, so that the log holds the batch alone.
    Log().clear();
    c.batch(*ui);  // all of it waits: the program pumps only now
    Pump();
    // Removed before the windows go and before the next case builds its own, which this case's
    // hook is not meant for.
    TestHook() = nullptr;

    auto handle = [&](Who w) { return w == Main ? main : w == Button ? button : w == A ? a : b; };
    Got expected;
    for (auto [who, m] : c.expected) expected.emplace_back(handle(who), m);
    // WM_COMMAND is in the filter though no case expects it: its absence shows that the release
    // off the button made no click.
    EXPECT_EQ(Received({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_KEYDOWN, WM_COMMAND}),
              expected);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(ScreenAt(100, 100), Xrgb(kRaisedEdge)) << "the button is drawn up";
    DestroyWindow(main);
    Settle();
  }
}

// A message box that opens under a held Space must not be answered by the
// Space's auto-repeats, nor by its release.
TEST_F(Retrieval, AutoRepeatsOfAHeldSpaceNeitherPressNorClickAButtonThatJustTookTheFocus) {
  Build();
  // The focus moves while the first Space is being handled, so the three repeats and the release,
  // already waiting, find the button.
  TestHook() = [&](HWND h, UINT m, WPARAM wParam, LPARAM, LRESULT*) {
    if (h == main && m == WM_KEYDOWN && wParam == VK_SPACE) SetFocus(button);
    return false;
  };
  // A button pushed and let up again within one pump would leave no trace on the final screen, so
  // the frames in between are kept for its corner pixel.
  ui->WatchRegion(100, 100, 1, 1);
  ui->KeyDown(VK_SPACE);
  for (int i = 0; i < 3; ++i) ui->KeyDown(VK_SPACE, 0, true);
  ui->KeyUp(VK_SPACE);
  Pump();
  EXPECT_EQ(Received({WM_KEYDOWN, WM_KEYUP, WM_COMMAND}),
            (Got{{main, WM_KEYDOWN}, {button, WM_KEYDOWN}, {button, WM_KEYDOWN}, {button, WM_KEYDOWN},
                 {button, WM_KEYUP}}));
  auto frames = ui->WatchedFrames();
  // Without a frame the loop below would check nothing and pass.
  ASSERT_FALSE(frames.empty()) << "the focus moving to the button is drawn";
  for (const hb::backend::Surface& f : frames) EXPECT_NE(f.At(0, 0), Xrgb(kPushedEdge)) << "drawn pushed";
  EXPECT_FALSE(ButtonDrawnPushed());
}

TEST_F(Retrieval, GetKeyStateFollowsTheMessagesRetrievedAndGetAsyncKeyStateTheKeyboard) {
  Build();
  // The held state is the top bit of the SHORT, which makes it negative; the toggle state is the
  // lowest bit, tested with & 1 below.
  auto held = [](SHORT state) { return state < 0; };
  ui->KeyDown(VK_SHIFT, hb::backend::kModShift);
  ui->KeyDown(VK_CAPITAL);
  ui->KeyUp(VK_CAPITAL);
  EXPECT_TRUE(held(GetAsyncKeyState(VK_SHIFT)));
  EXPECT_FALSE(held(GetKeyState(VK_SHIFT))) << "nothing retrieved yet";

  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_FALSE(held(GetKeyState(VK_SHIFT))) << "a look is no retrieval";
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, WPARAM(VK_SHIFT));
  EXPECT_TRUE(held(GetKeyState(VK_SHIFT)));
  // Only the Shift press has been taken; the Caps Lock press still waits, so its toggle has not
  // turned.
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);

  ui->KeyUp(VK_SHIFT);
  EXPECT_FALSE(held(GetAsyncKeyState(VK_SHIFT)));
  EXPECT_TRUE(held(GetKeyState(VK_SHIFT))) << "its release is not retrieved yet";
  Pump();
  EXPECT_FALSE(held(GetKeyState(VK_SHIFT)));
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1) << "Caps Lock pressed once is on";
}

// MSG.time and a TIMERPROC's dwTime are tick counts; an input message's is
// the tick its event happened in.
TEST_F(Retrieval, MessageTimesAreTickCounts) {
  Build();
  // Widens t to 64 bits by its unsigned distance from now, which holds across a 32-bit wrap, then
  // checks that it is a tick's start rounded down. For 46: (2944 + 999) / 1000 = 3 and 3000 / 64 =
  // 46, a tick; 47 gives tick 4, which starts at 62, so it is none.
  auto isTick = [](DWORD t) {  // the start of some 64 Hz tick
    const ULONGLONG now = GetTickCount64();
    const ULONGLONG full = now - DWORD(DWORD(now) - t);
    const ULONGLONG tick = (full * 64 + 999) / 1000;
    return tick * 1000 / 64 == full;
  };
  // Static so that the timer lambda can write it without a capture; with one it would not convert
  // to a TIMERPROC.
  static DWORD procTime = 0;
  const DWORD before = GetTickCount();
  PostMessageA(main, WM_USER, 0, 0);
  MSG posted, timer;
  ASSERT_TRUE(PeekMessageA(&posted, main, WM_USER, WM_USER, PM_REMOVE));
  UINT_PTR id = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, [](HWND, UINT, UINT_PTR, DWORD t) { procTime = t; });
  ASSERT_EQ(GetMessageA(&timer, nullptr, WM_TIMER, WM_TIMER), TRUE);
  DispatchMessageA(&timer);
  KillTimer(nullptr, id);
  const DWORD after = GetTickCount();
  for (DWORD t : {posted.time, procTime}) {
    EXPECT_TRUE(isTick(t)) << t;
    EXPECT_LE(before, t);
    EXPECT_LE(t, after);
  }

  // 100 ms is more than six ticks of 15.625 ms, so a message stamped when retrieved would not
  // match the tick expected here.
  const uint64_t happened = hb::kernel::MillisecondsSinceBoot() - 100;
  ui->SetInputTime(uint32_t(happened));
  ui->KeyDown('A');
  ui->SetInputTime(std::nullopt);
  MSG key;
  ASSERT_TRUE(PeekMessageA(&key, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(key.time, DWORD(hb::kernel::OnTimerTick(happened)));
  EXPECT_EQ(DWORD(GetMessageTime()), key.time);
}

}  // namespace
