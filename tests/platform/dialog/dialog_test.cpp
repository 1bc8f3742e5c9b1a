// Dialogs from templates: their controls where the units say, the modal run
// over the owner, the dialog procedure's answers and nested dialogs.
#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace {

using dialog_test::DialogTest;
using dialog_test::Script;
using dialog_test::TemplateWriter;
using dialog_test::TextOf;

// A 180 x 180 unit dialog with controls of the kinds a program puts in one.
TemplateWriter SampleTemplate(short x = 0, short y = 0) {
  // The count in Header must equal the number of items that follow.
  TemplateWriter w;
  w.Header(WS_POPUP, 4, x, y, 180, 180);
  w.Item(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 39, 124, 104, 23, 1, "BUTTON", "&Done");
  w.Item(WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 48, 180, 9, 2501, "STATIC", "Hueberry");
  w.Item(WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, 39, 70, 105, 12, 112, "BUTTON", "");
  // The icon gives its class and title as ordinals instead of strings, so its entry is written
  // piece by piece; the closing zero word says that no creation data follows.
  w.ItemHead(WS_CHILD | WS_VISIBLE | SS_ICON, 82, 22, 16, 16, 2500).Ordinal(0x0082).Ordinal(32512).Word(0);
  return w;
}

TEST_F(DialogTest, BaseUnitsMakeAUnitTwoPixels) {
  // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
  // height: 8 / 4 and 16 / 8 both give 2 pixels.
  LONG units = GetDialogBaseUnits();
  EXPECT_EQ(LOWORD(units), 8);
  EXPECT_EQ(HIWORD(units), 16);
}

TEST_F(DialogTest, ControlsComeAtTheConvertedPlacesWithTheirClassesTextsAndIds) {
  TemplateWriter tmpl = SampleTemplate(110, 60);
  // Places are in pixels within the dialog, twice the template's units. The button at 39, 124
  // sized 104 x 23 starts at 78, 248 and ends at 78 + 208 = 286 and 248 + 46 = 294.
  struct Want {
    int id;
    RECT place;
    LRESULT code;  // the class shows in what the control tells the dialog manager
    const char* text;
  } wants[] = {
      {1, {78, 248, 286, 294}, DLGC_BUTTON, "&Done"},
      {2501, {0, 96, 360, 114}, DLGC_STATIC, "Hueberry"},
      {112, {78, 140, 288, 164}, DLGC_BUTTON | DLGC_RADIOBUTTON, ""},
      {2500, {164, 44, 196, 76}, DLGC_STATIC, ""},  // an icon takes the icon size
  };
  // Filled in while the dialog is up, because its window is gone once Run returns.
  RECT dialogRect{};
  Script script;
  script.onShown = [&](HWND dialog) {
    GetWindowRect(dialog, &dialogRect);
    for (const auto& w : wants) {
      HWND c = GetDlgItem(dialog, w.id);
      ASSERT_NE(c, nullptr) << w.id;
      RECT r = PlaceOf(dialog, c);
      EXPECT_TRUE(EqualRect(&r, &w.place)) << w.id << ": " << r.left << "," << r.top << " " << r.right << ","
                                           << r.bottom;
      EXPECT_EQ(SendMessageA(c, WM_GETDLGCODE, 0, 0), w.code) << w.id;
      EXPECT_EQ(TextOf(c), w.text) << w.id;
      EXPECT_EQ(GetDlgCtrlID(c), w.id);
      EXPECT_TRUE(GetWindowLongA(c, GWL_STYLE) & WS_CHILD);
    }
    EXPECT_NE(SendDlgItemMessageA(dialog, 2500, STM_GETICON, 0, 0), 0);
    Artifact("sample_dialog");
    // This only queues the key. The dialog's own loop turns it into the IDCANCEL command, on which
    // ScriptedProc calls EndDialog, and so Run returns.
    ui->Type(VK_ESCAPE);
  };
  EXPECT_EQ(Run(tmpl, script), IDCANCEL);
  // The template's 110, 60 doubled; the size below is 180 units doubled, with no frame added for
  // the plain popup.
  EXPECT_EQ(dialogRect.left, 220);
  EXPECT_EQ(dialogRect.top, 120);
  EXPECT_EQ(dialogRect.right - dialogRect.left, 360);
  EXPECT_EQ(dialogRect.bottom - dialogRect.top, 360);
}

