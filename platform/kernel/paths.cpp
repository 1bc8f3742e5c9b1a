#include "kernel/paths.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kernel/errors.h"

namespace hb::kernel {

// The current directory as the system names it, or nothing (errno says why).
std::string CurrentDirectory() {
  std::string cwd(256, '\0');
  while (getcwd(cwd.data(), cwd.size()) == nullptr) {
    if (errno != ERANGE) return {};
    cwd.resize(cwd.size() * 2);
  }
  cwd.resize(std::strlen(cwd.c_str()));
  return cwd;
}

std::string HostPath(const char* path) {
  std::string host = path;
  if (host.find('\\') == std::string::npos) return host;
  // A path built on the current directory, the one path the system hands the
  // program, keeps that directory as the system wrote it: a '\' there is part
  // of a name. Only what the program added after it is the program's own.
  size_t from = 0;
  const std::string cwd = CurrentDirectory();
  if (!cwd.empty() && host.compare(0, cwd.size(), cwd) == 0 &&
      (host.size() == cwd.size() || host[cwd.size()] == '\\' || host[cwd.size()] == '/'))
    from = cwd.size();
  for (size_t i = from; i < host.size(); ++i) {
    if (host[i] == '\\') host[i] = '/';
  }
  return host;
}

}  // namespace hb::kernel

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  const std::string cwd = hb::kernel::CurrentDirectory();
  if (cwd.empty()) {
    hb::kernel::SetLastErrorFromErrno();
    return 0;
  }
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
