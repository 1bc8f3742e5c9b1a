// Creating, destroying and querying windows; focus.
#include "user_fixture.h"

namespace {

using user_test::Log;
using user_test::Seen;
using user_test::TestHook;
using user_test::UserTest;
using Got = std::vector<std::pair<HWND, UINT>>;

class Windows : public UserTest {};

TEST_F(Windows, CreationAndFirstShowSendTheirMessagesInOrder) {
  HWND w = Top({0, 0, 800, 600});
  std::vector<UINT> got;
  // Hit tests, background erasing and painting are dropped before the comparison, so the expected
  // list holds only the messages of creation, showing and activation.
  for (const Seen& s : Log())
    if (s.msg != WM_NCHITTEST && s.msg != WM_ERASEBKGND && s.msg != WM_PAINT) got.push_back(s.msg);
  EXPECT_EQ(got, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATEAPP,
                                    WM_ACTIVATE, WM_SETFOCUS}));
  EXPECT_EQ(GetActiveWindow(), w);
  EXPECT_EQ(GetForegroundWindow(), w);
  EXPECT_EQ(GetFocus(), w);
  char text[16];
  // The returned length leaves out the terminating null, while the size passed in counts it.
  EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 3);
  EXPECT_STREQ(text, "top");

  // Emptied so that only messages from the second window count; the program is already active by
  // then, so creating another top-level window must not announce it again.
  Log().clear();
  Top({10, 10, 50, 50});
  EXPECT_TRUE(Received({WM_ACTIVATEAPP}).empty()) << "once per activation of the program";
}