TEST_F(DialogTest, RunsModallyOverItsOwnerAndAnswersWhatEndDialogWasGiven) {
  struct Case {
    const char* what;
    uint32_t key;
    WPARAM command;  // id and notification 0
    INT_PTR result;
  } cases[] = {
      {"Enter", VK_RETURN, MAKEWPARAM(IDOK, 0), IDOK},
      {"Escape", VK_ESCAPE, MAKEWPARAM(IDCANCEL, 0), IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateWriter tmpl = SampleTemplate();
    Script script;
    // Starts as the opposite of what is expected, so the test also fails if onShown never runs.
    bool ownerEnabledMeanwhile = true;
    HWND dialog = nullptr;
    script.onShown = [&](HWND d) {
      dialog = d;
      ownerEnabledMeanwhile = IsWindowEnabled(parent);
      ui->Type(c.key);
    };
    // The last argument must come through to WM_INITDIALOG as its lParam, where the script keeps
    // it.
    EXPECT_EQ(Run(tmpl, script, nullptr, 0x1234), c.result);
    EXPECT_EQ(script.commands, std::vector<WPARAM>{c.command});
    EXPECT_FALSE(script.ownerEnabledAtInit);  // disabled before the dialog appears
    EXPECT_FALSE(script.visibleAtInit);
    EXPECT_FALSE(ownerEnabledMeanwhile);
    // By the time the call returns, the owner must take input again and the dialog must be
    // destroyed.
    EXPECT_TRUE(IsWindowEnabled(parent));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(script.initParam, 0x1234);
  }
}

TEST_F(DialogTest, InitDialogFocusesTheFirstTabStopUnlessItAnswersFalse) {
  // The answer decides who has the last word on the focus: TRUE lets the dialog manager give it to
  // the candidate, FALSE leaves it where the procedure put it.
  for (BOOL answer : {TRUE, FALSE}) {
    TemplateWriter tmpl;
    tmpl.Header(WS_POPUP, 3, 0, 0, 100, 100);
    tmpl.Item(WS_CHILD | WS_VISIBLE, 0, 0, 50, 10, 5, "STATIC", "label");
    tmpl.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 20, 50, 10, 6, "BUTTON", "six");
    tmpl.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 40, 50, 10, 7, "BUTTON", "seven");
    Script script;
    script.initAnswer = answer;
    // The procedure puts the focus on the last button itself.
    script.first = [](HWND d, UINT msg, WPARAM, LPARAM) -> INT_PTR {
      // Answering FALSE lets ScriptedProc go on to its own WM_INITDIALOG case, which records the
      // candidate, starts the timer and returns initAnswer.
      if (msg == WM_INITDIALOG) SetFocus(GetDlgItem(d, 7));
      return FALSE;
    };
    HWND focus = nullptr, six = nullptr, seven = nullptr;
    script.onShown = [&](HWND dialog) {
      focus = GetFocus();
      six = GetDlgItem(dialog, 6);
      seven = GetDlgItem(dialog, 7);
      // Ends the dialog without a command; 3 is neither IDOK nor IDCANCEL, so the result can only
      // come from here.
      EndDialog(dialog, 3);
    };
    EXPECT_EQ(Run(tmpl, script), 3);
    // Button six is the candidate in both rounds, since it is chosen before the procedure moves
    // the focus.
    EXPECT_EQ(script.initFocusCandidate, six);
    EXPECT_EQ(focus, answer ? six : seven) << answer;
  }
}

