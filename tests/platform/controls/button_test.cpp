// The "button" class as the program's owner-drawn buttons and the message
// box's push buttons use it.
#include <gtest/gtest.h>

#include "controls_fixture.h"

namespace {

using controls_test::ControlsTest;
using controls_test::Log;
using controls_test::Recorded;

constexpr int kId = 42;
// 80 wide and 40 high. The parent is a popup at 0,0 with no frame, so these numbers are screen
// positions too and the tests can hand them straight to the mouse calls.
constexpr RECT kPlace{100, 100, 180, 140};  // in the parent, which covers the screen

class Button : public ControlsTest {
 protected:
  // Creating a visible button already makes it draw, so the queue is pumped and the log emptied
  // before the handle is returned. What a test then finds in the log comes from its own actions,
  // which lets it compare exact counts.
  HWND Make(DWORD type, const char* text = "") {
    HWND b = CreateWindowExA(0, "button", text, WS_CHILD | WS_VISIBLE | type, kPlace.left, kPlace.top,
                             kPlace.right - kPlace.left, kPlace.bottom - kPlace.top, parent,
                             reinterpret_cast<HMENU>(INT_PTR(kId)), GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(b, nullptr);
    Pump();
    Log().clear();
    return b;
  }
  // Masked because BM_GETSTATE can carry other bits beside the pushed one, such as the focus bit
  // after a click.
  static bool Pushed(HWND b) { return (SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }
  // Looks at the newest draw only; with no draw in the log the answer is false as well.
  static bool LastDrawSelected() {
    auto draws = Draws();
    return !draws.empty() && (draws.back().itemState & ODS_SELECTED);
  }
};

TEST_F(Button, DraggingOffShowsItUpAndReleasingOutsideClicksNothing) {
  // Both types must track the pointer alike, though only the owner-drawn one sends its looks to
  // the parent.
  for (DWORD type : {BS_OWNERDRAW, BS_PUSHBUTTON}) {
    HWND b = Make(type, "Go");
    ui->PressMouse(120, 120);
    Pump();
    EXPECT_TRUE(Pushed(b)) << type;
    EXPECT_EQ(GetCapture(), b) << type;
    EXPECT_EQ(GetFocus(), b) << type;

    // The point is far outside the button, which still hears of the move because it holds the
    // capture since the press.
    ui->MoveMouse(300, 300);
    Pump();
    EXPECT_FALSE(Pushed(b)) << type;
    // Coming back in pushes it again: leaving only lifts the look, and the press lasts until the
    // mouse button is let go.
    ui->MoveMouse(150, 130);
    Pump();
    EXPECT_TRUE(Pushed(b)) << type;
    ui->MoveMouse(181, 130);  // one pixel past the right edge
    Pump();
    EXPECT_FALSE(Pushed(b)) << type;
    // A push button paints itself and sends no WM_DRAWITEM, so the log can tell nothing about it.
    if (type == BS_OWNERDRAW) {
      EXPECT_FALSE(LastDrawSelected()) << "the up look was drawn when the pointer left";
    }

    // The release ends the capture wherever it happens, but only one over the button would send
    // WM_COMMAND.
    ui->ReleaseMouse(181, 130);
    Pump();
    EXPECT_EQ(GetCapture(), nullptr) << type;
    EXPECT_TRUE(Commands().empty()) << type;
    DestroyWindow(b);
  }
}

TEST_F(Button, EachWayOfClickingNotifiesOnceAfterTheUpLookIsDrawn) {
  // The actions are plain function pointers, which a lambda converts to only without captures, so
  // the backend is passed in as an argument.
  struct Way {
    const char* name;
    void (*act)(hb::backend::HeadlessBackend*, HWND);
  } ways[] = {
      {"pointer", [](hb::backend::HeadlessBackend* ui, HWND) { ui->Click(140, 120); }},
      {"space bar", [](hb::backend::HeadlessBackend* ui, HWND b) { SetFocus(b), ui->Type(VK_SPACE); }},
      {"BM_CLICK", [](hb::backend::HeadlessBackend*, HWND b) { SendMessageA(b, BM_CLICK, 0, 0); }},
  };
  for (const Way& way : ways) {
    HWND b = Make(BS_OWNERDRAW);
    way.act(ui, b);
    Pump();
    // The last two things the parent heard: the up look, then the click.
    std::vector<Recorded> log = Log();
    // At least the pushed look, the up look and the command. Stopping here also keeps the index
    // size() - 2 from wrapping round on a short log.
    ASSERT_GE(log.size(), 3u) << way.name;
    const Recorded& up = log[log.size() - 2];
    const Recorded& click = log.back();
    EXPECT_EQ(up.kind, Recorded::Draw) << way.name;
    // ODA_SELECT says that the pushed state changed, and the missing ODS_SELECTED says that it
    // changed to up.
    EXPECT_EQ(up.draw.itemAction, UINT(ODA_SELECT)) << way.name;
    EXPECT_FALSE(up.draw.itemState & ODS_SELECTED) << way.name;
    ASSERT_EQ(Commands().size(), 1u) << way.name;
    EXPECT_EQ(click.kind, Recorded::Command) << way.name;
    EXPECT_EQ(click.id, kId) << way.name;
    EXPECT_EQ(click.code, BN_CLICKED) << way.name;
    EXPECT_EQ(click.from, b) << way.name;
    // Searched for rather than indexed, since a way that moves the focus may log a focus draw too,
    // which shifts the position of the pushed look.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const Recorded& r) { return r.kind == Recorded::Draw && (r.draw.itemState & ODS_SELECTED); }))
        << way.name << ": the pushed look was drawn first";
    DestroyWindow(b);
    Log().clear();
  }
}

TEST_F(Button, OwnerDrawRecordDescribesTheButtonAndItsState) {
  HWND b = Make(BS_OWNERDRAW);
  // Focus is given before the press so that the first draw shows the focus change alone, with
  // ODS_FOCUS and not yet ODS_SELECTED.
  SetFocus(b);
  ui->PressMouse(110, 110);
  Pump();
  // Draws() builds a new vector on each call; this copy keeps the reference to its front valid
  // while the log goes on growing.
  auto draws = Draws();
  ASSERT_GE(draws.size(), 2u);
  const DRAWITEMSTRUCT& focus = draws.front();
  EXPECT_EQ(focus.CtlType, UINT(ODT_BUTTON));
  EXPECT_EQ(focus.CtlID, UINT(kId));
  EXPECT_EQ(focus.hwndItem, b);
  EXPECT_NE(focus.hDC, nullptr);
  EXPECT_EQ(focus.rcItem.left, 0);
  EXPECT_EQ(focus.rcItem.top, 0);
  // The rectangle is in the button's own coordinates: 180 - 100 = 80 wide and 140 - 100 = 40 high,
  // starting at 0,0.
  EXPECT_EQ(focus.rcItem.right, 80);
  EXPECT_EQ(focus.rcItem.bottom, 40);
  EXPECT_EQ(focus.itemAction, UINT(ODA_FOCUS));
  EXPECT_EQ(focus.itemState, UINT(ODS_FOCUS));
  EXPECT_EQ(draws.back().itemAction, UINT(ODA_SELECT));
  EXPECT_EQ(draws.back().itemState, UINT(ODS_SELECTED | ODS_FOCUS));
  ui->ReleaseMouse(110, 110);
  Pump();

  Log().clear();
  // No pump follows, here or after EnableWindow below: both changes must be drawn before the call
  // returns.
  SetFocus(parent);
  ASSERT_FALSE(Draws().empty());
  EXPECT_EQ(Draws().back().itemAction, UINT(ODA_FOCUS));
  EXPECT_EQ(Draws().back().itemState, 0u);

  EnableWindow(b, FALSE);
  ASSERT_FALSE(Draws().empty());
  EXPECT_EQ(Draws().back().itemState, UINT(ODS_DISABLED));

  Log().clear();
  // Plain repainting, by contrast, waits for WM_PAINT, so it needs the pump and arrives as one
  // ODA_DRAWENTIRE.
  InvalidateRect(b, nullptr, FALSE);
  Pump();
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws().back().itemAction, UINT(ODA_DRAWENTIRE));
}

TEST_F(Button, SetStateDrawsAtOnceInsideTheCall) {
  HWND b = Make(BS_OWNERDRAW);
  SendMessageA(b, BM_SETSTATE, TRUE, 0);
  ASSERT_EQ(Draws().size(), 1u) << "drawn before SendMessageA returned";
  EXPECT_EQ(Draws()[0].itemAction, UINT(ODA_SELECT));
  EXPECT_TRUE(Draws()[0].itemState & ODS_SELECTED);
  // 0x14 is 20, the grey that the parent fills a selected item with; the point is the middle of
  // the button.
  EXPECT_EQ(ui->Screen().At(140, 120), 0x141414u) << "and on the screen";
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0), BST_PUSHED);

