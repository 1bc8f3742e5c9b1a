// Cursor and icon handles. Both are pictures with a hot spot (an icon's is its
// centre in Windows but unused here); a handle is the address of a live
// object, registered so that a stale or foreign handle is refused instead of
// followed. System cursors and icons are shared: made once, never destroyed.
#pragma once

#include "hb_backend.h"
#include "icons/icon_file.h"
#include "windows.h"

namespace hb::icons {

struct IconObject {
  backend::CursorImage image;
  bool shared = false;
};

// The object behind a handle, or null when the handle is not a live one.
IconObject* LookupIcon(HICON handle);

// The shared handle of a system cursor (IDC_ value) or system icon (IDI_
// value); null for an unknown id.
HCURSOR SystemCursor(LPCSTR id);
HICON SystemIcon(LPCSTR id);

// Loads a .cur ("CURSOR") or .ico ("ICON") resource of the program into a new
// handle; null when there is no such resource or it cannot be read.
HICON LoadIconResource(LPCSTR name, IconFileKind kind);

// Frees a handle made by LoadIconResource; shared handles are left alone.
// False for a handle that is not live.
bool DestroyIconHandle(HICON handle);

}  // namespace hb::icons
