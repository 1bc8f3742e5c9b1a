/*
 * Keeps the registered window classes and finds them by name or atom. Registration copies the
 * caller's structure into a record whose address stays fixed, so windows can hold plain pointers
 * to it.
 */
#include "user/window_class.h"

#include <strings.h>

#include <deque>

namespace hb::user {

namespace {

struct Registry {
  std::deque<WindowClass> classes;  // a deque keeps the records in place for the windows using them
  ATOM nextAtom = 0xC000;           // where Windows starts string atoms
};

Registry& ClassRegistry() {
  static Registry registry;
  return registry;
}

WindowClass* Lookup(LPCSTR nameOrAtom) {
  if (!nameOrAtom) return nullptr;
  for (WindowClass& c : ClassRegistry().classes) {
    // Skipping unregistered records lets their name be registered again while old windows still
    // use them.
    if (!c.registered) continue;
    // A value small enough to be an integer resource is compared as an atom and not read as a
    // string.
    if (IS_INTRESOURCE(nameOrAtom) ? c.atom == LOWORD(nameOrAtom)
                                   : strcasecmp(c.name.c_str(), nameOrAtom) == 0)
      return &c;
  }
  return nullptr;
}

}  // namespace

const WindowClass* FindClass(LPCSTR nameOrAtom) { return Lookup(nameOrAtom); }

}  // namespace hb::user

using hb::user::WindowClass;

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName)
    return 0;
  if (wc->cbWndExtra < 0 || wc->cbClsExtra < 0) return 0;
  if (hb::user::Lookup(wc->lpszClassName)) return 0;  // already registered

  auto& r = hb::user::ClassRegistry();
  WindowClass& c = r.classes.emplace_back();
  c.atom = r.nextAtom++;
  c.name = wc->lpszClassName;
  c.wc = *wc;
  // The copied structure still points at the caller's strings, so it is turned to the record's own
  // copies. An integer menu id is kept as it came.
  c.wc.lpszClassName = c.name.c_str();
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) {
    c.menuName = wc->lpszMenuName;
    c.wc.lpszMenuName = c.menuName.c_str();
  }
  return c.atom;
}