  SendMessageA(b, BM_SETSTATE, FALSE, 0);
  ASSERT_EQ(Draws().size(), 2u);
  EXPECT_FALSE(Draws()[1].itemState & ODS_SELECTED);
  EXPECT_EQ(SendMessageA(b, BM_GETSTATE, 0, 0), 0);
  EXPECT_TRUE(Commands().empty()) << "a state change is not a click";
}

TEST_F(Button, DoubleClickIsReportedByOwnerDrawnButtonsAndPressesPushButtons) {
  struct Case {
    DWORD type;
    std::vector<WORD> codes;
  } cases[] = {{BS_OWNERDRAW, {BN_CLICKED, BN_DOUBLECLICKED}}, {BS_PUSHBUTTON, {BN_CLICKED, BN_CLICKED}}};
  for (const Case& c : cases) {
    HWND b = Make(c.type);
    // Two clicks on one spot with no pause make the second press a double click. The owner-drawn
    // button reports that as BN_DOUBLECLICKED and adds no BN_CLICKED on release, while the push
    // button takes it as an ordinary press.
    ui->Click(140, 120);
    ui->Click(140, 120);
    Pump();
    std::vector<WORD> codes;
    for (const Recorded& r : Commands()) codes.push_back(r.code);
    EXPECT_EQ(codes, c.codes) << c.type;
    EXPECT_FALSE(Pushed(b)) << c.type;
    DestroyWindow(b);
    Log().clear();
  }
}

