// Paths as the program writes them, and the process's current directory.
#pragma once

#include <string>

namespace hb::kernel {

// The host form of a program path: '\' separates parts as '/' does (a Linux
// file name could hold a '\', a Windows one never does), except within the
// current directory at its start, which is the system's own text.
std::string HostPath(const char* path);

// The current directory as the system names it, or an empty string (errno
// says why).
std::string CurrentDirectory();

}  // namespace hb::kernel
