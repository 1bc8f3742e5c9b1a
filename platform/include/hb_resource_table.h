// The embedded resources a program carries, in the form the build's resource
// embedder writes them and the layer's resource calls read them.
#pragma once

#include <cstddef>

namespace hb::kernel {

// One embedded resource. `type` is a type name ("BITMAP", "CURSOR", "ICON",
// "STRING", "WAVE", ...); the resource is named either by `name` (non-null) or by `id`.
struct ResourceEntry {
  const char* type;
  const char* name;
  int id;
  const unsigned char* data;
  size_t size;
};
struct ResourceTable {
  const ResourceEntry* entries;
  size_t count;
};

}  // namespace hb::kernel
