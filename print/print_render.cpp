// The three ways of putting the turned, framed page on the printer.
#include <cstring>

#include "page/buffers.h"
#include "page/page_image.h"
#include "page/palette.h"
#include "print/print.h"

namespace {

constexpr int32_t W = PAGE_WIDTH;
constexpr int32_t H = PAGE_HEIGHT;
constexpr BYTE PRINT_WHITE = 56;  // pure white in the palette, unlike the screen's grey

// The screen-compatible canvases each hold one framed half of the turned page,
// with room to spare on the right and at the bottom for whole blocks.
constexpr int CANVAS_WIDTH = H + 40;          // 500
constexpr int CANVAS_HEIGHT = (W + 140) / 2;  // 400
constexpr int FRAMED_HALF = (W + 6) / 2;      // 333: one half with its frame
// Blocks: 25 x 20 of 20 pixels cover a whole canvas.
constexpr int BLOCK = 20;
constexpr int BLOCK_COLUMNS = 25;
constexpr int BLOCK_ROWS = 20;
static_assert(BLOCK * BLOCK_COLUMNS == CANVAS_WIDTH && BLOCK * BLOCK_ROWS == CANVAS_HEIGHT);
static_assert(DWORD(H + 8) * DWORD(W + 8) == PRINT_BUFFER_BYTES);

bool HavePage() { return bPageLoaded && lpDib && lpDibClear && lpDibPrint; }

// The page's header and colors describing a bitmap of another shape.
PAGEBITMAPINFO PageInfoShaped(int32_t width, int32_t height) {
  PAGEBITMAPINFO info = bmiPage;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biSizeImage = 0;
  return info;
}

const BITMAPINFO* AsInfo(const PAGEBITMAPINFO& info) { return reinterpret_cast<const BITMAPINFO*>(&info); }

// Methods 0 and 1 share the height: three quarters of the printable height.
int32_t ThreeQuarters(int32_t yPage) { return (yPage >> 2) * 3; }

}  // namespace

PRINTPLACEMENT PlaceDefault(int32_t xPage, int32_t yPage) {
  const int32_t d = ThreeQuarters(yPage);
  // Widened for the product only: the result is no larger than d.
  const int32_t w = int32_t(int64_t(H + 8) * d / (W + 8));
  return {(xPage - w) / 2, (yPage - d) >> 1, w, d, 0};
}

PRINTPLACEMENT PlaceHalves(int32_t xPage, int32_t yPage) {
  const int32_t d = ThreeQuarters(yPage);
  const int32_t w = int32_t(int64_t(H + 6) * d / (W + 6));
  return {(xPage - w) / 2, (yPage - d) >> 1, w, d, 0};
}

PRINTPLACEMENT PlaceBlocks(int32_t xPage, int32_t yPage) {
  int32_t s = int32_t(int64_t(yPage) * 9 / 10) / (W + 6);
  if (s < 3) s = 3;
  if (s > 20) s = 20;
  const int32_t ty = s * (W + 6), tx = s * (H + 6);
  return {(xPage - tx) >> 1, (yPage - ty) >> 1, tx, ty, s};
}

void TurnPage() {
  for (int32_t j = 0; j < H; ++j) {
    const BYTE* row = lpDib + size_t(j) * W;
    for (int32_t i = 0; i < W; ++i) {
      const BYTE v = row[i];
      lpDibClear[size_t(i) * H + size_t(H - 1 - j)] = v == PAL_UNCOLORED ? PRINT_WHITE : v;
    }
  }
}

void CopyTurnedWithMargin() {
  constexpr size_t stride = H + 8;
  for (int32_t b = 0; b < W; ++b)
    std::memcpy(lpDibPrint + size_t(b + 4) * stride + 4, lpDibClear + size_t(b) * H, H);
}

int RenderDefault(HDC hdc, int32_t xPage, int32_t yPage) {
  if (!HavePage()) return 0;
  const PRINTPLACEMENT at = PlaceDefault(xPage, yPage);
  TurnPage();
  CopyTurnedWithMargin();
  const PAGEBITMAPINFO info = PageInfoShaped(H + 8, W + 8);
  StretchDIBits(hdc, at.left, at.top, at.width, at.height, 0, 0, H + 8, W + 8, lpDibPrint, AsInfo(info),
                DIB_RGB_COLORS, SRCCOPY);
  return 1;
}

