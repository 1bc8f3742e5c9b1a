#include "kernel/file_object.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kernel/errors.h"

namespace hb::kernel {
namespace {

// Keeps a descriptor until it is handed on.
class OwnedFd {
 public:
  explicit OwnedFd(int fd = -1) : fd_(fd) {}
  ~OwnedFd() {
    if (fd_ >= 0) close(fd_);
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

bool Valid(DWORD access, DWORD share, DWORD disposition) {
  if (access & ~(GENERIC_READ | GENERIC_WRITE)) return false;
  if (share & ~(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE)) return false;
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return false;
  return disposition != TRUNCATE_EXISTING || (access & GENERIC_WRITE);
}

// Opens the file, creating it as the disposition asks. `existed` tells
// whether it was there before. Never waits: a FIFO would hold a blocking open
// until its other end appears, and a device may hold it too, while the
// caller (the main thread, often) cannot be ended meanwhile. The descriptor
// comes back non-blocking; the caller refuses anything but a regular file
// before it clears that.
int OpenForDisposition(const std::string& path, int mode, DWORD disposition, mode_t permissions,
                       bool* existed) {
  const int common = mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  if (disposition == CREATE_NEW) {
    *existed = false;
    return open(path.c_str(), common | O_CREAT | O_EXCL, permissions);
  }
  if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
    *existed = true;
    return open(path.c_str(), common);
  }
  // OPEN_ALWAYS, CREATE_ALWAYS: try the existing file first, so that it is
  // not truncated before its share modes are known; a file appearing in
  // between simply makes the loop go round again.
  for (;;) {
    int fd = open(path.c_str(), common);
    if (fd >= 0 || errno != ENOENT) {
      *existed = true;
      return fd;
    }
    fd = open(path.c_str(), common | O_CREAT | O_EXCL, permissions);
    if (fd >= 0 || errno != EEXIST) {
      *existed = false;
      return fd;
    }
  }
}

// Keeps other processes that honour advisory locks to what the share mode
// allows, as far as flock's two kinds of lock can say it. An open that denies
// writing holds a shared lock (an exclusive one if it writes itself or
// denies everything); any other open that writes tests for such a lock
// without keeping one. Opens of this process never collide here: the share
// table has already refused every pair that could.
bool TakeAdvisoryLock(int fd, DWORD access, DWORD share) {
  if (access == 0) return true;  // shares in nothing, as in the share table
  const bool writes = (access & GENERIC_WRITE) != 0;
  if (!(share & FILE_SHARE_WRITE)) {
    bool exclusive = writes || !(share & FILE_SHARE_READ);
    return flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 || errno != EWOULDBLOCK;
  }
  if (writes) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return errno != EWOULDBLOCK;
    flock(fd, LOCK_UN);
  }
  return true;
}

}  // namespace

std::shared_ptr<FileObject> FileObject::Open(const std::string& path, DWORD access, DWORD share,
                                             DWORD disposition, DWORD attributes) {
  if (!Valid(access, share, disposition)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool truncate = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
  // Truncating needs a writable descriptor even when the caller only reads.
  int mode = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) || truncate ? O_RDWR : O_WRONLY)
                                      : (truncate ? O_RDWR : O_RDONLY);
  mode_t permissions = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;

  bool existed = false;
  OwnedFd fd(OpenForDisposition(path, mode, disposition, permissions, &existed));
  if (fd.get() < 0) {
    // A FIFO opened for writing with no reader (ENXIO) is a name that is not
    // a file, like the ones refused below; a lease that another process
    // holds on the file (EWOULDBLOCK) is another's open in the way.
    if (errno == ENXIO) {
      SetLastError(ERROR_ACCESS_DENIED);
    } else if (errno == EWOULDBLOCK) {
      SetLastError(ERROR_SHARING_VIOLATION);
    } else {
      SetLastErrorFromErrno(path);
    }
    return nullptr;
  }
  struct stat st;
  if (fstat(fd.get(), &st) != 0) {
    SetLastErrorFromErrno();
    return nullptr;
  }
  // Only a regular file opens: a folder, a pipe or a device at the name is
  // a file that cannot be opened, as a folder is in Windows, and nothing of
  // it is read, written or truncated.
  if (!S_ISREG(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const int flags = fcntl(fd.get(), F_GETFL);
  if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    SetLastErrorFromErrno();
    return nullptr;
  }

  FileKey key{st.st_dev, st.st_ino};
  ShareTable& table = ShareTable::Instance();
  ShareTable::OpenId id = table.Admit(key, access, share);
  if (id == 0 || !TakeAdvisoryLock(fd.get(), access, share)) {
    if (id != 0) table.Release(key, id);
    SetLastError(ERROR_SHARING_VIOLATION);
    return nullptr;
  }
  if (truncate && existed && ftruncate(fd.get(), 0) != 0) {
    table.Release(key, id);
    SetLastErrorFromErrno();
    return nullptr;
  }

  bool reportsExisting = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
  SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return std::shared_ptr<FileObject>(new FileObject(fd.release(), access, key, id));
}

FileObject::~FileObject() {
  close(fd_);  // also drops the advisory lock
  ShareTable::Instance().Release(key_, openId_);
}

}  // namespace hb::kernel
