// A test's program for the window manager: the headless backend, a recording
// window class, and helpers to make windows and pump. The test thread is the
// program's main thread; injected input is taken when the test pumps.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "hb_headless.h"
#include "windows.h"

namespace user_test {

// A message a window procedure received (sent or dispatched).
struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Seen>& Log() {
  static std::vector<Seen> log;
  return log;
}

// Lets a test answer a message itself: return true with *result set.
using Hook = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>;
inline Hook& TestHook() {
  static Hook hook;
  return hook;
}

// A window whose GWLP_USERDATA holds a color paints its update region with
// it; the others leave painting to DefWindowProcA.
inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Log().push_back({hwnd, msg, wParam, lParam});
  LRESULT result = 0;
  if (TestHook() && TestHook()(hwnd, msg, wParam, lParam, &result)) return result;
  if (msg == WM_PAINT && GetWindowLongPtrA(hwnd, GWLP_USERDATA)) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(COLORREF(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, brush);  // all of it: the context clips
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<hb::backend::HeadlessBackend>();
    ui = backend.get();
    hb::backend::Install(std::move(backend));
    ui->Open(800, 600, "test");
    for (auto [name, style] : {std::pair{"Rec", 0u}, std::pair{"RecDbl", UINT(CS_DBLCLKS)}}) {
      WNDCLASSA wc{};
      wc.style = style;
      wc.lpfnWndProc = RecordingProc;
      wc.cbWndExtra = 16;
      wc.lpszClassName = name;
      ASSERT_NE(RegisterClassA(&wc), 0);
    }
  }
  void TearDown() override { TestHook() = nullptr; }

  static HWND Top(RECT r, DWORD style = WS_POPUP | WS_VISIBLE, HWND owner = nullptr, const char* cls = "Rec") {
    HWND h = CreateWindowExA(0, cls, "top", style, r.left, r.top, r.right - r.left, r.bottom - r.top, owner,
                             nullptr, nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    return h;
  }
  static HWND Child(HWND parent, int id, RECT r, DWORD style = WS_CHILD | WS_VISIBLE, const char* cls = "Rec") {
    HWND h = CreateWindowExA(0, cls, "child", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                             reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
    EXPECT_NE(h, nullptr);
    return h;
  }
  static void Paint(HWND h, COLORREF color) { SetWindowLongPtrA(h, GWLP_USERDATA, LONG_PTR(color)); }

  // Handles everything waiting, the injected input included.
  static void Pump() {
    MSG msg;
    for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  // Pumps and forgets what the windows received so far.
  static void Settle() {
    Pump();
    Log().clear();
  }

  // The messages of these kinds that reached a window procedure, in order.
  static std::vector<std::pair<HWND, UINT>> Received(std::initializer_list<UINT> kinds) {
    std::vector<std::pair<HWND, UINT>> out;
    for (const Seen& s : Log())
      for (UINT k : kinds)
        if (s.msg == k) out.emplace_back(s.hwnd, s.msg);
    return out;
  }

  // XRGB of the presented screen.
  uint32_t ScreenAt(int x, int y) const {
    hb::backend::Surface s = ui->Screen();
    return s.Contains(x, y) ? s.At(x, y) : 0xDEADBEEF;
  }
  static uint32_t Xrgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

  hb::backend::HeadlessBackend* ui = nullptr;
};

}  // namespace user_test
