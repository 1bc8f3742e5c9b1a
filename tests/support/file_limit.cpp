#include "file_limit.h"

namespace testsupport {

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &signal_);
  getrlimit(RLIMIT_FSIZE, &before_);
  // Only the soft limit moves, so that it can be raised again.
  rlimit limit = before_;
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &before_);
  sigaction(SIGXFSZ, &signal_, nullptr);
}

}  // namespace testsupport
