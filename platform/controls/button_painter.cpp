/*
 * Paints push buttons and radio buttons with GDI calls from a look struct, keeping nothing between
 * calls. A push button is built from the outside in: the edge rings shrink one working rectangle,
 * and what remains takes the face, then the label, then the focus dots, so the order of steps
 * matters. A radio button has no face; its mark and text go straight over what the context already
 * holds.
 */
#include "controls/button_painter.h"

#include <algorithm>

#include "controls/system_fonts.h"

namespace hb::controls {
namespace {

constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kLight = RGB(227, 227, 227);
constexpr COLORREF kShadow = RGB(160, 160, 160);
constexpr COLORREF kDarkShadow = RGB(105, 105, 105);
constexpr COLORREF kFrame = RGB(0, 0, 0);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGreyText = RGB(160, 160, 160);

// An empty or inverted rectangle draws nothing, which covers buttons too small for their rings.
// The context's DC brush colour is left at `colour`.
void Fill(HDC hdc, int left, int top, int right, int bottom, COLORREF colour) {
  if (right <= left || bottom <= top) return;
  RECT r{left, top, right, bottom};
  SetDCBrushColor(hdc, colour);
  FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// One ring of a 3D edge: `topLeft` along the top and left sides, `bottomRight`
// along the bottom and right ones. Shrinks `r` by the ring.
void Ring(HDC hdc, RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  // The strips share no pixel, and the top-right and bottom-left corners take `bottomRight`. For a
  // 10 by 10 square they cover 9 + 8 + 10 + 9 = 36 pixels, the whole outline.
  Fill(hdc, r.left, r.top, r.right - 1, r.top + 1, topLeft);
  Fill(hdc, r.left, r.top + 1, r.left + 1, r.bottom - 1, topLeft);
  Fill(hdc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  Fill(hdc, r.right - 1, r.top, r.right, r.bottom - 1, bottomRight);
  r.left += 1, r.top += 1, r.right -= 1, r.bottom -= 1;
}

// Every other pixel of the outline, as focus rectangles are drawn.
void DottedFrame(HDC hdc, const RECT& r, COLORREF colour) {
  // Parity counts from the frame's own corner, so the top-left pixel is set wherever the button
  // lies, and the dots keep alternating round the corners.
  auto dot = [&](int x, int y) {
    if ((x - r.left + y - r.top) % 2 == 0) SetPixel(hdc, x, y, colour);
  };
  for (int x = r.left; x < r.right; ++x) dot(x, r.top), dot(x, r.bottom - 1);
  for (int y = r.top + 1; y < r.bottom - 1; ++y) dot(r.left, y), dot(r.right - 1, y);
}

void Label(HDC hdc, const PushButtonLook& look, RECT r) {
  HGDIOBJ oldFont = SelectObject(hdc, look.font ? look.font : GetSystemFont(SystemFont::Control));
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  COLORREF oldColour = GetTextColor(hdc);
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (look.enabled) {
    SetTextColor(hdc, kText);
    DrawTextA(hdc, look.text.c_str(), -1, &r, format);
  } else {
    // Greyed text keeps a light emboss below and right, so it reads as
    // "not now" rather than as a faint label.
    RECT emboss{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    SetTextColor(hdc, kHighlight);
    // The emboss goes first so that the grey text covers it where the two overlap.
    DrawTextA(hdc, look.text.c_str(), -1, &emboss, format);
    SetTextColor(hdc, kGreyText);
    DrawTextA(hdc, look.text.c_str(), -1, &r, format);
  }
  SetTextColor(hdc, oldColour);
  SetBkMode(hdc, oldMode);
  SelectObject(hdc, oldFont);
}

}  // namespace

void PaintPushButton(HDC hdc, const PushButtonLook& look) {
  RECT r = look.rect;
  if (look.isDefault) Ring(hdc, r, kFrame, kFrame);
  if (look.pushed) {
    Ring(hdc, r, kDarkShadow, kHighlight);
    Ring(hdc, r, kShadow, kLight);
  } else {
    Ring(hdc, r, kHighlight, kDarkShadow);
    Ring(hdc, r, kLight, kShadow);
  }
  Fill(hdc, r.left, r.top, r.right, r.bottom, kButtonFace);

  RECT text = r;
  // Only the left and top edges move, so the centred label shifts by half: in a face 60 wide the
  // centre goes from 30 to 31.
  if (look.pushed) text.left += 2, text.top += 2;  // the label sinks with the face
  Label(hdc, look, text);

  if (look.focused) {
    RECT focus{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    DottedFrame(hdc, focus, kText);
  }
}

void PaintRadioButton(HDC hdc, const RadioButtonLook& look) {
  const RECT& r = look.rect;
  // Centres the mark vertically, rounding down: in a height of 20, (20 - 13) / 2 puts it 3 below
  // the top.
  const int top = r.top + (r.bottom - r.top - kRadioMarkSize) / 2;
  RECT mark{r.left, top, r.left + kRadioMarkSize, top + kRadioMarkSize};

  HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(DC_PEN));
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(DC_BRUSH));
  COLORREF oldPenColour = SetDCPenColor(hdc, look.enabled ? kDarkShadow : kShadow);
  COLORREF oldBrushColour = SetDCBrushColor(hdc, look.pushed || !look.enabled ? kLight : kHighlight);
  Ellipse(hdc, mark.left, mark.top, mark.right, mark.bottom);
  if (look.checked) {
    COLORREF dot = look.enabled ? kText : kGreyText;
    SetDCPenColor(hdc, dot);
    SetDCBrushColor(hdc, dot);
    // An inset of 4 on each side leaves a 5-pixel box for the dot inside the 13-pixel mark.
    Ellipse(hdc, mark.left + 4, mark.top + 4, mark.right - 4, mark.bottom - 4);
  }
  SetDCBrushColor(hdc, oldBrushColour);
  SetDCPenColor(hdc, oldPenColour);
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);

  RECT focus = mark;
  if (!look.text.empty()) {
    HGDIOBJ oldFont = SelectObject(hdc, look.font ? look.font : GetSystemFont(SystemFont::Control));
    COLORREF oldColour = GetTextColor(hdc);
    // Enabled text keeps the caller's colour, and the background mode is the caller's in both
    // cases.
    if (!look.enabled) SetTextColor(hdc, kGreyText);
    RECT text{mark.right + 4, r.top, r.right, r.bottom};
    const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    DrawTextA(hdc, look.text.c_str(), -1, &text, format);
    RECT extent = text;
    // DT_CALCRECT draws nothing and overwrites the rectangle with the text's extent, hence the
    // copy.
    DrawTextA(hdc, look.text.c_str(), -1, &extent, format | DT_CALCRECT);
    int height = extent.bottom - extent.top;
    // One pixel of room round the centred text: a height of 13 in a button of 20 gives rows 2 to
    // 17. The right side stops at the button's edge when the text is too long.
    focus = {text.left - 1, r.top + (r.bottom - r.top - height) / 2 - 1, std::min(extent.right + 1, r.right),
             r.top + (r.bottom - r.top + height) / 2 + 1};
    SetTextColor(hdc, oldColour);
    SelectObject(hdc, oldFont);
  } else {
    InflateRect(&focus, 1, 1);
  }
  if (look.focused) DottedFrame(hdc, focus, kText);
}

}  // namespace hb::controls