TEST_F(Windows, CreateFailsWhenWmCreateAnswersMinusOne) {
  // Returning true makes *r the answer to WM_CREATE; false leaves every other message to its usual
  // handling.
  TestHook() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_CREATE) return false;
    *r = -1;
    return true;
  };
  HWND w = CreateWindowExA(0, "REC", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(w, nullptr) << "found the class without regard to case, and failed";
  ASSERT_FALSE(Log().empty());
  // CreateWindowExA returned null, so the log is the one place that still has the handle of the
  // window that briefly existed.
  HWND made = Log().front().hwnd;
  EXPECT_EQ(Received({WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
            (Got{{made, WM_CREATE}, {made, WM_DESTROY}, {made, WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(made));
}

TEST_F(Windows, DestroyGoesOwnedFirstThenParentsBeforeChildrenAndLeavesNothingBehind) {
  HWND main = Top({0, 0, 800, 600});
  HWND a = Child(main, 1, {0, 0, 100, 100});
  HWND a1 = Child(a, 2, {0, 0, 50, 50});
  HWND b = Child(main, 3, {200, 0, 300, 100});
  HWND owned = Top({100, 100, 200, 200}, WS_POPUP | WS_VISIBLE, a);  // owned by a's top-level window
  EXPECT_EQ(GetWindow(owned, GW_OWNER), main);
  Settle();
  // From here to the posted message, each call ties something to a window about to go: focus to a
  // grandchild, capture to a child, a timer and a queued message. The checks after DestroyWindow
  // look for each of them.
  SetFocus(a1);
  SetCapture(b);
  SetTimer(a, 1, 10, nullptr);
  PostMessageA(a1, WM_USER, 0, 0);
  Log().clear();

  EXPECT_TRUE(DestroyWindow(main));
  // The owned window gets both messages before main gets its first. Within main's tree WM_DESTROY
  // runs downwards (main, a, a1, b) and WM_NCDESTROY comes back in exactly the reverse order (b,
  // a1, a, main).
  EXPECT_EQ(Received({WM_DESTROY, WM_NCDESTROY}),
            (Got{{owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {main, WM_DESTROY}, {a, WM_DESTROY},
                 {a1, WM_DESTROY}, {b, WM_DESTROY}, {b, WM_NCDESTROY}, {a1, WM_NCDESTROY},
                 {a, WM_NCDESTROY}, {main, WM_NCDESTROY}}));
  for (HWND h : {main, a, a1, b, owned}) EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
  MSG msg;
  // A null window with the range 0, 0 matches any message of this thread, so a leftover of any
  // kind would be found.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "no posted message, paint or timer is left";
  EXPECT_FALSE(PostMessageA(a1, WM_USER, 0, 0));
}

TEST_F(Windows, FocusMovesWithKillThenSetEachNamingTheOther) {
  HWND main = Top({0, 0, 800, 600});
  HWND a = Child(main, 1, {0, 0, 100, 100});
  HWND b = Child(main, 2, {200, 0, 300, 100});
  // Focus starts on a, and the log is emptied afterwards, so that only the move from a to b is
  // recorded.
  SetFocus(a);
  Log().clear();
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(Received({WM_KILLFOCUS, WM_SETFOCUS}), (Got{{a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
  // Received filters but Log() does not, so indices 0 and 1 also require that nothing else was
  // logged ahead of the two focus messages.
  EXPECT_EQ(Log()[0].wParam, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(Log()[1].wParam, reinterpret_cast<WPARAM>(a));
  EXPECT_EQ(GetFocus(), b);
}

TEST_F(Windows, WindowLongsReachStylesIdsUserDataAndWindowBytes) {
  HWND main = Top({0, 0, 800, 600});
  HWND c = Child(main, 77, {0, 0, 10, 10});
  EXPECT_EQ(GetDlgCtrlID(c), 77);
  EXPECT_EQ(GetDlgItem(main, 77), c);
  EXPECT_EQ(GetParent(c), main);
  EXPECT_TRUE(IsChild(main, c));
  EXPECT_EQ(GetWindowLongA(c, GWL_STYLE), LONG(WS_CHILD | WS_VISIBLE));

  // Setting returns the previous value, 0 for fresh window bytes. The value needs more than 32
  // bits, so a store cut to a LONG would show; at offset 8 it fills bytes 8 to 15, the last of the
  // 16.
  EXPECT_EQ(SetWindowLongPtrA(c, 8, LONG_PTR(0x1234567890)), 0);
  EXPECT_EQ(GetWindowLongPtrA(c, 8), LONG_PTR(0x1234567890));
  EXPECT_EQ(SetWindowLongA(c, 0, 99), 0);
  EXPECT_EQ(GetWindowLongA(c, 0), 99);
  // Eight bytes from offset 12 would end at 20, beyond the 16, so the read fails with 0.
  EXPECT_EQ(GetWindowLongPtrA(c, 12), 0) << "past the 16 window bytes";
  EXPECT_EQ(SetWindowLongPtrA(c, GWLP_USERDATA, 5), 0);
  EXPECT_EQ(GetWindowLongPtrA(c, GWLP_USERDATA), 5);

  // Subclassing: the new procedure sees messages first and hands them on.
  static WNDPROC previous = nullptr;
  // Static like previous, because a lambda that converts to a WNDPROC cannot capture locals.
  static int seen = 0;
  WNDPROC sub = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_USER) ++seen;
    return CallWindowProcA(previous, h, m, w, l);
  };
  // The assignment has to come before the send below, since sub passes every message on through
  // previous.
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(sub)));
  EXPECT_EQ(previous, &user_test::RecordingProc);
  Log().clear();
  SendMessageA(c, WM_USER, 0, 0);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(Received({WM_USER}), (Got{{c, WM_USER}}));
}

TEST_F(Windows, CoordinatesMapBetweenWindowsAndPointsFindWindows) {
  HWND main = Top({50, 40, 750, 540});
  HWND c = Child(main, 1, {100, 100, 300, 200});
  HWND hidden = Child(main, 2, {400, 100, 500, 200}, WS_CHILD);
  // c lies at (100, 100) in main, which lies at (50, 40), so c's origin is (150, 140) on the
  // screen: (10, 20) becomes (160, 160), and in main's coordinates (110, 120).
  POINT p{10, 20};
  ClientToScreen(c, &p);
  EXPECT_EQ(p.x, 160);
  EXPECT_EQ(p.y, 160);
  ScreenToClient(main, &p);
  EXPECT_EQ(p.x, 110);
  EXPECT_EQ(p.y, 120);
  RECT r{0, 0, 5, 5};
  // The RECT is passed as two points. The result packs the shift, x in the low word and y in the
  // high one, so bottom goes from 5 to 105.
  EXPECT_EQ(MapWindowPoints(c, main, reinterpret_cast<LPPOINT>(&r), 2), MAKELONG(100, 100));
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 105);

  EXPECT_EQ(WindowFromPoint({160, 160}), c);
  EXPECT_EQ(WindowFromPoint({460, 160}), main) << "a hidden child is looked through";
  EXPECT_EQ(WindowFromPoint({10, 10}), nullptr);
  // Unlike WindowFromPoint, this takes client coordinates and counts hidden children; a point in
  // no child, as in the next check, gives the parent itself.
  EXPECT_EQ(ChildWindowFromPoint(main, {450, 150}), hidden);
  EXPECT_EQ(ChildWindowFromPoint(main, {10, 10}), main);
  GetWindowRect(c, &r);
  // Screen coordinates again: 50 + 100 for the left edge, 40 + 200 for the bottom.
  EXPECT_EQ(r.left, 150);
  EXPECT_EQ(r.bottom, 240);
}

// The desktop knows the program by its main window's text, and by no other
// window's.
TEST_F(Windows, TheDesktopTitleIsTheMainWindowsText) {
  HWND main = CreateWindowExA(0, "Rec", "Drawing", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(ui->Title(), "test") << "a window not yet shown names nothing";
  ShowWindow(main, SW_SHOW);
  EXPECT_EQ(ui->Title(), "Drawing");
  SetWindowTextA(main, "Drawing 2");
  EXPECT_EQ(ui->Title(), "Drawing 2");

  // An owned window, a second top-level window without an owner and a child: none of them may
  // change the title, though other differs from main only in coming later.
  HWND owned = Top({100, 100, 300, 200}, WS_POPUP | WS_VISIBLE, main);
  HWND other = Top({100, 100, 300, 200});
  HWND child = Child(main, 1, {0, 0, 10, 10});
  for (HWND h : {owned, other, child}) SetWindowTextA(h, "not the program");
  EXPECT_EQ(ui->Title(), "Drawing 2");
}

// The desktop may minimise the program's window on its own: the main window
// is then iconic, and restoring it brings the desktop's window back too.
TEST_F(Windows, TheMainWindowIsIconicWhileTheDesktopHasItMinimised) {
  HWND main = Top({0, 0, 800, 600});
  HWND other = Top({100, 100, 300, 200});
  // Set on the desktop's side, without ShowWindow, so IsIconic has to reflect the desktop's state.
  ui->SetMinimized(true);
  EXPECT_TRUE(IsIconic(main));
  EXPECT_FALSE(IsIconic(other));
  ShowWindow(other, SW_RESTORE);
  EXPECT_TRUE(ui->Minimized()) << "only the main window is the desktop's";
  ShowWindow(main, SW_RESTORE);
  EXPECT_FALSE(ui->Minimized());
  EXPECT_FALSE(IsIconic(main));

  // Minimised once more because the restore above ended it; this time raising the window must
  // bring it back.
  ui->SetMinimized(true);
  SetForegroundWindow(main);  // the desktop maps what it raises
  EXPECT_FALSE(IsIconic(main));
  EXPECT_TRUE(ui->Raised());
}

}  // namespace
