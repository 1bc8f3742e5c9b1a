// Aliased shapes and their edge rules.
#include "platform/gdi/gdi_fixture.h"

namespace hb::gdi::testing {
namespace {

// Pins down which pixels GDI shapes touch by drawing on tiny white canvases and comparing whole
// pictures or chosen points. Fill and outline are told apart by color, red brush against black
// pen, and this legend turns each color into a character. Selecting NULL_PEN shows what the fill
// covers by itself. The last test makes its own monochrome bitmap, because a Canvas is 32 bits
// deep.
const std::vector<std::pair<COLORREF, char>> kLegend{{kBlack, '#'}, {kRed, 'r'}, {kWhite, '.'}};

// A white canvas with the black pen and a red brush selected.
struct ShapeCanvas : Canvas {
  HBRUSH red = CreateSolidBrush(kRed);
  ShapeCanvas(int w, int h) : Canvas(w, h, kWhite) {
    SelectObject(dc, red);
    SelectObject(dc, GetStockObject(BLACK_PEN));
  }
  // Runs before the Canvas destructor, so the DC still exists. The stock brush takes the place of
  // red, which is then free to be deleted.
  ~ShapeCanvas() {
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
  }
};

TEST(Shapes, RectangleLeavesOutItsRightAndBottomEdges) {
  ShapeCanvas c(6, 5);
  // The outline runs over x 1 to 4 and y 1 to 3, which leaves the brush only x 2 and 3 on row 2.
  Rectangle(c.dc, 1, 1, 5, 4);
  EXPECT_EQ(c.Picture(kLegend), (std::vector<std::string>{
                                    "......",
                                    ".####.",
                                    ".#rr#.",
                                    ".####.",
                                    "......"}));
  // Without a pen the filled area is one pixel smaller each way.
  ShapeCanvas n(6, 5);
  SelectObject(n.dc, GetStockObject(NULL_PEN));
  Rectangle(n.dc, 1, 1, 5, 4);
  EXPECT_EQ(n.Picture(kLegend), (std::vector<std::string>{
                                    "......",
                                    ".rrr..",
                                    ".rrr..",
                                    "......",
                                    "......"}));
}

TEST(Shapes, FillRectAndFrameRectCoverTheHalfOpenRectangle) {
  ShapeCanvas c(5, 4);
  RECT r{1, 0, 4, 3};
  // The fill comes first and covers x 1 to 3, y 0 to 2. The frame then paints its one-pixel border
  // over it, so only (2, 1) stays red.
  FillRect(c.dc, &r, c.red);
  FrameRect(c.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(c.Picture(kLegend), (std::vector<std::string>{".###.", ".#r#.", ".###.", "....."}));
}

TEST(Shapes, PolygonFillExcludesRightAndBottomEdgesAndItsOutlineAddsThem) {
  // Three corners are joined by the points in turn and Polygon closes the last side itself. The
  // fill takes 1 to 3 each way; the pen also reaches 4.
  const POINT square[] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
  ShapeCanvas filled(6, 6);
  SelectObject(filled.dc, GetStockObject(NULL_PEN));
  Polygon(filled.dc, square, 4);
  EXPECT_EQ(filled.Picture(kLegend), (std::vector<std::string>{
                                         "......", ".rrr..", ".rrr..", ".rrr..", "......", "......"}));
  ShapeCanvas outlined(6, 6);
  Polygon(outlined.dc, square, 4);
  EXPECT_EQ(outlined.Picture(kLegend), (std::vector<std::string>{
                                           "......", ".####.", ".#rr#.", ".#rr#.", ".####.", "......"}));
}

TEST(Shapes, PolyFillModeDecidesTheCentreOfAStar) {
  const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    ShapeCanvas c(21, 21);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    SetPolyFillMode(c.dc, mode);
    Polygon(c.dc, star, 5);
    // The edges go round the centre twice. ALTERNATE finds an even number of crossings and leaves
    // it white, while WINDING finds a nonzero count and fills it. The tip at (10, 3) is enclosed
    // once, so both modes paint it.
    EXPECT_EQ(c.At(10, 10), mode == WINDING ? kRed : kWhite) << mode;
    EXPECT_EQ(c.At(10, 3), kRed);  // a point of the star
  }
}

TEST(Shapes, EllipseStaysInsideItsBoundingBox) {
  ShapeCanvas c(9, 7);
  // The box is half-open, so the ellipse may touch x 1 to 7 and y 1 to 5, with its centre at (4,
  // 3).
  Ellipse(c.dc, 1, 1, 8, 6);
  EXPECT_EQ(c.At(4, 3), kRed);     // centre
  EXPECT_EQ(c.At(1, 3), kBlack);   // leftmost
  EXPECT_EQ(c.At(7, 3), kBlack);   // rightmost: right edge excluded
  EXPECT_EQ(c.At(4, 1), kBlack);
  EXPECT_EQ(c.At(4, 5), kBlack);
  EXPECT_EQ(c.At(1, 1), kWhite);   // corners stay out
  EXPECT_EQ(c.At(8, 3), kWhite);
  EXPECT_EQ(c.At(4, 6), kWhite);
}

TEST(Shapes, LineToLeavesOutItsEndPointAndMovesThePosition) {
  ShapeCanvas c(5, 3);
  MoveToEx(c.dc, 0, 1, nullptr);
  LineTo(c.dc, 4, 1);
  // Starts at (4, 1), the pixel the first line left out, and so completes row 1. It stops before
  // (4, 3), which lies below the canvas but still becomes the current position.
  LineTo(c.dc, 4, 3);
  EXPECT_EQ(c.Picture(kLegend), (std::vector<std::string>{".....", "#####", "....#"}));
  POINT p{};
  GetCurrentPositionEx(c.dc, &p);
  EXPECT_EQ(p.x, 4);
  EXPECT_EQ(p.y, 3);
}

TEST(Shapes, DrawingIntoAMonochromeBitmapPicksBlackOrWhite) {
  HDC mono = CreateCompatibleDC(nullptr);
  // The DC still has its first, monochrome bitmap, so this one has 1 bit per pixel too.
  HBITMAP bm = CreateCompatibleBitmap(mono, 2, 1);
  HGDIOBJ old = SelectObject(mono, bm);
  // Neither color is pure, so each has to be turned into one of the two the bitmap can hold: the
  // light one white, the dark one black.
  HBRUSH light = CreateSolidBrush(RGB(200, 220, 180)), dark = CreateSolidBrush(RGB(90, 20, 60));
  RECT left{0, 0, 1, 1}, right{1, 0, 2, 1};
  FillRect(mono, &left, light);
  FillRect(mono, &right, dark);
  EXPECT_EQ(GetPixel(mono, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(mono, 1, 0), kBlack);
  SelectObject(mono, old);
  DeleteDC(mono);
  for (HGDIOBJ o : {HGDIOBJ(bm), HGDIOBJ(light), HGDIOBJ(dark)}) DeleteObject(o);
}

}  // namespace
}  // namespace hb::gdi::testing
