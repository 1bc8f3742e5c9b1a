// The busy section of a long operation (the fill, the clear, the print job).
//
// Busy, not only disabled: the operations' own message loops can have the
// window enabled again under them (a page-screen paint does, so does a second
// copy bringing this one forward), and then only bBusy keeps a page change, a
// second fill or a clear from starting inside the running one.
#pragma once

#include <windows.h>

class LongOperation {
 public:
  // Busy from here on, and, when `disable` is true, the operation proper
  // begins at once (see Disable).
  explicit LongOperation(HWND hwnd, bool disable = true);
  // Ends the operation (see End) if it is still under way, then the program
  // is no longer busy.
  ~LongOperation();
  LongOperation(const LongOperation&) = delete;
  LongOperation& operator=(const LongOperation&) = delete;

  // The wait cursor, and the window disabled. The print job is busy while its
  // dialog is up but disables the window only once a printer is chosen.
  void Disable();
  // The window enabled again; the keys, the mouse input and the commands that
  // shortcut keys posted while a paint had the window enabled under the
  // operation are thrown away; a mouse move at the pointer's position is
  // posted, so that the cursor is chosen again for wherever it is now. The
  // program stays busy until the guard is left. Nothing when Disable was not
  // called.
  void End();

 private:
  HWND hwnd_;
  bool disabled_ = false;
};
