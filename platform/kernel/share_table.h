// The share modes of the files open in this process, as Windows enforces them:
// an open is admitted only if every open already on the same file shares what
// the new one wants to do, and the new one shares what they already do.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "win_kernel.h"

namespace hb::kernel {

// A file, whatever name it was opened by.
struct FileKey {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const FileKey&) const = default;
};

class ShareTable {
 public:
  using OpenId = uint64_t;

  static ShareTable& Instance();

  // Records an open of `key` with its access (GENERIC_READ/GENERIC_WRITE) and
  // share mode (FILE_SHARE_*). Returns 0 when it conflicts with an open
  // already recorded.
  OpenId Admit(FileKey key, DWORD access, DWORD share);
  void Release(FileKey key, OpenId id);

  // Runs `operation` (a delete or a rename) while no open can be admitted, if
  // every open of every one of `keys` shares deleting; otherwise returns false
  // with ERROR_SHARING_VIOLATION. `operation` returns its own success.
  template <class Operation>
  bool WhileDeletable(const std::vector<FileKey>& keys, Operation operation);

 private:
  struct Open {
    DWORD access;
    DWORD share;
  };
  static bool Compatible(const Open& held, const Open& wanted);
  bool DeletableLocked(FileKey key) const;

  std::mutex mutex_;
  std::map<FileKey, std::map<OpenId, Open>> files_;
  OpenId next_ = 1;
};

template <class Operation>
bool ShareTable::WhileDeletable(const std::vector<FileKey>& keys, Operation operation) {
  std::lock_guard lock(mutex_);
  for (FileKey key : keys) {
    if (!DeletableLocked(key)) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return false;
    }
  }
  return operation();
}

}  // namespace hb::kernel
