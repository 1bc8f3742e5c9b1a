// The handle-based file calls, and the calls on files by name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/errors.h"
#include "kernel/file_object.h"
#include "kernel/paths.h"

using hb::kernel::FileObject;
using hb::kernel::HandleObject;

namespace {

std::shared_ptr<FileObject> FileFor(HANDLE hFile) { return HandleObject<FileObject>(hFile); }

// The file a name refers to now, or false with the last error set.
bool KeyOf(const std::string& path, hb::kernel::FileKey* key, bool* isDirectory = nullptr,
           bool* isReadOnly = nullptr) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    hb::kernel::SetLastErrorFromErrno(path);
    return false;
  }
  *key = {st.st_dev, st.st_ino};
  if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
  // As GetFileAttributesA reports FILE_ATTRIBUTE_READONLY.
  if (isReadOnly) *isReadOnly = !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
  return true;
}

bool SyncPath(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

int RenameReplacing(const std::string& from, const std::string& to) { return rename(from.c_str(), to.c_str()); }

// Atomically refuses an existing target. File systems without
// RENAME_NOREPLACE get the same from a hard link and an unlink.
int RenameNotReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return -1;
  if (link(from.c_str(), to.c_str()) != 0) return -1;
  return unlink(from.c_str());
}

std::string FolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

}  // namespace

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  if (lpFileName == nullptr || *lpFileName == '\0') {
    SetLastError(lpFileName == nullptr ? ERROR_INVALID_PARAMETER : ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::shared_ptr<FileObject> file = FileObject::Open(hb::kernel::HostPath(lpFileName), dwDesiredAccess,
                                                      dwShareMode, dwCreationDisposition, dwFlagsAndAttributes);
  if (!file) return INVALID_HANDLE_VALUE;
  DWORD error = GetLastError();  // ERROR_ALREADY_EXISTS survives the insertion
  HANDLE handle = hb::kernel::InsertHandle(std::move(file));
  if (handle != INVALID_HANDLE_VALUE) SetLastError(error);
  return handle;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  std::shared_ptr<FileObject> file = FileFor(hFile);
  if (!file) return FALSE;
  if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToRead > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!file->CanRead()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A short count means the end of the file, as it does in Windows.
  DWORD done = 0;
  while (done < nNumberOfBytesToRead) {
    ssize_t n = read(file->Descriptor(), static_cast<char*>(lpBuffer) + done, nNumberOfBytesToRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      hb::kernel::SetLastErrorFromErrno();
      if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
      return FALSE;
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  std::shared_ptr<FileObject> file = FileFor(hFile);
  if (!file) return FALSE;
  if (lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToWrite > 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!file->CanWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DWORD done = 0;
  while (done < nNumberOfBytesToWrite) {
    ssize_t n = write(file->Descriptor(), static_cast<const char*>(lpBuffer) + done, nNumberOfBytesToWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      hb::kernel::SetLastErrorFromErrno();
      if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  std::shared_ptr<FileObject> file = FileFor(hFile);
  if (!file) return INVALID_SET_FILE_POINTER;
  static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (dwMoveMethod > FILE_END) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // Without the high half the distance is a signed 32-bit number.
  int64_t distance = lpDistanceToMoveHigh
                         ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                                                static_cast<uint32_t>(lDistanceToMove))
                         : lDistanceToMove;
  int fd = file->Descriptor();
  off_t before = lseek(fd, 0, SEEK_CUR);
  off_t after = lseek(fd, distance, kWhence[dwMoveMethod]);
  if (after < 0) {
    SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : hb::kernel::ErrorFromErrno(errno));
    return INVALID_SET_FILE_POINTER;
  }
  if (!lpDistanceToMoveHigh && after > 0xFFFFFFFELL) {
    lseek(fd, before, SEEK_SET);
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(after) >> 32);
  // The low half may be 0xFFFFFFFF by right; a clear last error says so.
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(after);
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  std::shared_ptr<FileObject> file = FileFor(hFile);
  if (!file) return INVALID_FILE_SIZE;
  struct stat st;
  if (fstat(file->Descriptor(), &st) != 0) {
    hb::kernel::SetLastErrorFromErrno();
    return INVALID_FILE_SIZE;
  }
  uint64_t size = static_cast<uint64_t>(st.st_size);
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE hFile) {
  std::shared_ptr<FileObject> file = FileFor(hFile);
  if (!file) return FALSE;
  if (!file->CanWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (fsync(file->Descriptor()) != 0) {
    hb::kernel::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileA(LPCSTR lpFileName) {
  if (lpFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = hb::kernel::HostPath(lpFileName);
  hb::kernel::FileKey key;
  bool isDirectory = false;
  if (!KeyOf(path, &key, &isDirectory)) return FALSE;
  if (isDirectory) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return hb::kernel::ShareTable::Instance().WhileDeletable({key}, [&] {
    if (unlink(path.c_str()) == 0) return true;
    hb::kernel::SetLastErrorFromErrno(path);
    return false;
  });
}

BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  // Moving to another file system (MOVEFILE_COPY_ALLOWED) and moving at the
  // next start are not offered.
  constexpr DWORD kKnown = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (lpExistingFileName == nullptr || lpNewFileName == nullptr || (dwFlags & ~kKnown)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string from = hb::kernel::HostPath(lpExistingFileName);
  const std::string to = hb::kernel::HostPath(lpNewFileName);
  const bool replace = (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0;

  hb::kernel::FileKey source, target;
  if (!KeyOf(from, &source)) return FALSE;
  bool targetIsDirectory = false, targetIsReadOnly = false;
  bool targetExists = KeyOf(to, &target, &targetIsDirectory, &targetIsReadOnly);
  if (targetExists && (!replace || targetIsDirectory)) {
    SetLastError(targetIsDirectory ? ERROR_ACCESS_DENIED : ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  // A read-only file is not replaced, whoever asks: rename() would need only
  // the folder's permission, and a file someone made read-only to keep it
  // would be gone.
  if (targetExists && targetIsReadOnly) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }

  // rename() puts the new name in place in one step: whoever opens the target
  // finds the old file or the new one, never a mix. Renaming and replacing
  // count as deleting, so they wait for opens that share deleting.
  std::vector<hb::kernel::FileKey> keys{source};
  if (targetExists) keys.push_back(target);
  bool moved = hb::kernel::ShareTable::Instance().WhileDeletable(keys, [&] {
    if ((replace ? RenameReplacing(from, to) : RenameNotReplacing(from, to)) == 0) return true;
    if (errno == EEXIST) {
      SetLastError(ERROR_ALREADY_EXISTS);
    } else {
      hb::kernel::SetLastErrorFromErrno(errno == ENOENT ? to : from);
    }
    return false;
  });
  if (!moved) return FALSE;

  if (dwFlags & MOVEFILE_WRITE_THROUGH) {
    // The file's data, then the folder entries that name it, reach the disk
    // before the call returns.
    bool synced = SyncPath(to) && SyncPath(FolderOf(to));
    if (synced && FolderOf(from) != FolderOf(to)) synced = SyncPath(FolderOf(from));
    if (!synced) {
      hb::kernel::SetLastErrorFromErrno();
      return FALSE;
    }
  }
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR lpFileName) {
  if (lpFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  std::string path = hb::kernel::HostPath(lpFileName);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    hb::kernel::SetLastErrorFromErrno(path);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}
