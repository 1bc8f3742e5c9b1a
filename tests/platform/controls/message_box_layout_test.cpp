/*
 * Checks the two calculations behind a message box without opening a window. DescribeMessageBox
 * turns the type flags into buttons, icon and keyboard answers, and LayoutMessageBox places that
 * content as rectangles. The layout gets its text size from a function passed in, so a made-up
 * paragraph stands in for real fonts and the results can be worked out by hand.
 */
#include "controls/message_box_layout.h"

#include <gtest/gtest.h>

#include <string>

using namespace hb::controls;

namespace {

// Joined into one string, so a single comparison checks the number, the wording and the order of
// the buttons.
std::string Labels(const MessageBoxContent& c) {
  std::string s;
  for (auto& b : c.buttons) s += (s.empty() ? "" : ",") + std::string(b.label);
  return s;
}

TEST(MessageBoxContent, FlagsChooseButtonsDefaultIconAndKeyboardAnswers) {
  struct Case {
    UINT type;
    const char* labels;
    int defaultId, escape, quit;
    StandardIcon icon;
  } cases[] = {
      {MB_OK, "OK", IDOK, IDOK, 0, StandardIcon::None},
      {MB_OKCANCEL | MB_ICONERROR | MB_TASKMODAL, "OK,Cancel", IDOK, IDCANCEL, IDCANCEL, StandardIcon::Error},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, "Abort,Retry,Ignore", IDIGNORE, 0, 0, StandardIcon::None},
      {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, "Yes,No,Cancel", IDNO, IDCANCEL, IDCANCEL,
       StandardIcon::Question},
      {MB_YESNO | MB_ICONWARNING, "Yes,No", IDYES, 0, 0, StandardIcon::Warning},
      {MB_RETRYCANCEL | MB_ICONINFORMATION, "Retry,Cancel", IDRETRY, IDCANCEL, IDCANCEL,
       StandardIcon::Information},
      {MB_YESNO | MB_DEFBUTTON3, "Yes,No", IDYES, 0, 0, StandardIcon::None},  // no third button: the first
  };
  for (const Case& c : cases) {
    MessageBoxContent content = DescribeMessageBox(c.type);
    EXPECT_EQ(Labels(content), c.labels) << std::hex << c.type;
    // defaultButton is an index into buttons, not an id: MB_DEFBUTTON3 gives index 2, Ignore, with
    // three buttons, but falls back to index 0 with two.
    EXPECT_EQ(content.buttons[content.defaultButton].id, c.defaultId) << std::hex << c.type;
    EXPECT_EQ(content.escapeAnswer, c.escape) << std::hex << c.type;
    // 0 means that there is no such answer. With MB_OK alone the two differ: Escape answers IDOK,
    // a quit 0.
    EXPECT_EQ(content.quitAnswer, c.quit) << std::hex << c.type;
    EXPECT_EQ(content.icon, c.icon) << std::hex << c.type;
  }
}

// A text of `area` square pixels wrapped at a width, 18 pixels a line.
auto Paragraph(int area) {
  return [area](int width) {
    int lines = (area + width * 18 - 1) / (width * 18);
    return SIZE{lines > 1 ? width : area / 18, lines * 18};
  };
}

TEST(MessageBoxLayout, ButtonsSitCentredInTheirBandBelowTheText) {
  MessageBoxContent content = DescribeMessageBox(MB_YESNOCANCEL | MB_ICONQUESTION);
  MessageBoxGeometry g = LayoutMessageBox(content, 60, {20, 15, 40}, Paragraph(300 * 18), SIZE{800, 600});
  ASSERT_EQ(g.buttons.size(), 3u);
  EXPECT_GE(g.text.top, g.caption.bottom);
  EXPECT_LE(g.text.bottom, g.buttonBand.top);
  EXPECT_GE(g.text.left, g.icon.right);
  // Equal gaps at the two ends mean that the row is centred.
  EXPECT_EQ(g.buttons[0].left - g.buttonBand.left, g.buttonBand.right - g.buttons[2].right);
  for (const RECT& b : g.buttons) {
    EXPECT_GE(b.top, g.buttonBand.top);
    EXPECT_LE(b.bottom, g.buttonBand.bottom);
  }
  EXPECT_EQ(g.buttonBand.bottom + 1, g.size.cy);
}

TEST(MessageBoxLayout, TooTallATextIsWrappedWiderUntilItFitsTheScreen) {
  MessageBoxContent content = DescribeMessageBox(MB_OK | MB_ICONERROR);
  // At width 480 the text alone is 30 * 18 = 540 high, leaving 60 of the 600 for everything else;
  // at 600 it would be 24 lines, 432 high.
  auto measure = Paragraph(480 * 18 * 30);  // thirty lines at the normal width: too tall
  MessageBoxGeometry g = LayoutMessageBox(content, 60, {20}, measure, SIZE{800, 600});
  const int width = g.text.right - g.text.left;
  EXPECT_GT(width, kMessageTextWidth);
  // Measuring again at the chosen width must give the same height, which rules out a text
  // rectangle cut short to fit.
  EXPECT_EQ(g.text.bottom - g.text.top, measure(width).cy) << "the whole text is shown";
  EXPECT_LE(g.size.cx, 800);
  EXPECT_LE(g.size.cy, 600);
  EXPECT_LE(g.text.bottom, g.buttonBand.top);
}

}  // namespace
