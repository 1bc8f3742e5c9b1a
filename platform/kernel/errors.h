// The thread's last error, and how the errors of the host system read as
// Windows error codes.
#pragma once

#include <string>

#include "win_kernel.h"

namespace hb::kernel {

// The Windows code for an errno value of a call that did not name a path.
DWORD ErrorFromErrno(int err);

// The same for a call on `path`: a missing file is ERROR_FILE_NOT_FOUND, a
// missing folder on the way to it ERROR_PATH_NOT_FOUND.
DWORD ErrorFromErrno(int err, const std::string& path);

// SetLastError(ErrorFromErrno(errno[, path])), for the common failure return.
void SetLastErrorFromErrno();
void SetLastErrorFromErrno(const std::string& path);

}  // namespace hb::kernel
