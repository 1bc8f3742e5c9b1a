// The registered window classes. The system's own ("button", ...) are
// registered by the controls, at program start-up, like any other.
#pragma once

#include <string>

#include "windows.h"

namespace hb::user {

struct WindowClass {
  ATOM atom = 0;
  std::string name;
  std::string menuName;
  WNDCLASSA wc{};  // lpszClassName and lpszMenuName point into the strings above
  bool registered = true;  // an unregistered record stays for the windows still using it
};

// By name (case-insensitive) or by MAKEINTATOM; null when unknown.
const WindowClass* FindClass(LPCSTR nameOrAtom);


}  // namespace hb::user
