// What one page-screen paint costs: composing frame, page and title in an
// off-screen canvas and copying it to the window, and the presentation of the
// finished screen by the window manager.
#include <benchmark/benchmark.h>

#include <windows.h>

#include "app/offscreen.h"
#include "app/state.h"
#include "backend/headless.h"
#include "hb_platform.h"
#include "page/buffers.h"
#include "page/page_image.h"
#include "page/page_list.h"
#include "page/palette.h"
#include "ui/border.h"

hb::kernel::ResourceTable HueberryResources();
#include "kernel/resources.h"

namespace {

HWND MakeWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "BENCH";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, "BENCH", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                              nullptr, nullptr);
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

}  // namespace

int main(int argc, char** argv) {
  hb::backend::Install(std::make_unique<hb::backend::HeadlessBackend>());
  hb::backend::Current()->Open(800, 600, "bench");
  hb::kernel::InstallResources(HueberryResources());
  AllocPageBuffers();
  InitPalette();
  LoadPage((std::string(HB_BINARY_DIR) + "/data/bones.col").c_str());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
