// The program's embedded resources, as the resource calls find them.
#pragma once

#include "hb_resource_table.h"
#include "hb_testing.h"
#include "windows.h"

namespace hb::kernel {

// The resource of a type and a name, or null. `type` is a type name or one of
// the predefined RT_ values; `name` is a name, MAKEINTRESOURCE(id) or "#id".
// Names compare without regard to ASCII case, as Windows compares them.
const ResourceEntry* FindEntry(LPCSTR type, LPCSTR name);

// The bytes of a resource whose contents have been copied out (a bitmap
// decoded) leave the program's resident memory: the pages that hold them are
// given back, to be read again from the program's file when they are next
// read. Resources are read-only data of the executable, never written.
void ReleaseResourcePages(const ResourceEntry* entry);

// The program's module handle, the one GetModuleHandleA(NULL) returns (set
// with SetProgramInstance).
HINSTANCE ProgramInstance();

}  // namespace hb::kernel
