// An open file: the descriptor, what it was opened for, and its place in the
// share table.
#pragma once

#include <memory>
#include <string>

#include "kernel/handles.h"
#include "kernel/share_table.h"

namespace hb::kernel {

class FileObject : public KernelObject {
 public:
  // Opens or creates `path` as CreateFileA does. Null on failure, with the
  // last error set; otherwise the last error is set as CreateFileA leaves it.
  static std::shared_ptr<FileObject> Open(const std::string& path, DWORD access, DWORD share,
                                          DWORD disposition, DWORD attributes);
  ~FileObject() override;

  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  int Descriptor() const { return fd_; }
  bool CanRead() const { return (access_ & GENERIC_READ) != 0; }
  bool CanWrite() const { return (access_ & GENERIC_WRITE) != 0; }

 private:
  FileObject(int fd, DWORD access, FileKey key, ShareTable::OpenId id)
      : fd_(fd), access_(access), key_(key), openId_(id) {}

  int fd_;
  DWORD access_;
  FileKey key_;
  ShareTable::OpenId openId_;
};

}  // namespace hb::kernel
