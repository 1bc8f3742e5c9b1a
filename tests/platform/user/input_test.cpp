// Where input goes: disabled windows, capture, WM_SETCURSOR, double clicks,
// key parameters and the characters TranslateMessage makes.
#include "user_fixture.h"

namespace {

using user_test::Log;
using user_test::Seen;
using user_test::TestHook;
using user_test::UserTest;
using Got = std::vector<std::pair<HWND, UINT>>;

constexpr std::initializer_list<UINT> kMouse = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};

class Input : public UserTest {
 protected:
  // Child rectangles are edges relative to the parent, so the grandchild covers 110 to 149 on the
  // screen both ways. A point at 115 hits the grandchild, while 150 and 190 hit the child beside
  // it.
  void SetUp() override {
    UserTest::SetUp();
    main = Top({0, 0, 800, 600});
    child = Child(main, 1, {100, 100, 200, 200});
    grandchild = Child(child, 2, {10, 10, 50, 50});
    Settle();
  }
  // Searches from the newest entry back and returns null if there is none. The pointer refers into
  // the log, so it must not be used after the log is cleared or grows.
  const Seen* Last(UINT msg) const {
    for (auto it = Log().rbegin(); it != Log().rend(); ++it)
      if (it->msg == msg) return &*it;
    return nullptr;
  }
 public:
  // These are public because the cases below take pointers such as &Input::child, which a derived
  // test class may not form for a protected member.
  HWND main = nullptr, child = nullptr, grandchild = nullptr;
};

TEST_F(Input, DisabledWindowsAndTheirChildrenGetNoInput) {
  struct Case {
    const char* name;
    // A pointer to member and not a handle, so that the table names a window of the fixture and
    // this->* looks it up when the case runs.
    HWND Input::*disabled;
    POINT click;
    HWND Input::*receiver;  // null: nobody
  };
  const Case cases[] = {
      {"grandchild of a disabled child", &Input::child, {115, 115}, nullptr},
      {"the disabled child itself", &Input::child, {190, 190}, nullptr},
      {"anything of a disabled main window", &Input::main, {115, 115}, nullptr},
      {"beside a disabled grandchild", &Input::grandchild, {190, 190}, &Input::child},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnableWindow(this->*c.disabled, FALSE);
    Log().clear();
    ui->Click(c.click.x, c.click.y);
    Pump();
    Got expected;
    if (c.receiver)
      for (UINT m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) expected.emplace_back(this->*c.receiver, m);
    // With no receiver the list stays empty: a click on a disabled window is dropped and does not
    // fall through to its parent.
    EXPECT_EQ(Received(kMouse), expected);

    EnableWindow(this->*c.disabled, TRUE);
    Log().clear();
    ui->Click(c.click.x, c.click.y);
    Pump();
    EXPECT_EQ(Received({WM_LBUTTONDOWN}).size(), 1u) << "enabled again, the click arrives";
  }
}

