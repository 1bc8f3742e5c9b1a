// The GDI hot paths: the 660 x 460 8-bit page drawn 1:1 through its palette
// (up to 64 times a second during a fill), and the 800 x 600 canvas copied to
// the window on every paint.
#include <benchmark/benchmark.h>

#include <vector>

#include "windows.h"

namespace {

// Times three GDI copies into 800 x 600 memory bitmaps of 32 bits: the palette page at its own
// size, canvas to canvas, and the page enlarged. Page and Screen are built before each timing
// loop, so their set-up is not measured.
constexpr int kPageW = 660, kPageH = 460;

struct Page {
  // header and colors must stay first and in this order, because info() passes the object itself
  // off as a BITMAPINFO.
  BITMAPINFOHEADER header{};
  RGBQUAD colors[256]{};
  std::vector<BYTE> bits;

  Page() : bits(size_t(kPageW) * kPageH) {
    // DIB rows are padded to four bytes; 660 divides by four, so the 303,600 bytes need no
    // padding.
    header = {sizeof(BITMAPINFOHEADER), kPageW, kPageH, 1, 8, BI_RGB, DWORD(bits.size()), 0, 0, 0, 0};
    for (int i = 0; i < 256; ++i) colors[i] = {BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = BYTE(i * 31 + i / kPageW);
  }
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

struct Screen {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(800, 600, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  ~Screen() {
    // A bitmap cannot be deleted while selected into a device context, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
};

void BM_StretchDIBitsPage8Bit1to1(benchmark::State& state) {
  Page page;
  Screen screen;
  for (auto _ : state) {
    StretchDIBits(screen.dc, 70, 70, kPageW, kPageH, 0, 0, kPageW, kPageH, page.bits.data(), page.info(),
                  DIB_RGB_COLORS, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPageW * kPageH);
}
BENCHMARK(BM_StretchDIBitsPage8Bit1to1);

void BM_BitBltCanvas800x600(benchmark::State& state) {
  Screen canvas, window;
  for (auto _ : state) {
    BitBlt(window.dc, 0, 0, 800, 600, canvas.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_BitBltCanvas800x600);

void BM_StretchDIBitsPageEnlarged(benchmark::State& state) {
  Page page;
  Screen screen;
  for (auto _ : state) {
    StretchDIBits(screen.dc, 0, 0, 800, 600, 0, 0, kPageW, kPageH, page.bits.data(), page.info(),
                  DIB_RGB_COLORS, SRCCOPY);
    benchmark::ClobberMemory();
  }
  // Counts the 480,000 pixels written, not the 303,600 read.
  state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_StretchDIBitsPageEnlarged);

}  // namespace
