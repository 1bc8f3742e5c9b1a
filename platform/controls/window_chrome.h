// The look of the system's own pop-up windows: message boxes and the print
// dialog share one frame, caption bar, content colour and button band, so
// that every box the layer shows reads as one family.
#pragma once

#include "windows.h"

namespace hb::controls {

constexpr COLORREF kChromeBorder = RGB(38, 74, 128);
constexpr COLORREF kChromeCaption = RGB(52, 104, 178);
constexpr COLORREF kChromeCaptionText = RGB(255, 255, 255);
constexpr COLORREF kChromeContent = RGB(255, 255, 255);
constexpr COLORREF kChromeBandLine = RGB(223, 223, 223);
constexpr COLORREF kChromeText = RGB(28, 28, 28);
constexpr int kChromeBorderWidth = 1;
constexpr int kChromeCaptionHeight = 28;

// The whole window `all`: the frame, `caption` with `title` in it, the
// content between the caption and `band`, and the button band.
void PaintChrome(HDC hdc, const RECT& all, const RECT& caption, const RECT& band, const char* title);

}  // namespace hb::controls
