// Keeps a second copy of the program from running. For now every start is
// the only one; the per-user lock arrives with the single-instance work.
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
