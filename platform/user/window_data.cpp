// What a window holds (styles, ids, user data, window bytes, text) and how it
// is related to other windows.
#include <algorithm>
#include <cstring>

#include "hb_backend.h"
#include "user/window.h"

using namespace hb::user;

namespace {

// Copies bytes because the offset need not be aligned for T. With 8 extra bytes, a 4-byte value
// fits at offset 4 but not at 5.
template <typename T>
bool ReadExtra(const Window* w, int offset, T* out) {
  // The sign is tested first, since a negative offset would turn into a huge size_t.
  if (offset < 0 || size_t(offset) + sizeof(T) > w->extra.size()) return false;
  std::memcpy(out, w->extra.data() + offset, sizeof(T));
  return true;
}

template <typename T>
bool WriteExtra(Window* w, int offset, T value, T* old) {
  // The read also does the range check, so a refused write changes nothing.
  if (!ReadExtra(w, offset, old)) return false;
  std::memcpy(w->extra.data() + offset, &value, sizeof(T));
  return true;
}

// The fields behind the negative indexes; false for an index that is none of them.
bool ReadField(const Window* w, int index, LONG_PTR* out) {
  switch (index) {
    // Going through LONG extends the sign: style 0x80000000 reads as a negative number, as it
    // would from the 32-bit call. WriteField cuts the value back to a DWORD.
    case GWL_STYLE: *out = LONG_PTR(LONG(w->style)); return true;
    case GWL_EXSTYLE: *out = LONG_PTR(LONG(w->exStyle)); return true;
    case GWLP_ID: *out = w->id; return true;
    case GWLP_USERDATA: *out = w->userData; return true;
    case GWLP_WNDPROC: *out = reinterpret_cast<LONG_PTR>(w->proc); return true;
    case GWLP_HINSTANCE: *out = reinterpret_cast<LONG_PTR>(w->instance); return true;
    case GWLP_HWNDPARENT: {
      // One index serves both relations: a child answers its parent, any other window its owner.
      const Window* p = w->parent ? w->parent : w->owner;
      *out = reinterpret_cast<LONG_PTR>(p ? p->handle : nullptr);
      return true;
    }
    default: return false;
  }
}

bool WriteField(Window* w, int index, LONG_PTR value) {
  switch (index) {
    case GWL_STYLE: w->style = DWORD(value); return true;
    case GWL_EXSTYLE: w->exStyle = DWORD(value); return true;
    case GWLP_ID: w->id = value; return true;
    case GWLP_USERDATA: w->userData = value; return true;
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); return true;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return true;
    case GWLP_HWNDPARENT:
      // For a child window the value is ignored, yet the call still counts as done.
      if (w->IsTopLevel()) {
        Window* owner = Find(reinterpret_cast<HWND>(value));
        // Ownership is held between top-level windows, so a child given as owner is replaced by
        // its root. A null or unknown handle clears the owner.
        w->owner = owner ? Root(owner) : nullptr;
      }
      return true;
    default: return false;
  }
}

// Pointers do not fit a LONG: the 32-bit calls refuse the indexes that hold one.
bool HoldsPointer(int index) {
  // The id and user data are not listed, so the 32-bit calls reach them and cut them to a LONG on
  // reading.
  return index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT;
}

}  // namespace

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  LONG_PTR value = 0;
  if (!w) return 0;
  // The sign of the index picks the store: zero and up is a byte offset into the window's extra
  // bytes, below zero a named field. A result of 0 can be a stored zero as well as a failure.
  if (index >= 0) return ReadExtra(w, index, &value) ? value : 0;
  return ReadField(w, index, &value) ? value : 0;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Find(hwnd);
  LONG_PTR old = 0;
  if (!w) return 0;
  if (index >= 0) return WriteExtra(w, index, value, &old) ? old : 0;
  // Reading first yields the old value to return and stops an unknown index before anything is
  // written.
  if (!ReadField(w, index, &old)) return 0;
  WriteField(w, index, value);
  return old;
}

