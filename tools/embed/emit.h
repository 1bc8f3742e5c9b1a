// Turns the parsed resources into an assembler file that carries their bytes
// and a C++ file whose function returns the table describing them.
#pragma once

#include <string>
#include <vector>

#include "tools/embed/manifest.h"

namespace hb::embed {

// The assembler source: every resource in .rodata, followed by a NUL that is
// not counted in its size (so a string can be used as a C string), and the
// table of sizes, which the assembler works out so they can never go stale.
std::string AssemblerSource(const std::vector<Resource>& resources, const std::string& function);

// The C++ source defining `hb::kernel::ResourceTable <function>()`.
std::string TableSource(const std::vector<Resource>& resources, const std::string& function);

// A make-style dependency file: `target` depends on the manifests and on every
// embedded file, so that editing an embedded file re-runs the embedder.
std::string DependencyFile(const std::string& target, const std::vector<std::string>& manifests,
                           const std::vector<Resource>& resources);

}  // namespace hb::embed
