// What a message box holds and where it goes: the buttons, icon and keyboard
// answers that its type flags ask for, and the geometry of the box around a
// text of a measured size. Pure functions, so that the arithmetic can be
// checked without windows.
#pragma once

#include <functional>
#include <vector>

#include "icons/standard_icons.h"
#include "windows.h"

namespace hb::controls {

using icons::StandardIcon;

struct MessageBoxButton {
  int id;
  const char* label;
};

struct MessageBoxContent {
  std::vector<MessageBoxButton> buttons;
  size_t defaultButton = 0;  // index into buttons
  int escapeAnswer = 0;      // what Escape answers; 0: Escape does nothing
  int quitAnswer = 0;        // what the box returns when WM_QUIT ends it
  StandardIcon icon = StandardIcon::None;
};

// The content for MessageBoxA's uType. An unknown button set shows OK alone,
// so that a message is never lost for a bad flag.
MessageBoxContent DescribeMessageBox(UINT type);

struct MessageBoxGeometry {
  SIZE size{};  // the whole box
  RECT caption{};
  RECT icon{};  // empty without an icon
  RECT text{};
  RECT buttonBand{};
  std::vector<RECT> buttons;
};

inline constexpr int kMessageIconSize = 40;
inline constexpr int kMessageTextWidth = 480;  // the wrapping width a text first gets

// Lays out a box. `measure(width)` gives the size of the text wrapped to at
// most `width` pixels; a text too tall for the screen at the normal width is
// wrapped wider until it fits. `labelWidths` are the button labels' widths,
// `captionWidth` the caption text's.
MessageBoxGeometry LayoutMessageBox(const MessageBoxContent& content, int captionWidth,
                                    const std::vector<int>& labelWidths,
                                    const std::function<SIZE(int width)>& measure, SIZE screen);

}  // namespace hb::controls