LONG GetWindowLongA(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w || HoldsPointer(index)) return 0;
  LONG value = 0;
  // Only the four bytes of a LONG are touched here, so the last valid offset lies further on than
  // for the pointer-sized call.
  if (index >= 0) return ReadExtra(w, index, &value) ? value : 0;
  LONG_PTR field = 0;
  return ReadField(w, index, &field) ? LONG(field) : 0;
}

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
  Window* w = Find(hwnd);
  if (!w || HoldsPointer(index)) return 0;
  LONG old = 0;
  if (index >= 0) return WriteExtra(w, index, value, &old) ? old : 0;
  LONG_PTR field = 0;
  if (!ReadField(w, index, &field)) return 0;
  // Styles are bit masks and are widened without a sign; other values keep theirs, so -1 as user
  // data is stored as -1 at full width.
  WriteField(w, index, index == GWL_STYLE || index == GWL_EXSTYLE ? LONG_PTR(DWORD(value)) : value);
  return LONG(field);
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0 || !Find(hwnd)) return 0;
  // Terminated beforehand, so the caller has a valid string even if the window's procedure writes
  // nothing.
  buffer[0] = '\0';
  return int(SendMessageA(hwnd, WM_GETTEXT, WPARAM(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd) {
  return Find(hwnd) ? int(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// The text goes through a message, so the window's own procedure decides what is stored and
// whether the call succeeds.
BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!Find(hwnd)) return FALSE;
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // Every parent must be visible too, but unlike in IsVisibleChain a minimised one does not hide
  // the window.
  for (; w; w = w->parent)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  return TRUE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  // Looks at the window's own flag only; a disabled parent does not count, as it does in
  // IsEnabledChain.
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Window* p = Find(parent);
  Window* w = Find(hwnd);
  // Any depth below the parent counts, but a window is not its own child, and ownership plays no
  // part.
  return p && w && IsDescendant(p, w) ? TRUE : FALSE;
}

// The desktop shows the main window as the program's window, and may
// minimise it on its own.
BOOL IsIconic(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  if (w->style & WS_MINIMIZE) return TRUE;
  hb::backend::Backend* b = hb::backend::Current();
  // Only the main window asks the backend, which may be absent.
  return w == MainWindow() && b && b->Minimized() ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (w->parent) return w->parent->handle;
  // An owned popup answers its owner, as it does in Windows.
  if ((w->style & WS_POPUP) && w->owner) return w->owner->handle;
  return nullptr;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_OWNER) return w->owner ? w->owner->handle : nullptr;
  // Children are stored topmost first, so the front one is the top child.
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;

  // Siblings in z-order, topmost first. Top-level windows are kept bottom
  // first, so they are walked the other way round.
  std::vector<Window*> sibs;
  if (w->parent)
    sibs = w->parent->children;
  else
    sibs.assign(TopLevels().rbegin(), TopLevels().rend());
  auto it = std::find(sibs.begin(), sibs.end(), w);
  // A top-level window that is not in the stacking list has no siblings to walk.
  if (it == sibs.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST: return sibs.front()->handle;
    case GW_HWNDLAST: return sibs.back()->handle;
    // Next means one lower in the stacking and previous one higher; past either end the answer is
    // null, with no wrapping round.
    case GW_HWNDNEXT: return it + 1 == sibs.end() ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV: return it == sibs.begin() ? nullptr : (*(it - 1))->handle;
    default: return nullptr;
  }
}

HWND GetDlgItem(HWND dialog, int id) {
  Window* d = Find(dialog);
  if (!d) return nullptr;
  // Searches direct children only, topmost first, so of two with the same id the upper one is
  // found.
  for (Window* c : d->children)
    if (c->id == id) return c->handle;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  // The id has a meaning for child windows alone, so a top-level window answers 0 whatever its
  // field holds.
  return w && w->IsChild() ? int(w->id) : 0;
}