TEST_F(DialogTest, WithoutTabStopsTheFirstControlThatIsNoLabelStarts) {
  TemplateWriter tmpl;
  // None of the three items has WS_TABSTOP, so the choice falls to the first one that can take the
  // focus, past the static label.
  tmpl.Header(WS_POPUP, 3, 0, 0, 100, 100);
  tmpl.Item(WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, 50, 10, 5, "STATIC", "label");
  tmpl.Item(WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, 0, 20, 50, 10, 112, "BUTTON", "");
  tmpl.Item(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 40, 50, 10, IDOK, "BUTTON", "&OK");
  Script script;
  int focus = 0, candidate = 0;
  script.onShown = [&](HWND dialog) {
    focus = GetDlgCtrlID(GetFocus());
    candidate = GetDlgCtrlID(script.initFocusCandidate);
    EndDialog(dialog, 3);
  };
  EXPECT_EQ(Run(tmpl, script), 3);
  EXPECT_EQ(candidate, 112);
  EXPECT_EQ(focus, 112);
  EXPECT_TRUE(script.commands.empty());  // given the focus, not chosen
}

TEST_F(DialogTest, AQuitEndsTheDialogAndIsPostedAgain) {
  TemplateWriter tmpl = SampleTemplate();
  Script script;
  // The dialog's loop takes the quit message and must end with 0 without a call to EndDialog.
  script.onShown = [](HWND) { PostQuitMessage(4); };
  EXPECT_EQ(Run(tmpl, script), 0);
  EXPECT_TRUE(IsWindowEnabled(parent));
  MSG msg{};
  // The quit has to be in the queue again with its exit code 4, or the program's outer loop would
  // never learn of it.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(msg.wParam, 4u);
}

TEST_F(DialogTest, ADialogOpenedFromADialogIsModalOverIt) {
  TemplateWriter outerTemplate = SampleTemplate();
  TemplateWriter innerTemplate = SampleTemplate(10, 10);
  Script outer, inner;
  HWND outerDialog = nullptr, innerOwner = nullptr, focusBefore = nullptr;
  bool outerEnabledMeanwhile = true, parentEnabledMeanwhile = true;
  INT_PTR innerResult = 0;
  // Runs inside the inner loop, while the outer dialog's onShown is still waiting for its Run to
  // return.
  inner.onShown = [&](HWND d) {
    innerOwner = GetWindow(d, GW_OWNER);
    outerEnabledMeanwhile = IsWindowEnabled(outerDialog);
    parentEnabledMeanwhile = IsWindowEnabled(parent);
    ui->Type(VK_ESCAPE);
  };
  outer.onShown = [&](HWND d) {
    // Set before the nested Run, because inner.onShown compares against it.
    outerDialog = d;
    focusBefore = GetFocus();
    // Blocks within the outer dialog's timer message. Outer ticks that arrive meanwhile find shown
    // already set, so they do not open a second inner dialog.
    innerResult = Run(innerTemplate, inner, d);
    EXPECT_TRUE(IsWindowEnabled(d));
    // Closing the inner dialog must bring the focus back to the control that had it, or the Enter
    // typed next would not reach the outer dialog.
    EXPECT_EQ(GetFocus(), focusBefore);
    ui->Type(VK_RETURN);
  };
  EXPECT_EQ(Run(outerTemplate, outer), IDOK);
  EXPECT_EQ(innerResult, IDCANCEL);
  EXPECT_EQ(innerOwner, outerDialog);
  EXPECT_FALSE(outerEnabledMeanwhile);
  EXPECT_FALSE(parentEnabledMeanwhile);
  // One command in each script shows that neither key leaked into the other dialog.
  EXPECT_EQ(inner.commands, std::vector<WPARAM>{IDCANCEL});
  EXPECT_EQ(outer.commands, std::vector<WPARAM>{IDOK});
  EXPECT_TRUE(IsWindowEnabled(parent));
}

TEST_F(DialogTest, AMalformedTemplateMakesNoDialog) {
  TemplateWriter tmpl;
  tmpl.Header(WS_POPUP, 2, 0, 0, 10, 10);  // two items promised, none there
  Script script;
  // Failure is -1, which no command id used here can be confused with, and the owner must not be
  // left disabled by it.
  EXPECT_EQ(Run(tmpl, script), -1);
  EXPECT_TRUE(IsWindowEnabled(parent));
  // A class that cannot be made fails the dialog as a whole.
  TemplateWriter unknown;
  unknown.Header(WS_POPUP, 1, 0, 0, 10, 10).Item(WS_CHILD, 0, 0, 5, 5, 1, "NoSuchClass", "");
  EXPECT_EQ(Run(unknown, script), -1);
  EXPECT_TRUE(IsWindowEnabled(parent));
}

