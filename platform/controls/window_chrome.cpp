/*
 * Paints a pop-up's chrome from back to front, each fill covering part of the one before, so that
 * the border is simply what stays visible of the first.
 */
#include "controls/window_chrome.h"

#include "controls/button_painter.h"
#include "controls/system_fonts.h"

namespace hb::controls {
namespace {

void Fill(HDC hdc, const RECT& r, COLORREF colour) {
  // The stock DC brush takes its colour from the device context, so no brush has to be created or
  // deleted.
  SetDCBrushColor(hdc, colour);
  FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

}  // namespace

void PaintChrome(HDC hdc, const RECT& all, const RECT& caption, const RECT& band, const char* title) {
  Fill(hdc, all, kChromeBorder);
  Fill(hdc, caption, kChromeCaption);
  Fill(hdc, RECT{caption.left, caption.bottom, caption.right, band.top}, kChromeContent);
  Fill(hdc, band, kButtonFace);
  // Drawn after the band, since it covers the band's top pixel row.
  Fill(hdc, RECT{band.left, band.top, band.right, band.top + 1}, kChromeBandLine);

  const int oldMode = SetBkMode(hdc, TRANSPARENT);
  const HGDIOBJ oldFont = SelectObject(hdc, GetSystemFont(SystemFont::Caption));
  const COLORREF oldColour = SetTextColor(hdc, kChromeCaptionText);
  RECT text{caption.left + 12, caption.top, caption.right - 12, caption.bottom};
  DrawTextA(hdc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SetTextColor(hdc, oldColour);
  SelectObject(hdc, oldFont);
  SetBkMode(hdc, oldMode);
}

}  // namespace hb::controls