int RenderAlternate(HDC hdc, int32_t xPage, int32_t yPage) {
  if (!HavePage()) return 0;
  const bool blocks = PrintOption == PRINT_ALTERNATE2;
  const PRINTPLACEMENT at = blocks ? PlaceBlocks(xPage, yPage) : PlaceHalves(xPage, yPage);
  TurnPage();

  HDC hdcScreen = GetDC(nullptr);
  HDC hdcA = CreateCompatibleDC(hdcScreen), hdcB = CreateCompatibleDC(hdcScreen);
  HDC hdcC = CreateCompatibleDC(hdcScreen), hdcD = CreateCompatibleDC(hdcScreen);
  HBITMAP hbmA = CreateCompatibleBitmap(hdcScreen, CANVAS_WIDTH, CANVAS_HEIGHT);
  HBITMAP hbmB = CreateCompatibleBitmap(hdcScreen, CANVAS_WIDTH, CANVAS_HEIGHT);
  HBITMAP hbmC = CreateCompatibleBitmap(hdcScreen, CANVAS_WIDTH, CANVAS_HEIGHT);
  HBITMAP hbmD = CreateCompatibleBitmap(hdcScreen, CANVAS_WIDTH, CANVAS_HEIGHT);
  SelectObject(hdcA, hbmA);
  SelectObject(hdcB, hbmB);
  SelectObject(hdcC, hbmC);
  SelectObject(hdcD, hbmD);

  PatBlt(hdcA, 0, 0, CANVAS_WIDTH, CANVAS_HEIGHT, WHITENESS);
  PatBlt(hdcB, 0, 0, CANVAS_WIDTH, CANVAS_HEIGHT, WHITENESS);

  // The frame: a black area one framed half in size, outline included, that
  // the half of the page then covers but for its 3-pixel border.
  const POINT frame[4] = {{0, 0}, {H + 5, 0}, {H + 5, FRAMED_HALF - 1}, {0, FRAMED_HALF - 1}};
  HGDIOBJ oldPenA = SelectObject(hdcA, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrushA = SelectObject(hdcA, GetStockObject(BLACK_BRUSH));
  HGDIOBJ oldPenB = SelectObject(hdcB, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrushB = SelectObject(hdcB, GetStockObject(BLACK_BRUSH));
  Polygon(hdcA, frame, 4);
  Polygon(hdcB, frame, 4);

  // The turned page: H wide, W high, bottom row first.
  const PAGEBITMAPINFO turned = PageInfoShaped(H, W);
  SetDIBitsToDevice(hdcA, 3, 3, H, W / 2, 0, W / 2, 0, W, lpDibClear, AsInfo(turned), DIB_RGB_COLORS);
  SetDIBitsToDevice(hdcB, 3, 0, H, W / 2, 0, 0, 0, W / 2, lpDibClear, AsInfo(turned), DIB_RGB_COLORS);

  if (blocks) {
    const int32_t s = at.scale, side = BLOCK * s;
    // The lower half goes after the upper one, so that its blocks cover the
    // white ones of the upper canvas below its framed half.
    const struct {
      HDC canvas, scratch;
      int32_t top;
    } halves[2] = {{hdcA, hdcC, at.top}, {hdcB, hdcD, at.top + FRAMED_HALF * s}};
    for (const auto& half : halves)
      for (int k = 0; k < BLOCK_ROWS; ++k)
        for (int l = 0; l < BLOCK_COLUMNS; ++l) {
          StretchBlt(half.scratch, 0, 0, side, side, half.canvas, BLOCK * l, BLOCK * k, BLOCK, BLOCK, SRCCOPY);
          BitBlt(hdc, at.left + side * l, half.top + side * k, side, side, half.scratch, 0, 0, SRCCOPY);
        }
  } else {
    const int32_t halfHeight = at.height / 2;
    StretchBlt(hdc, at.left, at.top, at.width, halfHeight, hdcA, 0, 0, H + 6, FRAMED_HALF, SRCCOPY);
    StretchBlt(hdc, at.left, at.top + halfHeight, at.width, halfHeight, hdcB, 0, 0, H + 6, FRAMED_HALF,
               SRCCOPY);
  }

  SelectObject(hdcA, oldPenA);
  SelectObject(hdcA, oldBrushA);
  SelectObject(hdcB, oldPenB);
  SelectObject(hdcB, oldBrushB);
  ReleaseDC(nullptr, hdcScreen);
  DeleteDC(hdcA);
  DeleteDC(hdcB);
  DeleteDC(hdcC);
  DeleteDC(hdcD);
  DeleteObject(hbmA);
  DeleteObject(hbmB);
  DeleteObject(hbmC);
  DeleteObject(hbmD);
  return 1;
}
