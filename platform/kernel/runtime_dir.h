// Where the named kernel objects of a user live: a folder that only this user
// may enter, so that no other user can take, fake or remove a name, and the
// files in it that stand for one name.
#pragma once

#include <string>

#include "win_kernel.h"

namespace hb::kernel {

// $XDG_RUNTIME_DIR when it is a real folder of ours that nobody else may
// enter; otherwise /tmp/hb-<uid>, made private if it is missing. "" (last
// error set) when neither is safe: a symbolic link, another user's folder.
std::string UserRuntimeDir();

// The file name that stands for an object name in that folder: letters,
// digits and ".-_" as they are, every other byte as %XX. The session prefix
// "Local\" names the same object (every user has a namespace of their own).
// "" (last error ERROR_INVALID_NAME or ERROR_FILENAME_EXCED_RANGE) when the
// name cannot be an object's name.
std::string ObjectFileName(const char* name);

// The socket beside a named object's lock, through which a later copy of a
// program reaches the copy that holds the name. "" when the folder is not safe.
std::string ObjectSocketPath(const char* name);

// Whether this process holds the named mutex `name` (it created it).
bool HoldsNamedMutex(const char* name);

}  // namespace hb::kernel
