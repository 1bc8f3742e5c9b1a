/*
 * Keeps one error code per thread and turns errno values into Windows codes through a single
 * switch. The overload taking a path first checks the file system to settle an ENOENT, then falls
 * back on that switch. The SetLastErrorFromErrno pair reads errno as it stands, so call either
 * straight after the failure.
 */
#include "kernel/errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD GetLastError(void) { return lastError; }

void SetLastError(DWORD dwErrCode) { lastError = dwErrCode; }

namespace hb::kernel {

DWORD ErrorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBUSY:
    case ETXTBSY: return ERROR_BUSY;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    // An errno without a case, such as EIO, still reads as a failure.
    default: return ERROR_GEN_FAILURE;
  }
}

DWORD ErrorFromErrno(int err, const std::string& path) {
  if (err == ENOENT) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    struct stat st;
    // With ENOENT for /a/b/c.txt, a missing /a/b gives ERROR_PATH_NOT_FOUND, an existing one
    // ERROR_FILE_NOT_FOUND. A bare name has no parent to check.
    if (!parent.empty() && (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
      return ERROR_PATH_NOT_FOUND;
    }
  }
  return ErrorFromErrno(err);
}

void SetLastErrorFromErrno() { SetLastError(ErrorFromErrno(errno)); }

void SetLastErrorFromErrno(const std::string& path) {
  // Copied first, since the stat() in the lookup may change errno.
  int err = errno;
  SetLastError(ErrorFromErrno(err, path));
}

}  // namespace hb::kernel
