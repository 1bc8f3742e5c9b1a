/*
 * Maps handle values to shared kernel objects in one process-wide table behind a mutex. Inserting
 * stores a reference, looking up copies it and closing removes it, so when two threads close the
 * same handle, only the first succeeds.
 */
#include "kernel/handles.h"

#include <mutex>
#include <unordered_map>

namespace hb::kernel {
namespace {

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  // Starts above zero, so a null handle is not found in the table.
  uintptr_t next = 4;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

constexpr uintptr_t kLargestValue = 0x7FFFFFFC;  // still a positive HFILE

}  // namespace

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  // After 0x7FFFFFFC is issued, next is 0x80000000 and every later insert fails here.
  if (table.next > kLargestValue) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  uintptr_t value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

// Leaves the last error alone on a miss; HandleObject sets it.
std::shared_ptr<KernelObject> LookUpHandle(HANDLE handle) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == table.objects.end() ? nullptr : it->second;
}

}  // namespace hb::kernel

BOOL CloseHandle(HANDLE hObject) {
  std::shared_ptr<hb::kernel::KernelObject> object;  // released after the table's lock
  {
    hb::kernel::HandleTable& table = hb::kernel::Table();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(reinterpret_cast<uintptr_t>(hObject));
    if (it == table.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // Moved out first, so erasing the entry does not run the object's destructor under the lock,
    // where closing another handle would deadlock.
    object = std::move(it->second);
    table.objects.erase(it);
  }
  return TRUE;
}
