// The fonts the system's own windows draw with. They are made on first use and
// live as long as the program, like the stock fonts they stand beside.
#pragma once

#include "windows.h"

namespace hb::controls {

enum class SystemFont {
  Control,  // button labels
  Message,  // the text of a message box
  Caption,  // the caption bar of a message box
};

HFONT GetSystemFont(SystemFont which);

}  // namespace hb::controls
