// Icons: the system's own and the program's "ICON" resources (.ico files).
#include "user/controls/icon_handles.h"
#include "windows.h"

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  if (!hInstance) return hb::controls::SystemIcon(lpIconName);
  return hb::controls::LoadIconResource(lpIconName, hb::controls::IconFileKind::Icon);
}

BOOL WINAPI DestroyIcon(HICON hIcon) { return hb::controls::DestroyIconHandle(hIcon) ? TRUE : FALSE; }
