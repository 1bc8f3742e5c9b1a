// Icons: the system's own and the program's "ICON" resources (.ico files).
#include "icons/icon_handles.h"
#include "windows.h"

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  if (!hInstance) return hb::icons::SystemIcon(lpIconName);
  return hb::icons::LoadIconResource(lpIconName, hb::icons::IconFileKind::Icon);
}

BOOL WINAPI DestroyIcon(HICON hIcon) { return hb::icons::DestroyIconHandle(hIcon) ? TRUE : FALSE; }
