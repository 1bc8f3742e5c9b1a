// Device contexts, bitmaps and the object rules the program depends on.
#include <algorithm>
#include <functional>
#include <vector>

#include "gdi/raster_dc.h"
#include "gdi/surface_dc.h"
#include "platform/gdi/gdi_fixture.h"

namespace hb::gdi::testing {
namespace {

// Holds device contexts to GDI's rules through the calls themselves: which bitmap depth a DC hands
// out, how selection locks or keeps objects, what SaveDC and RestoreDC carry, and how origins and
// clips bound drawing. Drawing tests paint into a small bitmap or Surface and compare the pixels
// afterwards. One of them runs the same drawing over two kinds of row storage and demands equal
// results, and two others draw through a surface DC given a list of visible rectangles. Selected
// objects are mostly swapped out before they are deleted, since a bitmap still held by a DC
// refuses deletion.
int BitsPixel(HBITMAP bm) {
  BITMAP info{};
  EXPECT_EQ(GetObjectA(bm, sizeof info, &info), int(sizeof info));
  return info.bmBitsPixel;
}

TEST(DeviceContext, FreshMemoryDcMakesMonochromeBitmapsUntilColorIsSelected) {
  HDC mem = CreateCompatibleDC(nullptr);
  // A new memory DC holds a 1 x 1 monochrome bitmap, and a compatible bitmap takes the format of
  // the one selected, hence 1 bit here and 32 bits once color is in.
  HBITMAP mono = CreateCompatibleBitmap(mem, 4, 4);
  EXPECT_EQ(BitsPixel(mono), 1);
  EXPECT_EQ(GetObjectType(GetCurrentObject(mem, OBJ_BITMAP)), DWORD(OBJ_BITMAP));

  HBITMAP color = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ original = SelectObject(mem, color);
  HBITMAP compatible = CreateCompatibleBitmap(mem, 4, 4);
  EXPECT_EQ(BitsPixel(compatible), 32);
  BITMAP original1x1{};
  GetObjectA(original, sizeof original1x1, &original1x1);
  EXPECT_EQ(original1x1.bmWidth, 1);
  EXPECT_EQ(original1x1.bmBitsPixel, 1);

  // Puts the first bitmap back so that color is free when the loop below expects its deletion to
  // succeed.
  SelectObject(mem, original);
  DeleteDC(mem);
  for (HBITMAP b : {mono, color, compatible}) EXPECT_TRUE(DeleteObject(b));
}

TEST(DeviceContext, SelectedBitmapCannotBeDeletedNorSelectedTwice) {
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(2, 2, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(a, bm);
  ASSERT_NE(old, nullptr);
  // A bitmap can be in one DC at a time; the refusal shows as a null return.
  EXPECT_EQ(SelectObject(b, bm), nullptr);
  EXPECT_FALSE(DeleteObject(bm));
  // GetObjectType is the probe for a live handle: it still names the type after the refused
  // deletion, and gives 0 once the bitmap is really gone.
  EXPECT_EQ(GetObjectType(bm), DWORD(OBJ_BITMAP));

  SelectObject(a, old);
  EXPECT_NE(SelectObject(b, bm), nullptr);  // free again: another DC may take it
  DeleteDC(b);                               // deleting the DC lets it go too
  EXPECT_TRUE(DeleteObject(bm));
  EXPECT_EQ(GetObjectType(bm), 0u);
  DeleteDC(a);
}

TEST(DeviceContext, StockObjectsSurviveDeletion) {
  for (int id : {WHITE_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_GUI_FONT}) {
    HGDIOBJ stock = GetStockObject(id);
    ASSERT_NE(stock, nullptr) << id;
    // Deleting a stock object reports success but does nothing, so only the type check after it
    // tells that the object is still there.
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_NE(GetObjectType(stock), 0u) << id;
  }
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_BRUSH)), DWORD(OBJ_BRUSH));
  EXPECT_EQ(GetObjectType(GetStockObject(NULL_PEN)), DWORD(OBJ_PEN));
}

TEST(DeviceContext, SelectedBrushDeletedLaterStillPaintsUntilReplaced) {
  Canvas c(2, 1);
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(c.dc, red);
  // Unlike a selected bitmap, a selected brush accepts deletion at once. It keeps painting until
  // another brush takes its place, and only then does its handle die.
  EXPECT_TRUE(DeleteObject(red));
  PatBlt(c.dc, 0, 0, 1, 1, PATCOPY);
  EXPECT_EQ(c.At(0, 0), kRed);
  SelectObject(c.dc, old);
  EXPECT_EQ(GetObjectType(red), 0u);
}

