// How a push button drawn by the system looks: a raised 3D frame with its
// label centred, sunk while pushed, a dotted focus rectangle, a heavier frame
// for the default button and a greyed label when disabled. Pure drawing: the
// button's behaviour decides the state, this only shows it.
#pragma once

#include <string>

#include "windows.h"

namespace hb::controls {

struct PushButtonLook {
  RECT rect{};
  std::string text;
  HFONT font = nullptr;  // null: the control font
  bool pushed = false;
  bool focused = false;
  bool enabled = true;
  bool isDefault = false;
};

void PaintPushButton(HDC hdc, const PushButtonLook& look);

// A radio button: a round mark at the left, filled while checked and shaded
// while pushed, with the text beside it in the context's text color over
// whatever is beneath (the caller lays the background first); the focus is a
// dotted frame round the text, or round the mark when there is none.
struct RadioButtonLook {
  RECT rect{};
  std::string text;
  HFONT font = nullptr;  // null: the control font
  bool checked = false;
  bool pushed = false;
  bool focused = false;
  bool enabled = true;
};

void PaintRadioButton(HDC hdc, const RadioButtonLook& look);

// The size of the round mark.
inline constexpr int kRadioMarkSize = 13;

// Face colour of system windows, for the message box around its buttons.
constexpr COLORREF kButtonFace = RGB(240, 240, 240);

}  // namespace hb::controls
