#include "user/controls/system_classes.h"

#include "backend/backend.h"
#include "user/controls/button.h"
#include "user/controls/icon_handles.h"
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

void ApplyWindowIcon(HICON icon) {
  IconObject* object = LookupIcon(icon);
  backend::Backend* backend = backend::Current();
  if (!object || !backend || object->image.argb.empty()) return;
  backend->SetIcon(object->image.argb.data(), object->image.width, object->image.height);
}

}  // namespace hb::controls