TEST(DeviceContext, RestoreDcBringsBackAttributesAndObjects) {
  Canvas c(1, 1);
  SetTextColor(c.dc, kRed);
  HGDIOBJ pen = GetCurrentObject(c.dc, OBJ_PEN);
  int level = SaveDC(c.dc);
  // SaveDC returns the depth of the save stack, counted from 1. That number can be given to
  // RestoreDC as an absolute level.
  EXPECT_EQ(level, 1);
  SetTextColor(c.dc, kBlue);
  SetViewportOrgEx(c.dc, 5, 5, nullptr);
  SelectObject(c.dc, GetStockObject(NULL_PEN));
  SaveDC(c.dc);
  // A negative level is relative. This drops only the second save, which was made when the text
  // was already blue, so blue stays.
  EXPECT_TRUE(RestoreDC(c.dc, -1));  // the latest save
  EXPECT_EQ(GetTextColor(c.dc), kBlue);
  // Level 1 was saved before the changes to color, origin and pen, so all three go back. Restoring
  // it also takes it off the stack, which is why the same call fails at the end.
  EXPECT_TRUE(RestoreDC(c.dc, 1));
  EXPECT_EQ(GetTextColor(c.dc), kRed);
  EXPECT_EQ(GetCurrentObject(c.dc, OBJ_PEN), pen);
  POINT org{};
  GetViewportOrgEx(c.dc, &org);
  EXPECT_EQ(org.x, 0);
  EXPECT_FALSE(RestoreDC(c.dc, 1));
}

TEST(DeviceContext, ScreenAndPrinterCapabilities) {
  HDC mem = CreateCompatibleDC(nullptr);
  Surface page(2400, 3300);
  // The page has 2400 printable pixels across on paper 2550 wide, which leaves 75 on either side.
  // HORZSIZE is in millimetres: 2400 / 300 * 25.4 = 203.2, expected as 203.
  HDC printer = CreateRasterDC(&page, 300, 300, 2550, 3300, 75, 0);
  // A memory DC takes its resolution from the DC it is made for: 300 dpi here, against 96 for the
  // one made from null.
  HDC printerMem = CreateCompatibleDC(printer);
  struct Case { HDC dc; int index, expected; } cases[] = {
      {mem, HORZRES, 800},      {mem, VERTRES, 600},         {mem, BITSPIXEL, 32},
      {mem, PLANES, 1},         {mem, LOGPIXELSX, 96},       {mem, LOGPIXELSY, 96},
      {mem, TECHNOLOGY, DT_RASDISPLAY},                      {mem, PHYSICALWIDTH, 0},
      {printer, HORZRES, 2400}, {printer, VERTRES, 3300},    {printer, LOGPIXELSX, 300},
      {printer, HORZSIZE, 203}, {printer, PHYSICALWIDTH, 2550}, {printer, PHYSICALOFFSETX, 75},
      {printer, TECHNOLOGY, DT_RASPRINTER},                  {printerMem, LOGPIXELSY, 300},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDeviceCaps(c.dc, c.index), c.expected) << c.index;
  EXPECT_TRUE(GetDeviceCaps(mem, RASTERCAPS) & RC_STRETCHDIB);
  DeleteDC(printerMem);
  DeleteDC(printer);
  DeleteDC(mem);
}

// Rows held in pieces, as strictly as the store allows: one row at a time in
// a buffer of its own, written back when another is asked for, so that
// drawing that kept an earlier row's pointer would be lost.
class OneRowAtATime final : public RowStore {
 public:
  OneRowAtATime(int w, int h, uint32_t fill) : whole(w, h, fill), row_(size_t(w)) {}
  int Width() const override { return whole.width; }
  int Height() const override { return whole.height; }
  // Each call reuses the one buffer, so a pointer from an earlier call now shows row y. Asking for
  // the held row again loses nothing, because the flush puts it back before it is copied out.
  uint32_t* Row(int y) override {
    // Must run before current_ changes, since Flush writes the buffer to the row that current_
    // names.
    Flush();
    current_ = y;
    std::copy(whole.Row(y), whole.Row(y) + whole.width, row_.begin());
    std::fill(whole.Row(y), whole.Row(y) + whole.width, 0xDEAD00u);  // only the buffer holds it now
    return row_.data();
  }
  // Also needed once drawing is over, as the last row asked for lives only in the buffer.
  // Resetting current_ makes a second call do nothing.
  void Flush() {
    if (current_ >= 0) std::copy(row_.begin(), row_.end(), whole.Row(current_));
    current_ = -1;
  }
  Surface whole;

 private:
  std::vector<uint32_t> row_;
  // -1 means that the buffer holds no row.
  int current_ = -1;
};

