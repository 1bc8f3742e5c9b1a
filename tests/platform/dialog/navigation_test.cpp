// The dialog manager's keyboard, compared with a table: Tab and Shift+Tab
// through the tab stops, arrows round a group (choosing radio buttons), Enter
// as the focused push button or the default, Escape as Cancel, mnemonics.
#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace {

using dialog_test::DialogTest;
using dialog_test::Script;
using dialog_test::TemplateWriter;

constexpr uint16_t kAlpha = 10, kLabel = 20, kPrint = 30;

// Tab order: Alpha, the first radio button, Done, Print.
TemplateWriter NavigationTemplate() {
  TemplateWriter w;
  w.Header(WS_POPUP, 7, 0, 0, 180, 180);
  w.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 10, 10, 60, 14, kAlpha, "BUTTON", "&Alpha");
  w.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_RADIOBUTTON, 10, 30, 60, 10, 112, "BUTTON", "");
  w.Item(WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, 10, 42, 60, 10, 113, "BUTTON", "");
  w.Item(WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, 10, 54, 60, 10, 114, "BUTTON", "");
  w.Item(WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 10, 70, 60, 9, kLabel, "STATIC", "&Label");
  w.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 10, 90, 60, 20, IDOK, "BUTTON", "&Done");
  w.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 10, 120, 60, 20, kPrint, "BUTTON", "&Print");
  return w;
}

struct Key {
  uint32_t vk;
  uint16_t mods = 0;
};

TEST_F(DialogTest, KeysMoveAndPressAsTheTableSays) {
  constexpr int kEnded = -1;
  struct Case {
    const char* what;
    std::vector<Key> keys;
    int focus;                     // the control with the focus after the keys, or kEnded
    std::vector<WPARAM> commands;  // what reached the dialog procedure
    int checked;                   // the radio button checked at the end, 0: none
  } cases[] = {
      {"nothing", {}, kAlpha, {}, 0},
      {"Tab", {{VK_TAB}}, 112, {}, 0},
      {"Tab twice", {{VK_TAB}, {VK_TAB}}, IDOK, {}, 0},
      {"Tab round", {{VK_TAB}, {VK_TAB}, {VK_TAB}, {VK_TAB}}, kAlpha, {}, 0},
      {"Shift+Tab", {{VK_TAB, hb::backend::kModShift}}, kPrint, {}, 0},
      {"Down in the radio group", {{VK_TAB}, {VK_DOWN}}, 113, {MAKEWPARAM(113, BN_CLICKED)}, 113},
      {"Up round the group", {{VK_TAB}, {VK_UP}}, 114, {MAKEWPARAM(114, BN_CLICKED)}, 114},
      {"Right to the end and round",
       {{VK_TAB}, {VK_RIGHT}, {VK_RIGHT}, {VK_RIGHT}},
       112,
       {MAKEWPARAM(113, 0), MAKEWPARAM(114, 0), MAKEWPARAM(112, 0)},
       112},
      {"arrows between owner-drawn buttons press nothing", {{VK_TAB}, {VK_TAB}, {VK_DOWN}}, kPrint, {}, 0},
      {"a label's mnemonic leads on", {{'L'}}, IDOK, {}, 0},
      {"a button's mnemonic presses it", {{'P'}}, kPrint, {MAKEWPARAM(kPrint, BN_CLICKED)}, 0},
      {"Alt and a mnemonic", {{'P', hb::backend::kModAlt}}, kPrint, {MAKEWPARAM(kPrint, BN_CLICKED)}, 0},
      {"&Done ends the dialog", {{'D'}}, kEnded, {IDOK}, 0},
      {"Enter on a push button is that button", {{VK_RETURN}}, kAlpha, {MAKEWPARAM(kAlpha, BN_CLICKED)}, 0},
      {"Enter elsewhere is IDOK", {{VK_TAB}, {VK_RETURN}}, kEnded, {IDOK}, 0},
      {"Escape is IDCANCEL", {{VK_ESCAPE}}, kEnded, {IDCANCEL}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateWriter tmpl = NavigationTemplate();
    Script script;
    // The dialog checks its radio buttons itself.
    script.first = [&script](HWND d, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
      if (msg == WM_COMMAND && wParam >= 112 && wParam <= 114) {
        script.commands.push_back(wParam);
        CheckRadioButton(d, 112, 114, int(wParam));
        return TRUE;
      }
      return FALSE;
    };
    script.onShown = [&](HWND) {
      for (const Key& k : c.keys) {
        if (k.mods & hb::backend::kModShift) ui->KeyDown(VK_SHIFT, k.mods);
        if (k.mods & hb::backend::kModAlt) ui->KeyDown(VK_MENU, k.mods);
        ui->Type(k.vk, k.mods);
        if (k.mods & hb::backend::kModAlt) ui->KeyUp(VK_MENU);
        if (k.mods & hb::backend::kModShift) ui->KeyUp(VK_SHIFT);
      }
    };
    int focus = kEnded, checked = 0;
    // Once every key has been taken, the state is read and the dialog ended.
    script.onTick = [&](HWND d) {
      if (GetInputState()) return false;
      focus = GetDlgCtrlID(GetFocus());
      for (int id = 112; id <= 114; ++id)
        if (IsDlgButtonChecked(d, id)) checked = id;
      EndDialog(d, 99);
      return true;
    };
    INT_PTR result = Run(tmpl, script);
    EXPECT_EQ(result, c.focus == kEnded ? INT_PTR(c.commands.back()) : 99);
    EXPECT_EQ(focus, c.focus);
    EXPECT_EQ(script.commands, c.commands);
    EXPECT_EQ(checked, c.checked);
  }
}

// The default frame goes with the focus among push buttons and back to the
// default button when the focus leaves them.
TEST_F(DialogTest, TheDefaultFrameFollowsTheFocus) {
  TemplateWriter tmpl;
  tmpl.Header(WS_POPUP, 3, 0, 0, 180, 60);
  tmpl.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 50, 14, IDOK, "BUTTON", "OK");
  tmpl.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 60, 0, 50, 14, IDCANCEL, "BUTTON", "Cancel");
  tmpl.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON, 120, 0, 50, 14, 112, "BUTTON", "x");
  auto isDefault = [](HWND d, int id) {
    return (SendDlgItemMessageA(d, id, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
  };
  std::vector<std::pair<bool, bool>> seen;
  Script script;
  script.onShown = [&](HWND) { ui->Type(VK_TAB); };
  int step = 0;
  script.onTick = [&](HWND d) {
    if (GetInputState()) return false;
    seen.emplace_back(isDefault(d, IDOK), isDefault(d, IDCANCEL));
    if (++step == 3) {
      EndDialog(d, 5);
      return true;
    }
    ui->Type(VK_TAB);
    return false;
  };
  EXPECT_EQ(Run(tmpl, script), 5);
  // Cancel focused, then the radio button (OK is the default again), then OK.
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}, {true, false}}));
}

}  // namespace
