// hb_embed: embeds the resources named by manifests into the program.
//
//   hb_embed [--depfile FILE] OUT.S OUT.cpp FUNCTION MANIFEST...
//
// Writes nothing unless every manifest line is good, so that a failed run
// never leaves a half-made table behind.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/embed/emit.h"
#include "tools/embed/manifest.h"

namespace {

// Type and function names in the generated sources depend on this check, so main refuses a bad
// name before it reads a manifest. The casts are needed because the ctype functions are undefined
// for a negative char.
bool IsCIdentifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

// Binary mode keeps line ends exactly as generated. The stream is closed before it is tested,
// because buffered text may only fail to reach the disk at that point.
bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "hb_embed: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

int Usage() {
  std::fprintf(stderr, "usage: hb_embed [--depfile FILE] OUT.S OUT.cpp FUNCTION MANIFEST...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string depfile;
  // The option counts only as the first argument. It is erased before the references below are
  // taken, since erasing moves the elements they would refer to.
  if (args.size() >= 2 && args[0] == "--depfile") {
    depfile = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  // Two outputs, the function and at least one manifest make four. Misuse exits with 2, a bad
  // manifest or failed write with 1.
  if (args.size() < 4) return Usage();
  const std::string& asmPath = args[0];
  const std::string& cppPath = args[1];
  const std::string& function = args[2];
  std::vector<std::string> manifests(args.begin() + 3, args.end());
  if (!IsCIdentifier(function)) {
    std::fprintf(stderr, "hb_embed: '%s' is not a function name\n", function.c_str());
    return 2;
  }

  // All manifests go into one list, so CheckUnique also finds a duplicate that is split between
  // two of them.
  std::vector<hb::embed::Resource> resources;
  try {
    for (const std::string& m : manifests) hb::embed::ReadManifest(m, resources);
    hb::embed::CheckUnique(resources);
  } catch (const hb::embed::ManifestError& e) {
    std::fprintf(stderr, "hb_embed: %s\n", e.what());
    return 1;
  }

  bool ok = WriteText(asmPath, hb::embed::AssemblerSource(resources, function)) &&
            WriteText(cppPath, hb::embed::TableSource(resources, function));
  // The dependency file comes last and only after both sources were written; a failure in either
  // leaves it untouched.
  if (ok && !depfile.empty()) ok = WriteText(depfile, hb::embed::DependencyFile(asmPath, manifests, resources));
  return ok ? 0 : 1;
}
