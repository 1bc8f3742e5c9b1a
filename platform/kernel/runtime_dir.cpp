#include "kernel/runtime_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <string_view>

#include "kernel/errors.h"

namespace hb::kernel {

namespace {

// Ours, a folder and no link to one, closed to group and others.
bool IsPrivateFolder(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

constexpr size_t kLongestName = 200;  // MAX_PATH less room for the folder

}  // namespace

std::string UserRuntimeDir() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && xdg[0] == '/' && IsPrivateFolder(xdg)) return xdg;

  const std::string fallback = "/tmp/hb-" + std::to_string(geteuid());
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
    SetLastErrorFromErrno(fallback);
    return {};
  }
  // A folder of ours left open by a wide umask is closed; anything else
  // (another user's folder, a link) is refused.
  int fd = open(fallback.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return {};
  }
  struct stat st;
  const bool ours = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
                    ((st.st_mode & 077) == 0 || fchmod(fd, 0700) == 0);
  close(fd);
  if (!ours || !IsPrivateFolder(fallback)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return {};
  }
  return fallback;
}

std::string ObjectFileName(const char* name) {
  std::string_view n = name ? name : "";
  if (n.starts_with("Local\\")) n.remove_prefix(6);
  if (n.empty() || n.find('\\') != std::string_view::npos) {
    SetLastError(ERROR_INVALID_NAME);
    return {};
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string file;
  for (unsigned char c : n) {
    const bool plain = (c < 0x80 && std::isalnum(c)) || c == '-' || c == '_' || c == '.';
    if (plain) {
      file += char(c);
    } else {
      file += '%';
      file += kHex[c >> 4];
      file += kHex[c & 15];
    }
  }
  if (file.size() > kLongestName) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return {};
  }
  // A name of dots alone would be the folder itself or its parent.
  if (file.find_first_not_of('.') == std::string::npos) file = "%2E" + file.substr(1);
  return file;
}

std::string ObjectSocketPath(const char* name) {
  const std::string file = ObjectFileName(name);
  if (file.empty()) return {};
  const std::string dir = UserRuntimeDir();
  if (dir.empty()) return {};
  return dir + "/" + file + ".sock";
}

}  // namespace hb::kernel
