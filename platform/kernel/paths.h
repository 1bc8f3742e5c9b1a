// Paths as the program writes them, and the process's current directory.
#pragma once

#include <string>

namespace hb::kernel {

// The host form of a program path: '\' separates parts as '/' does (a Linux
// file name could hold a '\', a Windows one never does).
std::string HostPath(const char* path);

}  // namespace hb::kernel
