// What static controls and radio buttons look like over a dialog's own
// picture, read from the screen's pixels.
#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace {

using dialog_test::DialogTest;
using dialog_test::Script;
using dialog_test::TemplateWriter;

constexpr COLORREF kPicture = RGB(0, 0, 200);
constexpr COLORREF kInk = RGB(255, 255, 0);

struct Rgb {
  int r, g, b;
};

class Rendering : public DialogTest {
 protected:
  // A dialog at (100, 100) that paints its background blue; when `answer`,
  // it answers WM_CTLCOLORSTATIC as a picture dialog does: transparent,
  // yellow ink, the null brush.
  HWND Make(bool answer) {
    tmpl_.Header(WS_POPUP | WS_VISIBLE, 4, 50, 50, 60, 40);
    tmpl_.Item(WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, 60, 10, 1, "STATIC", "Hi there");
    tmpl_.Item(WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, 0, 12, 20, 10, 112, "BUTTON", "");
    tmpl_.Item(WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 30, 60, 8, 2, "STATIC", "Left");
    tmpl_.ItemHead(WS_CHILD | WS_VISIBLE | SS_ICON, 40, 12, 16, 16, 3).Ordinal(0x0082).Ordinal(32512).Word(0);
    script_.first = [answer](HWND d, UINT msg, WPARAM wParam, LPARAM) -> INT_PTR {
      auto hdc = reinterpret_cast<HDC>(wParam);
      if (msg == WM_ERASEBKGND) {
        SetDCBrushColor(hdc, kPicture);
        RECT r;
        GetClientRect(d, &r);
        FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        return TRUE;
      }
      if (msg == WM_CTLCOLORSTATIC && answer) {
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, kInk);
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
      }
      return FALSE;
    };
    dialog_test::Current() = &script_;
    HWND d = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), tmpl_.InGlobalMemory(), parent,
                                        dialog_test::ScriptedProc, 0);
    Pump();
    return d;
  }

  Rgb At(const hb::backend::Surface& s, int x, int y) const {
    uint32_t p = s.pixels[size_t(y) * size_t(s.width) + size_t(x)];
    return {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
  }
  static bool IsInk(Rgb p) { return p.r > 128 && p.g > 128 && p.b < 100; }
  // Yellow over blue and nothing else: antialiased edges are blends of the two.
  static bool IsInkOverPicture(Rgb p) {
    return std::abs(p.r - p.g) <= 3 && std::abs(p.b - (200 - p.r * 200 / 255)) <= 12;
  }
  // The ink's horizontal centre in a rectangle, and how much ink there is.
  std::pair<double, int> Ink(const hb::backend::Surface& s, RECT r) const {
    double sum = 0;
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (IsInk(At(s, x, y))) sum += x, ++n;
    return {n ? sum / n : 0, n};
  }
  std::vector<uint32_t> Region(const hb::backend::Surface& s, RECT r) const {
    std::vector<uint32_t> out;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) out.push_back(s.pixels[size_t(y) * size_t(s.width) + size_t(x)]);
    return out;
  }

  TemplateWriter tmpl_;
  Script script_;
};

TEST_F(Rendering, StaticTextIsDrawnInTheAnsweredInkOverThePicture) {
  HWND d = Make(true);
  ASSERT_NE(d, nullptr);
  hb::backend::Surface s = Artifact("static_and_radio");
  ASSERT_EQ(s.width, 800);
  const RECT centred{100, 100, 220, 120}, left{100, 160, 220, 176};
  auto [centre, inked] = Ink(s, centred);
  EXPECT_GT(inked, 20);
  EXPECT_NEAR(centre, 160, 6);
  auto [leftCentre, leftInked] = Ink(s, left);
  EXPECT_GT(leftInked, 10);
  EXPECT_LT(leftCentre, 130);
  for (const RECT& r : {centred, left})
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) ASSERT_TRUE(IsInkOverPicture(At(s, x, y))) << x << "," << y;
  // The icon is drawn at the icon size over the picture.
  int drawn = 0;
  for (int y = 124; y < 156; ++y)
    for (int x = 180; x < 212; ++x) {
      Rgb p = At(s, x, y);
      drawn += !(p.r == 0 && p.g == 0 && p.b == 200);
    }
  EXPECT_GT(drawn, 100);
  DestroyWindow(d);
}

TEST_F(Rendering, TheDialogsBackgroundIsTheBrushItAnswers) {
  HBRUSH red = CreateSolidBrush(RGB(220, 0, 0));
  struct Case {
    const char* what;
    HBRUSH brush;  // null: no answer
    COLORREF want;
  } cases[] = {{"a brush", red, RGB(220, 0, 0)}, {"no answer", nullptr, GetSysColor(COLOR_BTNFACE)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TemplateWriter tmpl;
    tmpl.Header(WS_POPUP | WS_VISIBLE, 0, 150, 150, 20, 20);
    Script script;
    script.first = [&c](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR {
      return msg == WM_CTLCOLORDLG ? reinterpret_cast<INT_PTR>(c.brush) : FALSE;
    };
    dialog_test::Current() = &script;
    HWND d = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), tmpl.InGlobalMemory(), parent,
                                        dialog_test::ScriptedProc, 0);
    ASSERT_NE(d, nullptr);
    Pump();
    Rgb p = At(ui->Screen(), 320, 320);
    EXPECT_EQ(RGB(p.r, p.g, p.b), c.want);
    DestroyWindow(d);
  }
  DeleteObject(red);
}

TEST_F(Rendering, WithoutAnAnswerAStaticHasTheSystemBackground) {
  HWND d = Make(false);
  ASSERT_NE(d, nullptr);
  hb::backend::Surface s = Artifact("static_default");
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  Rgb corner = At(s, 101, 101);
  EXPECT_EQ(corner.r, GetRValue(face));
  EXPECT_EQ(corner.g, GetGValue(face));
  EXPECT_EQ(corner.b, GetBValue(face));
  DestroyWindow(d);
}

TEST_F(Rendering, ARadioButtonShowsItsCheckOverThePictureRedrawnBeneath) {
  HWND d = Make(true);
  ASSERT_NE(d, nullptr);
  const RECT radio{100, 124, 140, 144};
  const int cx = 100 + 13 / 2, cy = 124 + (20 - 13) / 2 + 13 / 2;
  hb::backend::Surface before = ui->Screen();
  Rgb centre = At(before, cx, cy);
  EXPECT_GT(centre.r + centre.g + centre.b, 3 * 200);  // an empty white mark
  Rgb beside = At(before, 130, cy);
  EXPECT_EQ(beside.b, 200);  // no face of its own beside the mark
  EXPECT_EQ(beside.r, 0);

  CheckDlgButton(d, 112, BST_CHECKED);
  Pump();
  hb::backend::Surface checked = Artifact("radio_checked");
  centre = At(checked, cx, cy);
  EXPECT_LT(centre.r + centre.g + centre.b, 3 * 60);

  // Checked and cleared a few times: the picture is laid again beneath each
  // time, so the antialiased edges never pile up.
  for (int i = 0; i < 3; ++i) {
    CheckDlgButton(d, 112, BST_UNCHECKED);
    Pump();
    CheckDlgButton(d, 112, BST_CHECKED);
    Pump();
  }
  CheckDlgButton(d, 112, BST_UNCHECKED);
  Pump();
  EXPECT_EQ(Region(ui->Screen(), radio), Region(before, radio));
  DestroyWindow(d);
}

}  // namespace
