// Mutexes. A named one is a per-user lock file in the user's private runtime
// folder, held with flock for as long as one of this process's handles to it
// is open: the name exists exactly while a process holds it, and the system
// lets go of the lock when the process ends, however it ends. A process that
// finds the name held gets a handle that does not keep the name alive.
//
// Ownership is a thread's, as in Windows, and counts recursive acquisitions.
// No wait functions are offered, so a mutex is owned only through
// CreateMutexA's initial ownership.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <thread>

#include "kernel/errors.h"
#include "kernel/handles.h"
#include "kernel/runtime_dir.h"

namespace hb::kernel {

namespace {

// The lock file of a name this process holds. Removed when the last handle
// goes, before the lock is let go, so that no other process ever finds the
// name's file without its lock unless this one died.
class NamedLock {
 public:
  NamedLock(std::string dir, std::string file, int fd) : dir_(std::move(dir)), file_(std::move(file)), fd_(fd) {}
  ~NamedLock() {
    unlink((dir_ + "/" + file_).c_str());
    close(fd_);
  }

 private:
  std::string dir_, file_;
  int fd_;
};

struct MutexState {
  std::mutex lock;
  std::thread::id owner;
  unsigned count = 0;
  std::shared_ptr<NamedLock> name;  // null: unnamed, or the name is another process's
};

class MutexObject final : public KernelObject {
 public:
  explicit MutexObject(std::shared_ptr<MutexState> state) : state(std::move(state)) {}
  std::shared_ptr<MutexState> state;
};

// The names this process holds, so that a second CreateMutexA of a name in
// the same process opens the same mutex.
struct NameTable {
  std::mutex lock;
  std::map<std::string, std::weak_ptr<MutexState>> held;
};

NameTable& Names() {
  static NameTable table;
  return table;
}

enum class Taken { Held, ElsewhereHeld, Failed };

// Takes the lock of `file` in `dir`. A file found unlinked after its lock was
// won belonged to a holder that was just letting go: the name is tried again.
Taken TakeLock(const std::string& dir, const std::string& file, int* fdOut) {
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) {
    SetLastErrorFromErrno(dir);
    return Taken::Failed;
  }
  for (int tries = 0; tries < 100; ++tries) {
    int fd = openat(dirFd, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
      SetLastError(fd < 0 ? ErrorFromErrno(errno) : ERROR_ACCESS_DENIED);
      if (fd >= 0) close(fd);
      close(dirFd);
      return Taken::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      close(fd);
      close(dirFd);
      if (err == EWOULDBLOCK) return Taken::ElsewhereHeld;
      SetLastError(ErrorFromErrno(err));
      return Taken::Failed;
    }
    struct stat now;
    if (fstatat(dirFd, file.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
        now.st_ino == st.st_ino) {
      close(dirFd);
      *fdOut = fd;
      return Taken::Held;
    }
    close(fd);
  }
  close(dirFd);
  SetLastError(ERROR_BUSY);
  return Taken::Failed;
}

HANDLE NewHandle(std::shared_ptr<MutexState> state, DWORD lastError) {
  HANDLE h = InsertHandle(std::make_shared<MutexObject>(std::move(state)));
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  SetLastError(lastError);
  return h;
}

}  // namespace

bool HoldsNamedMutex(const char* name) {
  const std::string file = ObjectFileName(name);
  NameTable& names = Names();
  std::lock_guard guard(names.lock);
  auto it = names.held.find(file);
  return it != names.held.end() && !it->second.expired();
}

}  // namespace hb::kernel

using namespace hb::kernel;

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName) {
  auto state = std::make_shared<MutexState>();
  auto own = [&] {
    if (bInitialOwner) {
      state->owner = std::this_thread::get_id();
      state->count = 1;
    }
  };
  if (!lpName || !*lpName) {
    own();
    return NewHandle(state, ERROR_SUCCESS);
  }

  const std::string file = ObjectFileName(lpName);
  if (file.empty()) return nullptr;
  NameTable& names = Names();
  std::lock_guard guard(names.lock);
  if (auto it = names.held.find(file); it != names.held.end())
    if (std::shared_ptr<MutexState> existing = it->second.lock()) return NewHandle(existing, ERROR_ALREADY_EXISTS);

  const std::string dir = UserRuntimeDir();
  if (dir.empty()) return nullptr;
  int fd = -1;
  switch (TakeLock(dir, file + ".lock", &fd)) {
    case Taken::Failed: return nullptr;
    case Taken::ElsewhereHeld: return NewHandle(state, ERROR_ALREADY_EXISTS);
    case Taken::Held: break;
  }
  state->name = std::make_shared<NamedLock>(dir, file + ".lock", fd);
  own();
  names.held[file] = state;
  return NewHandle(state, ERROR_SUCCESS);
}

BOOL ReleaseMutex(HANDLE hMutex) {
  std::shared_ptr<MutexObject> mutex = HandleObject<MutexObject>(hMutex);
  if (!mutex) return FALSE;
  MutexState& s = *mutex->state;
  std::lock_guard guard(s.lock);
  if (s.count == 0 || s.owner != std::this_thread::get_id()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--s.count == 0) s.owner = {};
  return TRUE;
}
