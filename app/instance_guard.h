// Keeps a second copy of the program from running: a copy started while
// another runs brings that one forward and ends.
#pragma once

#include <windows.h>

class INSTANCE_GUARD {
 public:
  INSTANCE_GUARD() = default;
  virtual ~INSTANCE_GUARD();
  int IsOnlyInstance(const char* name);

  HANDLE hMutex = nullptr;
};

extern INSTANCE_GUARD InstanceGuard;

// What the running copy does to its own window when a later copy asks it to
// come forward (on the main thread, between two messages).
void ComeForward();
