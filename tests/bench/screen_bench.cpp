// What one page-screen paint costs: composing frame, page and title in an
// off-screen canvas and copying it to the window, and the presentation of the
// finished screen by the window manager; and what a small drawing outside a
// paint costs and hands the display to upload.
#include <benchmark/benchmark.h>

#include <windows.h>

#include "base/offscreen.h"
#include "base/state.h"
#include "hb_headless.h"
#include "hb_platform.h"
#include "page/buffers.h"
#include "page/page_image.h"
#include "page/page_list.h"
#include "page/palette.h"
#include "ui/border.h"
#include "ui/page_title.h"

hb::kernel::ResourceTable HueberryResources();
#include "hb_testing.h"

namespace {

// Counts the pixels each present says changed, as a display would upload them.
class CountingBackend : public hb::backend::HeadlessBackend {
 public:
  void Present(const hb::backend::Surface& screen, const std::vector<hb::backend::ScreenArea>& changed) override {
    HeadlessBackend::Present(screen, changed);
    if (changed.empty()) pixels += int64_t(screen.width) * screen.height;
    for (const auto& a : changed) pixels += int64_t(a.right - a.left) * (a.bottom - a.top);
  }
  int64_t pixels = 0;
};
CountingBackend* counting = nullptr;

HWND MakeWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "BENCH";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "BENCH", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                              nullptr, nullptr);
  UpdateWindow(hwnd);  // painted once: what is drawn later goes straight to the screen
  return hwnd;
}

void ComposePageScreen(benchmark::State& state) {
  HWND hwnd = MakeWindow();
  hb::kernel::SetProgramInstance(reinterpret_cast<HINSTANCE>(uintptr_t(0x400000)));
  hInst = GetModuleHandleA(nullptr);
  hbmTopBottomBorder = LoadBitmapA(hInst, "TopBottomBorder");
  hbmLeftRightBorder = LoadBitmapA(hInst, "LeftRightBorder");
  hbmTitles = LoadBitmapA(hInst, "Titles");
  for (auto _ : state) {
    HDC hdc = GetDC(hwnd);
    OFFSCREEN canvas(hdc, 800, 600);
    DrawBorder(canvas.hMemDC);
    DrawPage(canvas.hMemDC);
    DrawPageTitle(canvas.hMemDC);
    canvas.BltTo(hdc, 0, 0);
    ReleaseDC(hwnd, hdc);  // presents the screen
  }
}
BENCHMARK(ComposePageScreen)->Unit(benchmark::kMillisecond);

// A button's flash: a few pixels drawn through GetDC, shown on release.
void SmallDrawingOutsideAPaint(benchmark::State& state) {
  HWND hwnd = MakeWindow();
  const int64_t before = counting->pixels;
  int64_t n = 0;
  for (auto _ : state) {
    HDC hdc = GetDC(hwnd);
    RECT r{100, 100, 110, 110};
    FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(n++ & 1 ? BLACK_BRUSH : WHITE_BRUSH)));
    ReleaseDC(hwnd, hdc);
  }
  state.counters["px_presented"] = double(counting->pixels - before) / double(n);
  DestroyWindow(hwnd);
}
BENCHMARK(SmallDrawingOutsideAPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  auto backend = std::make_unique<CountingBackend>();
  counting = backend.get();
  hb::backend::Install(std::move(backend));
  hb::backend::Current()->Open(800, 600, "bench");
  hb::kernel::InstallResources(HueberryResources());
  AllocPageBuffers();
  InitPalette();
  LoadPage((std::string(HB_BINARY_DIR) + "/data/bones.col").c_str());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
