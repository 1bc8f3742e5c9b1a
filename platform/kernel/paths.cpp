#include "kernel/paths.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kernel/errors.h"

namespace hb::kernel {

std::string HostPath(const char* path) {
  std::string host = path;
  for (char& c : host) {
    if (c == '\\') c = '/';
  }
  return host;
}

}  // namespace hb::kernel

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  std::string cwd(256, '\0');
  while (getcwd(cwd.data(), cwd.size()) == nullptr) {
    if (errno != ERANGE) {
      hb::kernel::SetLastErrorFromErrno();
      return 0;
    }
    cwd.resize(cwd.size() * 2);
  }
  cwd.resize(std::strlen(cwd.c_str()));
  // Too small a buffer: it is left alone and the size it needs, with the NUL, comes back.
  if (lpBuffer == nullptr || nBufferLength < cwd.size() + 1) return static_cast<DWORD>(cwd.size() + 1);
  std::memcpy(lpBuffer, cwd.c_str(), cwd.size() + 1);
  return static_cast<DWORD>(cwd.size());
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
  if (lpPathName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string path = hb::kernel::HostPath(lpPathName);
  if (chdir(path.c_str()) != 0) {
    // A file where a folder is expected is ERROR_DIRECTORY in Windows.
    if (errno == ENOTDIR && access(path.c_str(), F_OK) == 0) {
      SetLastError(ERROR_DIRECTORY);
    } else {
      hb::kernel::SetLastErrorFromErrno(path);
    }
    return FALSE;
  }
  return TRUE;
}