// --- The dialog procedure's answers (modeless, pumped by the test) --------------

class DialogAnswers : public DialogTest {
 protected:
  // ScriptedProc picks the script up from Current() at the dialog's first message and then keeps
  // the pointer in DWLP_USER, so the script must outlive the window. The call returns at once, and
  // the test pumps and destroys the dialog itself.
  HWND Create(TemplateWriter& tmpl, Script& script) {
    dialog_test::Current() = &script;
    return CreateDialogIndirectParamA(GetModuleHandleA(nullptr), tmpl.InGlobalMemory(), parent,
                                      dialog_test::ScriptedProc, 0);
  }
};

TEST_F(DialogAnswers, TheProcedureAnswersThroughMsgResultOrDirectly) {
  TemplateWriter tmpl;
  tmpl.Header(WS_POPUP | WS_VISIBLE, 2, 0, 0, 100, 50);
  tmpl.Item(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 50, 20, 9, "BUTTON", "drawn");
  tmpl.Item(WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 50, 0, 50, 20, 8, "BUTTON", "default");
  HBRUSH mine = CreateSolidBrush(RGB(1, 2, 3));
  Script script;
  // Three ways to answer: TRUE with the value left in DWLP_MSGRESULT, TRUE with nothing left
  // there, and, for a colour message, the value itself as the return.
  script.first = [&](HWND d, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    switch (msg) {
      case WM_APP: SetWindowLongPtrA(d, DWLP_MSGRESULT, 42); return TRUE;
      case WM_APP + 1: return TRUE;  // handled, nothing left in the result
      case WM_CTLCOLORBTN: return reinterpret_cast<INT_PTR>(mine);
      default: return FALSE;
    }
  };
  HWND d = Create(tmpl, script);
  ASSERT_NE(d, nullptr);
  // Lets the visible dialog paint, which is what sends the WM_DRAWITEM checked further down.
  Pump();
  EXPECT_TRUE(IsWindowVisible(d));
  EXPECT_EQ(SendMessageA(d, WM_APP, 0, 0), 42);
  // Sent right after the message that left 42, so a result slot not cleared between messages would
  // show here.
  EXPECT_EQ(SendMessageA(d, WM_APP + 1, 0, 0), 0);
  EXPECT_EQ(SendMessageA(d, WM_CTLCOLORBTN, 0, 0), reinterpret_cast<LRESULT>(mine));
  EXPECT_NE(SendMessageA(d, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(GetDC(d)), 0), 0);  // the system's
  // Button 8 is the default through its BS_DEFPUSHBUTTON style, with no DM_SETDEFID sent yet.
  EXPECT_EQ(SendMessageA(d, DM_GETDEFID, 0, 0), MAKELONG(8, DC_HASDEFID));
  SendMessageA(d, DM_SETDEFID, 9, 0);
  EXPECT_EQ(SendMessageA(d, DM_GETDEFID, 0, 0), MAKELONG(9, DC_HASDEFID));
  // Owner-drawn buttons are drawn by the dialog procedure.
  EXPECT_NE(std::find(script.drawn.begin(), script.drawn.end(), 9u), script.drawn.end());
  // A close is the dialog's Cancel.
  SendMessageA(d, WM_CLOSE, 0, 0);
  // Pumped before looking, so that the command counts even if it comes through the queue.
  Pump();
  EXPECT_EQ(script.commands, std::vector<WPARAM>{IDCANCEL});
  // EndDialog, called on the cancel, does not destroy a modeless dialog, so the test does. The
  // brush goes after it, once no window can ask for it.
  DestroyWindow(d);
  DeleteObject(mine);
}

