// Fonts and text: the height sign rule, face names with styles, text output
// inside the expected box, DrawTextA layout.
#include <climits>
#include <cstring>

#include "platform/gdi/gdi_fixture.h"

namespace hb::gdi::testing {
namespace {

// Apart from height, weight and face name the arguments stay zero. Weight 0 is FW_DONTCARE, which
// leaves the weight to the face name. The caller owns the font; here it goes straight to a
// TextCanvas, which deletes it.
HFONT Font(int height, const char* face, int weight = 0) {
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, face);
}

// The bounding box of the pixels darker than mid-grey.
RECT DarkBox(const Canvas& c, int w, int h) {
  // The box starts inside out, so the first dark pixel sets all four sides. If no pixel is dark,
  // left stays above right, and that is how a caller can tell an empty canvas.
  RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (GetGValue(c.At(x, y)) < 128) {
        box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
        // Right and bottom are exclusive: a lone dark pixel at (10, 5) gives the box 10, 5, 11, 6.
        box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  return box;
}

// A white canvas that owns the font handed to it, from selecting it in the constructor to deleting
// it in the destructor.
struct TextCanvas : Canvas {
  HFONT font;
  HGDIOBJ old;
  TextCanvas(int w, int h, HFONT f) : Canvas(w, h, kWhite), font(f) {
    old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
  }
  ~TextCanvas() {
    // GDI does not delete an object that is still selected, so the old font goes back first. The
    // Canvas base is destroyed after this body, so dc is still usable here.
    SelectObject(dc, old);
    DeleteObject(font);
  }
  TEXTMETRICA Metrics() {
    TEXTMETRICA tm{};
    EXPECT_TRUE(GetTextMetricsA(dc, &tm));
    return tm;
  }
};

TEST(Fonts, HeightSignRule) {
  // A negative height asks for the em size, a positive one for the whole cell, and 0 for the
  // default, expected to be a 16 pixel cell. Whichever of cell and em is 0 is not checked.
  struct Case { int height; int cell; int em; } cases[] = {
      {-13, 0, 13}, {-16, 0, 16}, {-48, 0, 48}, {20, 20, 0}, {0, 16, 0}};
  for (const Case& c : cases) {
    TextCanvas t(1, 1, Font(c.height, "arial"));
    TEXTMETRICA tm = t.Metrics();
    if (c.cell) {
      EXPECT_EQ(tm.tmHeight, c.cell) << c.height;
    } else {
      // The em is the cell without its internal leading, so height -13 must give 13 here while
      // tmHeight itself comes out larger.
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.em) << c.height;
    }
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_GT(tm.tmInternalLeading, 0);
  }
}

TEST(Fonts, FaceNameCarryingAStyleIsMatchedAsFamilyAndWeight) {
  // "arial bold" with weight 0 must give the same bold as "Arial" with FW_BOLD, and the style must
  // not show up in the reported face name.
  struct Case { const char* face; int weight; int expected; } cases[] = {
      {"arial", 0, FW_NORMAL}, {"arial bold", 0, FW_BOLD}, {"Arial", FW_BOLD, FW_BOLD}};
  for (const Case& c : cases) {
    TextCanvas t(1, 1, Font(-13, c.face, c.weight));
    EXPECT_EQ(t.Metrics().tmWeight, c.expected) << c.face;
    char name[LF_FACESIZE] = {};
    GetTextFaceA(t.dc, sizeof name, name);
    EXPECT_STREQ(name, "Liberation Sans") << c.face;
  }
  // Bold is wider than regular for the same text.
  TextCanvas regular(1, 1, Font(-13, "arial")), bold(1, 1, Font(-13, "arial bold"));
  SIZE r{}, b{};
  GetTextExtentPoint32A(regular.dc, "Hueberry Hueberry", 17, &r);
  GetTextExtentPoint32A(bold.dc, "Hueberry Hueberry", 17, &b);
  EXPECT_GT(b.cx, r.cx);
}

TEST(Text, TextOutDrawsInsideTheTextCell) {
  TextCanvas t(120, 40, Font(-16, "arial"));
  SetTextColor(t.dc, kBlack);
  ASSERT_TRUE(TextOutA(t.dc, 10, 5, "Hello, W\xe9lt", 12));
  SIZE size{};
  GetTextExtentPoint32A(t.dc, "Hello, W\xe9lt", 12, &size);
  RECT dark = DarkBox(t, 120, 40);
  ASSERT_LT(dark.left, dark.right);  // something was drawn
  EXPECT_GE(dark.left, 10);
  // Ink may overhang the measured advance width a little, so the right edge gets one pixel of
  // slack.
  EXPECT_LE(dark.right, 10 + size.cx + 1);
  EXPECT_GE(dark.top, 5);
  EXPECT_LE(dark.bottom, 5 + size.cy);
  EXPECT_GT(dark.right - dark.left, size.cx / 2);
}

TEST(Text, AlignmentMovesTheReferencePoint) {
  TextCanvas t(120, 60, Font(-16, "arial"));
  // These flags make (100, 50) the bottom right corner of the text cell. The lower limits of 90
  // and 35 below show that the ink ends near that corner and not merely somewhere left of and
  // above it.
  SetTextAlign(t.dc, TA_RIGHT | TA_BOTTOM);
  TextOutA(t.dc, 100, 50, "Right", 5);
  RECT dark = DarkBox(t, 120, 60);
  EXPECT_LE(dark.right, 101);
  EXPECT_GT(dark.right, 90);
  EXPECT_LE(dark.bottom, 50);
  EXPECT_GT(dark.bottom, 35);
}

TEST(Text, OpaqueModeFillsTheCellWithTheBackgroundColor) {
  TextCanvas t(60, 30, Font(-13, "arial"));
  // TextCanvas selects TRANSPARENT, so the mode has to be switched before the cell is filled.
  SetBkMode(t.dc, OPAQUE);
  SetBkColor(t.dc, kBlue);
  TextOutA(t.dc, 2, 3, "ab", 2);
  SIZE size{};
  GetTextExtentPoint32A(t.dc, "ab", 2, &size);
  EXPECT_EQ(t.At(2, 3), kBlue);                            // top-left of the cell
  EXPECT_EQ(t.At(2 + size.cx - 1, 3 + size.cy - 1), kBlue);  // bottom-right
  // The cell starts at (2, 3) and its far edges are exclusive, so the first column and row past
  // the measured size keep the canvas colour.
  EXPECT_EQ(t.At(2 + size.cx, 3), kWhite);
  EXPECT_EQ(t.At(2, 3 + size.cy), kWhite);
}

TEST(DrawText, CalcRectWrapsALongLineIntoSeveral) {
  TextCanvas t(1, 1, Font(-13, "arial bold"));
  const TEXTMETRICA tm = t.Metrics();
  const char* text = "The file bones.col is missing. Please put it back where it belongs.";
  // With DT_CALCRECT nothing is drawn: the width of 120 is the wrapping limit, and right and
  // bottom are written back as the size needed.
  RECT r{0, 0, 120, 0};
  const int h = DrawTextA(t.dc, text, -1, &r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_GE(h / tm.tmHeight, 3);
  EXPECT_EQ(h % tm.tmHeight, 0);
  EXPECT_EQ(r.bottom, h);
  EXPECT_LE(r.right, 120);
  EXPECT_GT(r.right, 60);

  // A single line is not wrapped at 120, so right grows to the full width of the text.
  RECT one{0, 0, 120, 0};
  EXPECT_EQ(DrawTextA(t.dc, text, -1, &one, DT_CALCRECT | DT_SINGLELINE), tm.tmHeight);
  SIZE size{};
  GetTextExtentPoint32A(t.dc, text, int(std::strlen(text)), &size);
  EXPECT_EQ(one.right, size.cx);

  // The pair \r\n counts as one break, which gives three lines and not four.
  RECT lines{0, 0, 500, 0};
  EXPECT_EQ(DrawTextA(t.dc, "one\ntwo\r\nthree", -1, &lines, DT_CALCRECT), 3 * tm.tmHeight);
}

TEST(DrawText, PrefixesAreUnderlinedNotShown) {
  TextCanvas t(1, 1, Font(-13, "arial"));
  SIZE plain{}, amp{};
  GetTextExtentPoint32A(t.dc, "File", 4, &plain);
  GetTextExtentPoint32A(t.dc, "&", 1, &amp);
  // "&File" measures as "File", "&&" as one ampersand, and DT_NOPREFIX turns the marking off so
  // that a lone "&" keeps its width.
  struct Case { const char* text; UINT format; LONG width; } cases[] = {
      {"&File", 0, plain.cx}, {"&&", 0, amp.cx}, {"&", DT_NOPREFIX, amp.cx}};
  for (const Case& c : cases) {
    RECT r{0, 0, 200, 0};
    DrawTextA(t.dc, c.text, -1, &r, DT_CALCRECT | DT_SINGLELINE | c.format);
    EXPECT_EQ(r.right, c.width) << c.text;
  }
}

TEST(DrawText, CentresASingleLineAndClipsToTheRectangle) {
  TextCanvas t(100, 40, Font(-13, "arial"));
  RECT r{0, 0, 100, 40};
  const int result = DrawTextA(t.dc, "OK", 2, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT dark = DarkBox(t, 100, 40);
  EXPECT_NEAR((dark.left + dark.right) / 2.0, 50, 3);
  // DT_VCENTER centres the cell, not the ink, and capitals do not fill their cell evenly, hence
  // the wider tolerance than across.
  EXPECT_NEAR((dark.top + dark.bottom) / 2.0, 20, 4);
  EXPECT_GT(result, 20);  // from the rectangle's top to the bottom of the text

  TextCanvas clipped(100, 40, Font(-13, "arial"));
  RECT narrow{0, 0, 5, 40};
  // Without DT_NOCLIP the output stops at the rectangle, so ink may reach columns 0 to 4 and the
  // exclusive right edge is at most 5.
  DrawTextA(clipped.dc, "WWWW", 4, &narrow, DT_SINGLELINE);
  EXPECT_LE(DarkBox(clipped, 100, 40).right, 5);
}

}  // namespace
}  // namespace hb::gdi::testing
