// The words drawn at run time fit their boxes in every language, measured
// with the fonts the program draws them in: About's credit lines on their
// card (a long one drawn smaller, never cut or wrapped), the print dialog's
// label and buttons. The pictures' words are measured where they are drawn,
// at build time (tools/artgen), which stops the build on one that does not fit.
#include <gtest/gtest.h>

#include <string>

#include "base/state.h"
#include "scenario/harness.h"
#include "scenario/languages.h"
#include "ui/info.h"

namespace {

using scenario::Language;
using scenario::ProgramRun;

struct Point { int x, y; };
constexpr Point kInfoButton{740, 34};
constexpr Point kAbout{220 + 78 + 104, 120 + 70 + 23};

// A control's words without their mnemonic marks, as they are drawn.
std::string Shown(HWND control) {
  char text[256] = "";
  GetWindowTextA(control, text, sizeof text);
  std::string shown;
  for (const char* p = text; *p; ++p)
    if (*p != '&' || *++p) shown += *p;
  return shown;
}

int Width(HWND control, const std::string& text) {
  HDC hdc = GetDC(control);
  HGDIOBJ old = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32A(hdc, text.c_str(), int(text.size()), &size);
  SelectObject(hdc, old);
  ReleaseDC(control, hdc);
  return int(size.cx);
}

class TextFit : public ::testing::TestWithParam<Language> {};

TEST_P(TextFit, AboutsLinesFitTheCard) {
  ProgramRun run({}, {{"LANG", GetParam().locale}});
  run.StartToPageScreen();
  run.ui().Click(kInfoButton.x, kInfoButton.y);
  ASSERT_TRUE(run.WaitIdle());
  run.ui().Click(kAbout.x, kAbout.y);
  ASSERT_TRUE(run.WaitIdle());
  int lines = 0;
  run.OnProgramThread([&] {
    HWND dialog = GetActiveWindow();
    ASSERT_NE(dialog, hWndMain) << "About is not up";
    for (const ControlDescription* c = AboutControls; c->pszClass; ++c) {
      const int room = AboutLineRoom(int(c->id));
      if (!room) continue;
      HWND control = GetDlgItem(dialog, int(c->id));
      const std::string text = Shown(control);
      ASSERT_FALSE(text.empty()) << c->id;
      EXPECT_LE(Width(control, text), room) << "\"" << text << "\"";
      ++lines;
    }
  });
  EXPECT_EQ(lines, 7);
  run.ui().Type(VK_ESCAPE);
  run.ui().Type(VK_ESCAPE);
  ASSERT_TRUE(run.WaitIdle());
}

TEST_P(TextFit, ThePrintDialogsWordsFitTheirControls) {
  ProgramRun run({}, {{"LANG", GetParam().locale}});
  run.StartToPageScreen();
  run.ui().Type('P');
  ASSERT_TRUE(run.WaitIdle());
  int words = 0;
  run.OnProgramThread([&] {
    HWND dialog = GetActiveWindow();
    ASSERT_NE(dialog, hWndMain) << "no print dialog";
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      // Print and Cancel, and the label; the printers' own names are the
      // spooler's, not words of ours
      const int id = GetDlgCtrlID(c);
      const bool button = id == IDOK || id == IDCANCEL;
      if (!button && id != 0xFFFF) continue;
      const std::string text = Shown(c);
      if (text.empty()) continue;
      RECT r;
      GetClientRect(c, &r);
      // a push button's label keeps 4 pixels from each side of its face
      EXPECT_LE(Width(c, text) + (button ? 8 : 0), r.right - r.left) << "\"" << text << "\"";
      ++words;
    }
  });
  EXPECT_EQ(words, 3) << "the label, Print and Cancel";
  run.ui().Type(VK_ESCAPE);
  ASSERT_TRUE(run.WaitIdle());
}

INSTANTIATE_TEST_SUITE_P(InEachLanguage, TextFit, ::testing::ValuesIn(scenario::kLanguages), scenario::LanguageName());

}  // namespace