TEST(DeviceContext, ARasterDcOverRowsInPiecesDrawsAsOneOverAWholeSurface) {
  constexpr int w = 64, h = 48;
  // A 2 x 2 DIB, and a memory bitmap, as sources.
  struct {
    BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // The height is positive, so the first two values, red and green, are the bottom row.
    uint32_t bits[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808080};
  } dib;
  Canvas source(6, 5, RGB(0, 128, 255));
  RECT spot{1, 1, 4, 3};
  HBRUSH spotBrush = CreateSolidBrush(RGB(255, 255, 0));
  FillRect(source.dc, &spot, spotBrush);
  DeleteObject(spotBrush);
  // No fixed picture is expected, only that both DCs end up alike. The order matters because the
  // later transfers read what the earlier steps drew.
  const std::function<void(HDC)> draw = [&](HDC dc) {
    PatBlt(dc, 2, 2, 30, 20, BLACKNESS);
    RECT r{10, 5, 50, 40};
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    FillRect(dc, &r, green);
    DeleteObject(green);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, RGB(200, 0, 200));
    Ellipse(dc, 20, 10, 60, 44);
    MoveToEx(dc, 0, 47, nullptr);
    LineTo(dc, 63, 0);
    SelectObject(dc, oldPen);
    const POINT triangle[3] = {{5, 40}, {30, 25}, {40, 47}};
    Polygon(dc, triangle, 3);
    SetTextColor(dc, RGB(0, 0, 160));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 4, 4, "Hb", 2);
    StretchDIBits(dc, 40, 2, 20, 12, 0, 0, 2, 2, dib.bits, reinterpret_cast<const BITMAPINFO*>(&dib),
                  DIB_RGB_COLORS, SRCCOPY);
    StretchBlt(dc, 44, 30, 18, 15, source.dc, 0, 0, 6, 5, SRCCOPY);
    // SRCINVERT combines the source with the pixels already there, so destination rows have to be
    // read as well as written.
    BitBlt(dc, 8, 30, 6, 5, source.dc, 0, 0, SRCINVERT);
    // Onto itself, overlapping: the source is read as it was before.
    BitBlt(dc, 6, 8, 40, 30, dc, 2, 2, SRCCOPY);
    // Climbs from (0, 46) to (57, 27), one row per pixel, so every call makes the store change
    // rows.
    for (int i = 0; i < 20; ++i) SetPixel(dc, i * 3, 46 - i, RGB(i * 12, 0, 255 - i * 12));
  };
  Surface whole(w, h, 0xFFFFFF);
  OneRowAtATime pieces(w, h, 0xFFFFFF);
  HDC a = CreateRasterDC(&whole, 300, 300), b = CreateRasterDC(&pieces, 300, 300);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetDeviceCaps(b, HORZRES), w);
  EXPECT_EQ(GetDeviceCaps(b, VERTRES), h);
  draw(a);
  draw(b);
  // Read back by pixel and as a block transfer's source.
  Canvas copyA(w, h), copyB(w, h);
  BitBlt(copyA.dc, 0, 0, w, h, a, 0, 0, SRCCOPY);
  BitBlt(copyB.dc, 0, 0, w, h, b, 0, 0, SRCCOPY);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF want = GetPixel(a, x, y);
      // The count goes up for every mismatch, as it is reached only when the pixels differ, but
      // just the first five are printed.
      if ((GetPixel(b, x, y) != want || copyB.At(x, y) != copyA.At(x, y)) && ++wrong <= 5)
        ADD_FAILURE() << x << "," << y << ": " << std::hex << GetPixel(b, x, y) << " / " << copyB.At(x, y)
                      << " instead of " << want;
    }
  EXPECT_EQ(wrong, 0);
  DeleteDC(a);
  DeleteDC(b);
  // The row read last is still in the buffer, and whole holds only the filler color there until it
  // is written back.
  pieces.Flush();
  EXPECT_EQ(pieces.whole.pixels, whole.pixels);
}

TEST(DeviceContext, WindowSurfaceDcDrawsOnlyInsideItsClip) {
  Surface surface(8, 6, 0);
  // The window's client starts at (2, 1); two visible pieces of it.
  HDC dc = CreateSurfaceDC(reinterpret_cast<HWND>(1), &surface, {2, 1}, {{2, 1, 5, 3}, {6, 4, 8, 6}});
  EXPECT_EQ(SurfaceDCWindow(dc), reinterpret_cast<HWND>(1));
  // The fill is far larger than the surface, so the clip alone shapes the result. The pieces are
  // half-open in surface coordinates: {2, 1, 5, 3} gives x 2 to 4 on rows 1 and 2.
  PatBlt(dc, -10, -10, 100, 100, WHITENESS);
  const char* expected[] = {
      "........",
      "..###...",
      "..###...",
      "........",
      "......##",
      "......##",
  };
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(surface.At(x, y) != 0, expected[y][x] == '#') << x << "," << y;

  RECT box{};
  // The pieces together span (2, 1) to (8, 6) on the surface; taking off the client origin (2, 1)
  // gives (0, 0) to (6, 5).
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.bottom, 5);  // client coordinates
  // This rectangle is (2, 1) to (4, 3) on the surface, wholly within the first piece, so a single
  // rectangle is left.
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 2, 2), SIMPLEREGION);
  GetClipBox(dc, &box);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.right, 2);
  EXPECT_EQ(box.bottom, 2);
  DeleteSurfaceDC(dc);
  EXPECT_EQ(GetObjectType(dc), 0u);
}