TEST_F(DialogAnswers, ASetFontTemplateGivesItsFontToTheDialogAndEveryControl) {
  TemplateWriter tmpl;
  // Written out word by word for the font: with DS_SETFONT in the style, the point size and the
  // face name must follow the title. The Word(2) is the item count.
  tmpl.Dword(WS_POPUP | DS_SETFONT).Dword(0).Word(2).Word(0).Word(0).Word(100).Word(50);
  tmpl.Word(0).Word(0).String("").Word(12).String("Liberation Sans");
  tmpl.Item(WS_CHILD | WS_VISIBLE, 0, 0, 50, 10, 1, "STATIC", "a");
  tmpl.Item(WS_CHILD | WS_VISIBLE, 0, 20, 50, 10, 2, "BUTTON", "b");
  Script script;
  HWND d = Create(tmpl, script);
  ASSERT_NE(d, nullptr);
  auto font = reinterpret_cast<HFONT>(SendMessageA(d, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTA lf{};
  ASSERT_TRUE(GetObjectA(font, sizeof lf, &lf));
  // 12 * 96 / 72 = 16; the minus sign asks for character height rather than cell height.
  EXPECT_EQ(lf.lfHeight, -16);  // 12 points at 96 pixels an inch
  EXPECT_STREQ(lf.lfFaceName, "Liberation Sans");
  // The controls hold the dialog's very handle, not a copy, so it has to stay valid as long as
  // they do.
  EXPECT_EQ(SendDlgItemMessageA(d, 1, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  EXPECT_EQ(SendDlgItemMessageA(d, 2, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  DestroyWindow(d);
  EXPECT_NE(GetObjectType(font), DWORD(OBJ_FONT));  // the dialog's own font goes with it
}

TEST_F(DialogAnswers, RadioButtonsKeepTheCheckTheDialogGivesThem) {
  TemplateWriter tmpl;
  tmpl.Header(WS_POPUP, 4, 0, 0, 100, 100);
  // Ids 112, 113 and 114, at heights 0, 20 and 40.
  for (short i = 0; i < 3; ++i)
    tmpl.Item(WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, 0, short(i * 20), 50, 10, uint16_t(112 + i), "BUTTON", "");
  tmpl.Item(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 70, 50, 10, 1, "BUTTON", "OK");
  Script script;
  HWND d = Create(tmpl, script);
  ASSERT_NE(d, nullptr);
  // The three states joined by OR are 0 only if none of them is checked.
  EXPECT_EQ(IsDlgButtonChecked(d, 112) | IsDlgButtonChecked(d, 113) | IsDlgButtonChecked(d, 114), 0u);
  CheckRadioButton(d, 112, 114, 113);
  EXPECT_EQ(IsDlgButtonChecked(d, 113), UINT(BST_CHECKED));
  CheckRadioButton(d, 112, 114, 114);
  EXPECT_EQ(IsDlgButtonChecked(d, 113), UINT(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(d, 114), UINT(BST_CHECKED));
  CheckDlgButton(d, 112, BST_CHECKED);
  // BM_GETSTATE reports more than the check, such as the pushed and focus states, hence the mask.
  EXPECT_EQ(SendDlgItemMessageA(d, 112, BM_GETSTATE, 0, 0) & BST_CHECKED, BST_CHECKED);
  // Not an automatic one: a click only tells the dialog.
  CheckRadioButton(d, 112, 114, 0);
  // The id 0 given above matches no button of the range, so all three start clear and a check on
  // 113 could only come from this click.
  SendDlgItemMessageA(d, 113, BM_CLICK, 0, 0);
  // A single command also shows that the checks set by the dialog earlier did not report
  // themselves as clicks.
  EXPECT_EQ(script.commands, std::vector<WPARAM>{MAKEWPARAM(113, BN_CLICKED)});
  EXPECT_EQ(IsDlgButtonChecked(d, 113), UINT(BST_UNCHECKED));
  // An automatic one checks itself and clears the rest of its group.
  SetWindowLongA(GetDlgItem(d, 113), GWL_STYLE, WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON);
  // 112 gets the check first, so that the click on 113 has something to clear.
  CheckRadioButton(d, 112, 114, 112);
  SendDlgItemMessageA(d, 113, BM_CLICK, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(d, 112), UINT(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(d, 113), UINT(BST_CHECKED));
  // The owner-drawn button shows no check.
  CheckDlgButton(d, 1, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(d, 1), UINT(BST_UNCHECKED));
  // No control has this id, so the message goes nowhere and the answer is 0.
  EXPECT_EQ(SendDlgItemMessageA(d, 999, BM_GETCHECK, 0, 0), 0);
  DestroyWindow(d);
}

}  // namespace
