/*
 * Registers the system window classes through one entry point, which must run before any window of
 * these classes is created, because creation looks a class up by name.
 */
#include "hb_testing.h"

#include "controls/button.h"
#include "controls/message_box.h"
#include "controls/static_control.h"
#include "dialog/dialog.h"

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

void RegisterStaticClass() {
  WNDCLASSA wc{};
  // CS_GLOBALCLASS lets a window created with another module's instance handle find the class too.
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = StaticWndProc;
  // StaticWndProc keeps its font and icon in these bytes.
  wc.cbWndExtra = kStaticExtraBytes;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kStaticClass;
  RegisterClassA(&wc);
}

}  // namespace

void RegisterSystemClasses() {
  RegisterButtonClass();
  RegisterStaticClass();
  dialog::RegisterDialogClass();
  RegisterMessageBoxClass();
}

}  // namespace hb::controls
