// The process's kernel handles. Every kind of kernel object (a file now; a
// mutex, an event later) derives from KernelObject and lives in one table, so
// that CloseHandle and the handle checks are the same for all of them.
#pragma once

#include <memory>

#include "win_kernel.h"

namespace hb::kernel {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

// Handle values are small multiples of four, so that an old-style HFILE (an
// int) carries a file's handle unchanged. They are not reused, so a stale
// handle never reaches a newer object.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null (last error ERROR_INVALID_HANDLE) when
// the handle is not open or is of another kind. The object stays alive for
// the caller even if another thread closes the handle meanwhile.
template <class T>
std::shared_ptr<T> HandleObject(HANDLE handle);

std::shared_ptr<KernelObject> LookUpHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> HandleObject(HANDLE handle) {
  std::shared_ptr<T> object = std::dynamic_pointer_cast<T>(LookUpHandle(handle));
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

}  // namespace hb::kernel