TEST(DeviceContext, ClipRegionAndViewportOrigin) {
  Canvas c(6, 4);
  HRGN rgn = CreateRectRgn(1, 1, 4, 3);
  // A clip region is in device units, so the change of viewport origin below does not move it.
  SelectClipRgn(c.dc, rgn);
  DeleteObject(rgn);  // the DC keeps its own copy
  SetViewportOrgEx(c.dc, 2, 0, nullptr);
  // Logical (0, 0) is device (2, 0): the fill covers device x 2..5, clipped to 1..3.
  PatBlt(c.dc, 0, 0, 6, 4, WHITENESS);
  EXPECT_EQ(GetPixel(c.dc, -2, 1), CLR_INVALID);  // device (0, 1): clipped away
  EXPECT_EQ(GetPixel(c.dc, 0, 1), kWhite);
  // Null removes the clip. It has to go before Picture, which reads with GetPixel and would get
  // CLR_INVALID for the pixels outside.
  EXPECT_EQ(SelectClipRgn(c.dc, nullptr), SIMPLEREGION);
  EXPECT_EQ(GetPixel(c.dc, 4, 0), CLR_INVALID);  // device (6, 0): outside the bitmap
  // Picture reads logical coordinates from (0, 0), so the origin must be back at the bitmap's
  // corner.
  SetViewportOrgEx(c.dc, 0, 0, nullptr);
  EXPECT_EQ(c.Picture({{kWhite, '#'}, {kBlack, '.'}}),
            (std::vector<std::string>{"......", "..##..", "..##..", "......"}));
}

// Every way of painting an area stops at each edge of a clip made of several
// pieces, the bottom one included, and reaches the last row inside it.
TEST(DeviceContext, EveryFillStopsAtTheEdgesOfTheClip) {
  constexpr int kW = 40, kH = 40;
  // The pieces end at different heights, so a fill that went by their bounding box would show
  // below row 9 at x 2 to 19.
  const std::vector<RECT> clip{{2, 2, 20, 10}, {24, 2, 36, 16}};
  const RECT all{0, 0, kW, kH};
  struct Case {
    const char* what;
    std::function<void(HDC)> draw;
  } cases[] = {
      {"PatBlt", [](HDC dc) { PatBlt(dc, 0, 0, kW, kH, WHITENESS); }},
      {"FillRect", [&](HDC dc) { FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))); }},
      {"FrameRect", [](HDC dc) {  // its sides cross the bottom of each piece
         RECT frame{3, 3, 30, 39};
         FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
       }},
      {"opaque TextOut", [](HDC dc) { TextOutA(dc, 0, 0, "MMMMMMMM", 8); }},
      {"ETO_OPAQUE", [&](HDC dc) { ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &all, "", 0, nullptr); }},
      {"opaque DrawText", [&](HDC dc) {
         RECT r = all;
         DrawTextA(dc, "MMMMMMMM", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
       }},
  };
  for (const Case& c : cases) {
    Surface surface(kW, kH, 0);
    HDC dc = CreateSurfaceDC(reinterpret_cast<HWND>(1), &surface, {0, 0}, clip);
    // The letters are tall enough for one line at the top to run past both bottoms, 10 and 16.
    HFONT font = CreateFontA(-30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Liberation Sans");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, kWhite);
    // Text and background are both white on a surface of zeros, so anything painted, glyph or
    // background, reads as nonzero.
    SetTextColor(dc, kWhite);
    c.draw(dc);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteSurfaceDC(dc);
    int outside = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        bool inside = false;
        for (const RECT& r : clip) inside |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        outside += !inside && surface.At(x, y) != 0;
      }
    EXPECT_EQ(outside, 0) << c.what << " painted outside the clip";
    for (const RECT& r : clip) {
      bool reached = false;
      // One pixel is enough, because FrameRect crosses these rows only with a side one pixel wide:
      // x 3 in the first piece, x 29 in the second.
      for (int x = r.left; x < r.right; ++x) reached |= surface.At(x, r.bottom - 1) != 0;
      EXPECT_TRUE(reached) << c.what << " left out the last row of the piece ending at " << r.bottom;
    }
  }
}

}  // namespace
}  // namespace hb::gdi::testing