TEST_F(Button, AnswersTheDialogManagerAndKeepsItsFont) {
  struct Case {
    DWORD type;
    LRESULT code;
  } cases[] = {{BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
               {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
               {BS_OWNERDRAW, DLGC_BUTTON}};
  for (const Case& c : cases) {
    HWND b = Make(c.type);
    EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), c.code) << c.type;
    DestroyWindow(b);
  }
  HWND b = Make(BS_PUSHBUTTON);
  // BM_SETSTYLE swaps the button type within the style, so the dialog code must follow it while
  // the WS_ bits stay.
  SendMessageA(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_TRUE(GetWindowLongA(b, GWL_STYLE) & WS_CHILD) << "window styles survive BM_SETSTYLE";
  HFONT font = CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Liberation Sans");
  SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(b, WM_GETFONT, 0, 0)), font);
}

TEST_F(Button, PushButtonLooksRaisedUpAndSunkWhenPushed) {
  HWND b = Make(BS_PUSHBUTTON, "Cancel");
  UpdateWindow(b);
  // SaveScreen returns a copy, so this picture stays as it was when the button is pushed next.
  hb::backend::Surface up = SaveScreen("push_button_up");
  SendMessageA(b, BM_SETSTATE, TRUE, 0);
  hb::backend::Surface down = SaveScreen("push_button_down");
  ASSERT_EQ(up.width, 800);
  // Raised: light above and left, dark below and right; sunk: the other way.
  EXPECT_EQ(up.At(kPlace.left, kPlace.top + 10), 0xFFFFFFu);
  // The right edge of a RECT is exclusive, so the last column of the button is right - 1.
  EXPECT_EQ(up.At(kPlace.right - 1, kPlace.top + 10), 0x696969u);
  EXPECT_EQ(down.At(kPlace.left, kPlace.top + 10), 0x696969u);
  EXPECT_EQ(down.At(kPlace.right - 1, kPlace.top + 10), 0xFFFFFFu);
  int dark = 0;
  // The 4 pixel inset leaves the edges out, and their dark shade 0x69 lies above the 0x60 limit
  // anyway, so only the label's pixels count.
  for (int y = kPlace.top + 4; y < kPlace.bottom - 4; ++y)
    for (int x = kPlace.left + 4; x < kPlace.right - 4; ++x) dark += (up.At(x, y) & 0xFF) < 0x60;
  EXPECT_GT(dark, 20) << "the label is drawn";
}

}  // namespace
