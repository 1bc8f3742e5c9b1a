#include "user/controls/system_classes.h"

#include "user/controls/button.h"
#include "user/controls/message_box.h"

namespace hb::controls {
namespace {

void RegisterButtonClass() {
  WNDCLASSA wc{};
  // Double clicks are wanted: an owner-drawn button reports them.
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = ButtonWndProc;
  wc.cbWndExtra = kButtonExtraBytes;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kButtonClass;
  RegisterClassA(&wc);
}

}  // namespace

void RegisterSystemClasses() {
  RegisterButtonClass();
  RegisterMessageBoxClass();
}

}  // namespace hb::controls
