// A test's program: the headless backend, a full-screen parent window that
// records the WM_DRAWITEM and WM_COMMAND messages its controls send, and a
// pump for the input the test injects. The test thread is the program's main
// thread.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hb_headless.h"
#include "kernel/resources.h"
#include "support/png_writer.h"
#include "hb_testing.h"
#include "windows.h"

namespace controls_test {

struct Recorded {
  enum Kind { Draw, Command } kind;
  DRAWITEMSTRUCT draw{};  // Draw
  WORD id = 0, code = 0;  // Command
  HWND from = nullptr;
};

inline std::vector<Recorded>& Log() {
  static std::vector<Recorded> log;
  return log;
}

// The looks the parent gives owner-drawn items.
constexpr COLORREF kDrawnUp = RGB(240, 240, 240), kDrawnDown = RGB(20, 20, 20);

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_DRAWITEM: {
      Recorded r{Recorded::Draw};
      r.draw = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      Log().push_back(r);
      SetDCBrushColor(r.draw.hDC, r.draw.itemState & ODS_SELECTED ? kDrawnDown : kDrawnUp);
      FillRect(r.draw.hDC, &r.draw.rcItem, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
      return TRUE;
    }
    case WM_COMMAND: {
      Recorded r{Recorded::Command};
      r.id = LOWORD(wParam);
      r.code = HIWORD(wParam);
      r.from = reinterpret_cast<HWND>(lParam);
      Log().push_back(r);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      SetDCBrushColor(hdc, RGB(90, 160, 90));
      FillRect(hdc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<hb::backend::HeadlessBackend>();
    ui = backend.get();
    hb::backend::Install(std::move(backend));
    hb::kernel::SetProgramInstance(reinterpret_cast<HINSTANCE>(0x400000));
    hb::controls::RegisterSystemClasses();  // as program start-up does
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "RecordingParent";
    RegisterClassA(&wc);
    parent = CreateWindowExA(0, "RecordingParent", "parent", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    Pump();
    Log().clear();
  }

  // Handles everything waiting, the injected input included.
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  static std::vector<Recorded> Commands() {
    std::vector<Recorded> out;
    for (const Recorded& r : Log())
      if (r.kind == Recorded::Command) out.push_back(r);
    return out;
  }
  static std::vector<DRAWITEMSTRUCT> Draws() {
    std::vector<DRAWITEMSTRUCT> out;
    for (const Recorded& r : Log())
      if (r.kind == Recorded::Draw) out.push_back(r.draw);
    return out;
  }

  // The screen as the backend last got it, also left as a PNG in the test's
  // working directory for a person to look at.
  hb::backend::Surface SaveScreen(const std::string& name) const {
    hb::backend::Surface screen = ui->Screen();
    if (screen.width) hb::testing::WritePng(name + ".png", screen.pixels.data(), screen.width, screen.height);
    return screen;
  }

  hb::backend::HeadlessBackend* ui = nullptr;
  HWND parent = nullptr;
};

}  // namespace controls_test