TEST_F(Input, DisablingTheFocusOrItsAncestorClearsTheFocusAndKeysAreDropped) {
  SetFocus(grandchild);
  Log().clear();
  // The focus is on the grandchild, yet disabling its parent takes it away. WM_KILLFOCUS comes
  // before WM_ENABLE.
  EnableWindow(child, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(Received({WM_KILLFOCUS, WM_ENABLE}), (Got{{grandchild, WM_KILLFOCUS}, {child, WM_ENABLE}}));
  EnableWindow(main, FALSE);
  Log().clear();
  ui->Type('A');  // to the active window, which is disabled
  Pump();
  EXPECT_TRUE(Received({WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR}).empty());
}

TEST_F(Input, CaptureTakesTheMouseWhereverItIs) {
  SetCapture(grandchild);
  Log().clear();
  // This point is outside both the child and the grandchild; only the capture can bring the click
  // to the latter.
  ui->Click(700, 500);
  Pump();
  const Seen* down = Last(WM_LBUTTONDOWN);
  ASSERT_NE(down, nullptr);
  EXPECT_EQ(down->hwnd, grandchild);
  // The origin is the child's 100 plus the grandchild's 10, giving 590 here and 390 for y.
  EXPECT_EQ(GET_X_LPARAM(down->lParam), 700 - 110);  // in the grandchild's client coordinates
  EXPECT_EQ(GET_Y_LPARAM(down->lParam), 500 - 110);
  EXPECT_EQ(down->wParam, WPARAM(MK_LBUTTON));
  EXPECT_EQ(Last(WM_SETCURSOR), nullptr) << "nobody is asked for a cursor while a window holds the capture";
  Log().clear();
  SetCapture(child);
  ReleaseCapture();
  // Each window hears of its own loss: the grandchild when the child takes the capture over, the
  // child when it is released.
  EXPECT_EQ(Received({WM_CAPTURECHANGED}), (Got{{grandchild, WM_CAPTURECHANGED}, {child, WM_CAPTURECHANGED}}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, SetCursorReachesTheWindowAndThenItsParentBeforeTheMouseMessage) {
  ui->PressMouse(115, 115);
  Pump();
  EXPECT_EQ(Received({WM_SETCURSOR, WM_LBUTTONDOWN}),
            (Got{{grandchild, WM_SETCURSOR}, {child, WM_SETCURSOR}, {main, WM_SETCURSOR},
                 {grandchild, WM_LBUTTONDOWN}}));
  const Seen* setCursor = &Log()[0];
  for (const Seen& s : Log())
    if (s.msg == WM_SETCURSOR) {
      setCursor = &s;
      break;
    }
  // The first WM_SETCURSOR went to the grandchild and names it as the window under the pointer;
  // the low word of lParam holds the hit test and the high word the mouse message to follow.
  EXPECT_EQ(setCursor->wParam, reinterpret_cast<WPARAM>(grandchild));
  EXPECT_EQ(setCursor->lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
}

TEST_F(Input, ClassCursorIsShownUnlessAParentAnswersSetCursor) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = user_test::RecordingProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_WAIT);
  wc.lpszClassName = "WaitCursor";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND busy = Child(main, 3, {400, 400, 500, 500}, WS_CHILD | WS_VISIBLE, "WaitCursor");
  Settle();
  for (bool parentAnswers : {true, false}) {
    SCOPED_TRACE(parentAnswers);
    // Returning true makes *r the window's answer. Only main replies, so the request must have
    // climbed from the busy window to its parent before the class cursor is decided.
    TestHook() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
      if (h != main || m != WM_SETCURSOR || !parentAnswers) return false;
      *r = TRUE;
      return true;
    };
    // The second round moves to the same point, and that still asks for the cursor again.
    ui->MoveMouse(450, 450);
    Pump();
    EXPECT_EQ(ui->CursorSystem() == hb::backend::CursorImage::System::Wait, !parentAnswers);
    EXPECT_EQ(Received({WM_SETCURSOR}), (Got{{busy, WM_SETCURSOR}, {main, WM_SETCURSOR}}));
    Log().clear();
  }
}

TEST_F(Input, PressOnAnInactiveWindowAsksForMouseActivation) {
  struct Case {
    LRESULT answer;
    bool activates, delivers;
  };
  const Case cases[] = {{MA_ACTIVATE, true, true},
                        {MA_ACTIVATEANDEAT, true, false},
                        {MA_NOACTIVATE, false, true},
                        {MA_NOACTIVATEANDEAT, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // The new window becomes the active one and does not cover (150, 150), so the press below
    // lands on an inactive window.
    HWND other = Top({600, 0, 800, 100});
    Settle();
    ASSERT_EQ(GetActiveWindow(), other);
    TestHook() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
      if (m != WM_MOUSEACTIVATE) return false;
      *r = c.answer;
      return true;
    };
    ui->PressMouse(150, 150);
    Pump();
    TestHook() = nullptr;
    EXPECT_EQ(GetActiveWindow(), c.activates ? main : other);
    Got expected{{child, WM_MOUSEACTIVATE}};
    // The two answers that eat the click suppress the button message, whether or not they
    // activate.
    if (c.delivers) expected.emplace_back(child, WM_LBUTTONDOWN);
    EXPECT_EQ(Received({WM_MOUSEACTIVATE, WM_LBUTTONDOWN}), expected);
    // The button goes up again so that the next case starts with a fresh press.
    ui->ReleaseMouse(150, 150);
    DestroyWindow(other);
    Settle();
  }
}

TEST_F(Input, DoubleClicksOnlyForClassesThatAskForThem) {
  struct Case {
    const char* name;
    const char* cls;
    POINT first, second;
    std::vector<UINT> downs;
  };
  const Case cases[] = {
      {"same place", "RecDbl", {30, 30}, {30, 30}, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
      {"within the box", "RecDbl", {30, 30}, {32, 28}, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
      {"outside the box", "RecDbl", {30, 30}, {33, 30}, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
      {"class without CS_DBLCLKS", "Rec", {30, 30}, {30, 30}, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
      {"another window", "RecDbl", {30, 30}, {90, 30}, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
  };
  // The box reaches two pixels each way: (32, 28) is 2 off and still pairs with (30, 30), (33, 30)
  // is 3 off and does not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND top = Top({300, 300, 400, 400}, WS_POPUP | WS_VISIBLE, nullptr, c.cls);
    // This child covers the top window from x 60 on, so the click at (90, 30) goes to another
    // window. Both classes take double clicks, yet the two presses do not pair.
    Child(top, 9, {60, 0, 100, 100}, WS_CHILD | WS_VISIBLE, "RecDbl");
    Settle();
    ui->Click(300 + c.first.x, 300 + c.first.y);
    ui->Click(300 + c.second.x, 300 + c.second.y);
    Pump();
    std::vector<UINT> downs;
    for (const Seen& s : Log())
      if (s.msg == WM_LBUTTONDOWN || s.msg == WM_LBUTTONDBLCLK) downs.push_back(s.msg);
    EXPECT_EQ(downs, c.downs);
    DestroyWindow(top);
  }
}

TEST_F(Input, AThirdClickStartsOver) {
  HWND top = Top({300, 300, 400, 400}, WS_POPUP | WS_VISIBLE, nullptr, "RecDbl");
  Settle();
  // The second click uses up the first, so the third finds nothing to pair with and is a plain
  // press again.
  for (int i = 0; i < 3; ++i) ui->Click(350, 350);
  Pump();
  EXPECT_EQ(Received({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (Got{{top, WM_LBUTTONDOWN}, {top, WM_LBUTTONDBLCLK}, {top, WM_LBUTTONDOWN}}));
}

TEST_F(Input, MouseMovesToOneWindowCoalesceButNotAcrossAPress) {
  // The three moves before the press become one at the last position, (320, 301). The move after
  // it stays separate, as merging across the press would lose the order, and carries MK_LBUTTON
  // because the button is still down.
  ui->MoveMouse(300, 300);
  ui->MoveMouse(310, 300);
  ui->MoveMouse(320, 301);
  ui->PressMouse(320, 301);
  ui->MoveMouse(330, 302);
  Pump();
  EXPECT_EQ(Received(kMouse), (Got{{main, WM_MOUSEMOVE}, {main, WM_LBUTTONDOWN}, {main, WM_MOUSEMOVE}}));
  const Seen* first = nullptr;
  for (const Seen& s : Log())
    if (s.msg == WM_MOUSEMOVE && !first) first = &s;
  EXPECT_EQ(first->lParam, MAKELPARAM(320, 301)) << "the newest position";
  EXPECT_EQ(Last(WM_MOUSEMOVE)->wParam, WPARAM(MK_LBUTTON));
}

TEST_F(Input, KeyParametersCarryScanCodeRepeatAltAndRelease) {
  SetFocus(main);
  Log().clear();
  ui->KeyDown('A');
  ui->KeyDown('A', 0, true);
  ui->KeyUp('A');
  ui->KeyDown(VK_F4, hb::backend::kModAlt);
  MSG msg;
  // Messages are taken straight off the queue and never dispatched, so the Alt+F4 at the end does
  // not close the window.
  std::vector<std::pair<UINT, DWORD>> got;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) got.emplace_back(msg.message, DWORD(msg.lParam));
  // The headless keys use the key code as the scan code, in bits 16 to 23: 'A' is 0x41 and gives
  // 0x410000. Bit 29 marks Alt, bit 30 a key that was already down and bit 31 a release.
  const DWORD scanA = DWORD('A') << 16, scanF4 = DWORD(VK_F4) << 16;
  EXPECT_EQ(got, (std::vector<std::pair<UINT, DWORD>>{{WM_KEYDOWN, 1 | scanA},
                                                       {WM_KEYDOWN, 1 | scanA | (1u << 30)},
                                                       {WM_KEYUP, 1 | scanA | (1u << 30) | (1u << 31)},
                                                       {WM_SYSKEYDOWN, 1 | scanF4 | (1u << 29)}}));
}

TEST_F(Input, TranslateMessageTypesWhatTheLayoutGives) {
  struct Case {
    UINT vk;
    uint16_t mods;
    UINT expectedMessage;  // 0: no character
    WPARAM expectedChar;
  };
  const Case cases[] = {
      {'C', 0, WM_CHAR, 'c'},
      {'C', hb::backend::kModShift, WM_CHAR, 'C'},
      {'Q', hb::backend::kModCaps, WM_CHAR, 'Q'},
      {'1', hb::backend::kModShift, WM_CHAR, '!'},
      {VK_SPACE, 0, WM_CHAR, ' '},
      {VK_LEFT, 0, 0, 0},
      {'P', hb::backend::kModAlt, WM_SYSCHAR, 'p'},
  };
  SetFocus(main);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    Log().clear();
    // The modifiers go with the key event itself; no Shift or Alt key is pressed separately.
    ui->KeyDown(c.vk, c.mods);
    ui->KeyUp(c.vk, c.mods);
    Pump();
    auto chars = Received({WM_CHAR, WM_SYSCHAR});
    // The arrow key makes no character at all, so nothing is left to compare.
    if (!c.expectedMessage) {
      EXPECT_TRUE(chars.empty());
      continue;
    }
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0], (std::pair{main, c.expectedMessage}));
    EXPECT_EQ(Last(c.expectedMessage)->wParam, c.expectedChar);
  }
}

TEST_F(Input, AltF4ClosesTheTopLevelWindow) {
  // The key goes to the focused grandchild, but the close request must reach the top-level window
  // above it, which is then destroyed.
  SetFocus(grandchild);
  Log().clear();
  ui->KeyDown(VK_F4, hb::backend::kModAlt);
  Pump();
  EXPECT_EQ(Received({WM_CLOSE}), (Got{{main, WM_CLOSE}}));
  EXPECT_FALSE(IsWindow(main));
}

TEST_F(Input, ActivationChangesReachEveryTopLevelWindow) {
  HWND popup = Top({10, 10, 50, 50}, WS_POPUP | WS_VISIBLE, main);
  Settle();
  // Collects WM_ACTIVATEAPP with its flag, in the order in which the windows received it.
  auto states = [] {
    std::vector<std::pair<HWND, WPARAM>> out;
    for (const Seen& s : Log())
      if (s.msg == WM_ACTIVATEAPP) out.emplace_back(s.hwnd, s.wParam);
    return out;
  };
  ui->SetActive(false);
  // The repeated loss changes nothing, so each window is told only once.
  ui->SetActive(false);
  Pump();
  EXPECT_EQ(states(), (std::vector<std::pair<HWND, WPARAM>>{{main, FALSE}, {popup, FALSE}}));
  EXPECT_EQ(GetForegroundWindow(), nullptr);

  Log().clear();
  HWND late = Top({60, 60, 90, 90});  // shown while the desktop has sent the program away
  // Showing a window while the program is inactive does not tell any window that it became active;
  // that waits for the desktop.
  EXPECT_TRUE(states().empty());
  ui->SetActive(true);
  Pump();
  EXPECT_EQ(states(), (std::vector<std::pair<HWND, WPARAM>>{{main, TRUE}, {popup, TRUE}, {late, TRUE}}));
  EXPECT_EQ(GetForegroundWindow(), late) << "the window that was active comes back";
}

}  // namespace
