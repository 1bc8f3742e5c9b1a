// A disk that seems full to the whole test process: writes to regular files
// past `bytes` fail (EFBIG, SIGXFSZ ignored) until the limit goes out of scope.
// A file may still be created, as on a full disk; only its contents fail.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace testsupport {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  struct sigaction signal_ {};
};

}  // namespace testsupport
