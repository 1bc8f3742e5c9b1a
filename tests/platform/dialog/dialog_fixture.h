// A test's dialogs: the controls' program (headless backend, a full-screen
// owner) with a scripted dialog procedure that records what reaches it and
// runs the test's steps from inside the dialog's own loop, once the dialog is
// on the screen.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/controls_fixture.h"
#include "template_writer.h"

namespace dialog_test {

struct Script {
  // Run once the dialog is visible, from a timer of its own loop.
  std::function<void(HWND)> onShown;
  // Asked on every later tick; true ends the watching.
  std::function<bool(HWND)> onTick;
  // Asked first of every message; a non-zero answer is the procedure's.
  std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> first;
  BOOL initAnswer = TRUE;
  // What WM_INITDIALOG saw.
  HWND initFocusCandidate = nullptr;
  LPARAM initParam = 0;
  bool visibleAtInit = true, ownerEnabledAtInit = true;
  std::vector<WPARAM> commands;  // whole wParam: id and notification
  std::vector<UINT> drawn;       // ids of WM_DRAWITEM
  bool shown = false;
};

inline Script*& Current() {
  static Script* script = nullptr;
  return script;
}

constexpr UINT_PTR kScriptTimer = 31;

// Each dialog keeps the script it was made with, so that an outer dialog's
// timer still reaches its own while an inner one runs.
inline INT_PTR CALLBACK ScriptedProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* own = reinterpret_cast<Script*>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!own) {
    own = Current();
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(own));
  }
  Script& s = *own;
  if (s.first)
    if (INT_PTR r = s.first(dialog, msg, wParam, lParam)) return r;
  switch (msg) {
    case WM_INITDIALOG:
      s.initFocusCandidate = reinterpret_cast<HWND>(wParam);
      s.initParam = lParam;
      s.visibleAtInit = IsWindowVisible(dialog);
      s.ownerEnabledAtInit = IsWindowEnabled(GetWindow(dialog, GW_OWNER));
      SetTimer(dialog, kScriptTimer, USER_TIMER_MINIMUM, nullptr);
      return s.initAnswer;
    case WM_TIMER:
      if (wParam != kScriptTimer || !IsWindowVisible(dialog)) return TRUE;
      if (!s.shown) {
        s.shown = true;
        if (s.onShown) s.onShown(dialog);
      } else if (!s.onTick || s.onTick(dialog)) {
        KillTimer(dialog, kScriptTimer);
      }
      return TRUE;
    case WM_DRAWITEM: {
      s.drawn.push_back(UINT(wParam));
      auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      SetDCBrushColor(item->hDC, item->itemState & ODS_SELECTED ? controls_test::kDrawnDown : RGB(200, 120, 40));
      FillRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
      return TRUE;
    }
    case WM_COMMAND:
      s.commands.push_back(wParam);
      if (wParam == IDOK || wParam == IDCANCEL) EndDialog(dialog, INT_PTR(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

class DialogTest : public controls_test::ControlsTest {
 protected:
  // Runs a modal dialog of `tmpl` over the parent with `script`.
  INT_PTR Run(TemplateWriter& tmpl, Script& script, HWND owner = nullptr, LPARAM param = 0) {
    Script* outer = Current();
    Current() = &script;
    INT_PTR result = DialogBoxIndirectParamA(GetModuleHandleA(nullptr), tmpl.InGlobalMemory(),
                                             owner ? owner : parent, ScriptedProc, param);
    Current() = outer;
    return result;
  }

  // A dialog's control's place inside the dialog.
  static RECT PlaceOf(HWND dialog, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  // The screen as last presented, kept as an artifact for a person to look at.
  hb::backend::Surface Artifact(const std::string& name) const {
    std::filesystem::path dir = std::filesystem::path(HB_BINARY_DIR) / "tests" / "artifacts" / "dialog";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return SaveScreen((dir / name).string());
  }
};

inline std::string TextOf(HWND hwnd) {
  char text[256] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

}  // namespace dialog_test
